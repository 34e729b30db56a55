// The window as a user without a mouse or with a dark desktop has it: every coloured text of
// every page measured against what it sits on in a picture of the window, light and dark, and
// an armour slot and a weapon holder changed with the keyboard alone.

#include "DocumentFixture.h"
#include "TestPalettes.h"

#include "support/MenuPicture.h"
#include "support/ReadableColor.h"
#include "support/rsFlyover.h"
#include "tools/StateBuilder.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QTest>

#include <memory>

using ReadableColor::ContrastRatio;
using ReadableColor::DesignColor;

namespace {

// The colour most of the area's pixels have: what the text sits on.
QColor Background(const QImage &picture, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb most = 0;
    int mostCount = 0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        if (count.value() > mostCount) {
            most = count.key();
            mostCount = count.value();
        }
    return QColor(most);
}

// The contrast of the area's most distinct pixel against its background.
double TextContrast(const QImage &picture, const QRect &area)
{
    const QColor background = Background(picture, area);
    double greatest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            greatest = std::max(greatest, ContrastRatio(QColor(picture.pixel(x, y)), background));
    return greatest;
}

// How many of the area's pixels stand apart from its background by at least that contrast.
int PixelsStandingOut(const QImage &picture, const QRect &area, double least)
{
    const QColor background = Background(picture, area);
    int standing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            standing += ContrastRatio(QColor(picture.pixel(x, y)), background) >= least ? 1 : 0;
    return standing;
}

bool HasPixelOf(const QImage &picture, const QRect &area, const QColor &color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (QColor(picture.pixel(x, y)) == color)
                return true;
    return false;
}

// The colour a control was designed with, if it has text drawn in one.
QColor DesignColorOf(const QWidget *control)
{
    if (const auto *slot = qobject_cast<const TrsFlyOverButton *>(control))
        return slot->text().isEmpty() ? QColor() : slot->fontColor();
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(control))
        text = label->text();
    else if (const auto *box = qobject_cast<const QLineEdit *>(control))
        text = box->text();
    return text.trimmed().isEmpty() ? QColor() : DesignColor(control);
}

// Presses the key on the control, then the keys in the menu it opens; true once the menu has
// opened, taken the keys and closed.
bool PickWithKeys(QWidget *control, Qt::Key open, Qt::KeyboardModifiers modifiers, const QList<Qt::Key> &inMenu)
{
    bool driven = false;
    // The menu may run its own event loop: the keys are typed from a timer inside it.
    auto *typist = new QTimer(control);
    QObject::connect(typist, &QTimer::timeout, control, [&driven, typist, inMenu] {
        QWidget *menu = QApplication::activePopupWidget();
        if (!menu || !menu->isVisible())
            return;
        typist->stop();
        for (const Qt::Key key : inMenu)
            QTest::keyClick(menu, key);
        driven = true;
    });
    typist->start(10);
    QTest::keyClick(control, open, modifiers);
    const bool done = QTest::qWaitFor([&driven] { return driven && !QApplication::activePopupWidget(); }, 5000);
    delete typist;
    return done;
}

}  // namespace

class TestReadableWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void colouredTextOnEveryPage_data();
    void colouredTextOnEveryPage();
    void itemPicturesStandOut_data();
    void itemPicturesStandOut();
    void armourSlotByKeyboard_data();
    void armourSlotByKeyboard();
    void weaponHolderByKeyboard();
    void hintsAndTheFormatShareTheStatusBar();

private:
    std::unique_ptr<DocumentFixture> f;
};

// Text drawn without smoothing has its pixels in the colour it is drawn in, and a picture of
// the window shows that colour itself.
void TestReadableWindow::initTestCase()
{
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::NoAntialias);
    QApplication::setFont(font);
}

void TestReadableWindow::init()
{
    QApplication::setPalette(LightPalette());
    f = std::make_unique<DocumentFixture>();
    QVERIFY(f->isValid());
    f->open(f->writeState("demo.zst", StateBuilder::demoFile()));
    QVERIFY(f->window().document().isOpen());
}

void TestReadableWindow::cleanup()
{
    f.reset();
    QApplication::setPalette(LightPalette());
}

void TestReadableWindow::colouredTextOnEveryPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<int>("coloured");  // how many coloured texts the page shows, at least

    const QList<std::pair<const char *, QPalette>> palettes{
        {"light", LightPalette()},
        {"Adwaita dark", AdwaitaDark()},
        {"Breeze dark", BreezeDark()},
        {"black", DarkPalette(Qt::black, Qt::black, Qt::white)},
    };
    // The item marks; the armour names and the demo's nine wearer letters; the weapon names
    // and the note; each character's name.
    const QList<std::pair<const char *, int>> pages{
        {"tsPartyInfo", 8}, {"tsArmor", 33 + 9}, {"tsWeaponInfo", 9},
        {"tsBoyInfo", 1},   {"tsGirlInfo", 1},   {"tsSpriteInfo", 1},
    };
    for (const auto &[paletteName, palette] : palettes)
        for (const auto &[page, coloured] : pages)
            QTest::addRow("%s, %s", page, paletteName) << page << palette << coloured;
}

// The window is made on a light palette and the desktop switches to the row's: what is drawn
// then keeps the design colours on a light palette, and reaches 4.5:1 on a dark one.
void TestReadableWindow::colouredTextOnEveryPage()
{
    QFETCH(QString, page);
    QFETCH(QPalette, palette);
    QFETCH(int, coloured);
    QApplication::setPalette(palette);
    // The change reaches the window's controls as events.
    QTRY_COMPARE(f->window().palette().color(QPalette::Window), palette.color(QPalette::Window));
    const bool dark = ReadableColor::IsDark(palette);
    auto *shown = f->control<QWidget>(page);
    f->control<QTabWidget>("PageControl1")->setCurrentWidget(shown);
    const QImage picture = f->window().grab().toImage();

    int measured = 0;
    const QList<QWidget *> controls = shown->findChildren<QWidget *>();
    for (const QWidget *control : controls) {
        const QColor design = DesignColorOf(control);
        if (!design.isValid() || !control->isVisible())
            continue;
        ++measured;
        const QRect area(control->mapTo(&f->window(), QPoint(0, 0)), control->size());
        const QString what = control->objectName();
        if (dark) {
            const double contrast = TextContrast(picture, area);
            QVERIFY2(contrast >= ReadableColor::MinimumContrast, qPrintable(what + ": " + QString::number(contrast)));
        } else {
            QVERIFY2(HasPixelOf(picture, area, design), qPrintable(what + " lacks " + design.name()));
        }
    }
    QVERIFY2(measured >= coloured, qPrintable(QString::number(measured)));
}

void TestReadableWindow::itemPicturesStandOut_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QPalette>("palette");

    const QList<std::pair<const char *, QPalette>> palettes{
        {"light", LightPalette()},
        {"Adwaita dark", AdwaitaDark()},
        {"Breeze dark", BreezeDark()},
        {"black", DarkPalette(Qt::black, Qt::black, Qt::white)},
    };
    for (const auto &[paletteName, palette] : palettes)
        for (const char *picture : {"imgCandy", "imgChocolate", "imgRoyalJam", "imgWalnut", "imgMedicalHerb",
                                    "imgCupWishes", "imgBarrel", "imgItemX"})
            QTest::addRow("%s, %s", picture, paletteName) << picture << palette;
}

// Each item's picture shows enough of itself apart from what it sits on to be made out, light or
// dark: the chocolate, the darkest, has 45 of its 256 pixels 1.5:1 apart from a dark window; a
// picture drawn in thin dark lines has about half that.
void TestReadableWindow::itemPicturesStandOut()
{
    QFETCH(QString, picture);
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    QTRY_COMPARE(f->window().palette().color(QPalette::Window), palette.color(QPalette::Window));
    f->showPage("tsPartyInfo");
    const QImage window = f->window().grab().toImage();
    const auto *label = f->control<QLabel>(picture);
    const QRect area(label->mapTo(&f->window(), QPoint(0, 0)), label->size());
    QCOMPARE(area.size(), QSize(16, 16));
    const int standing = PixelsStandingOut(window, area, 1.5);
    QVERIFY2(standing >= 40, qPrintable(QString::number(standing)));
}

void TestReadableWindow::armourSlotByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QList<Qt::Key>>("inMenu");
    QTest::addColumn<QString>("chosen");  // the menu entry whose armour the slot holds after

    using K = QList<Qt::Key>;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("Space, Down, Down, Enter") << int(Qt::Key_Space) << none
                                              << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "pBodyArmor2";
    QTest::newRow("Enter, Down, Space") << int(Qt::Key_Return) << none << K{Qt::Key_Down, Qt::Key_Space}
                                        << "pBodyArmor1";
    QTest::newRow("Alt+Down, Escape") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier)
                                      << K{Qt::Key_Down, Qt::Key_Escape} << "";
}

// Tab from the slot before, open the menu, choose: the slot shows the choice, the document
// has an edit that Undo takes back.
void TestReadableWindow::armourSlotByKeyboard()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QList<Qt::Key>, inMenu);
    QFETCH(QString, chosen);
    f->showPage("tsArmor");
    f->window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f->window()));
    auto *slot = f->control<TrsFlyOverButton>("flyBodyArmor3");
    f->control<QWidget>("flyBodyArmor2")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), slot);
    QCOMPARE(slot->accessibleName(), QString("Body Armor slot 3"));
    const QString before = slot->text();

    QVERIFY(PickWithKeys(slot, Qt::Key(key), modifiers, inMenu));

    if (chosen.isEmpty()) {
        QCOMPARE(slot->text(), before);
        QVERIFY(!f->window().document().isModified());
        return;
    }
    const QString choice = f->window().findChild<QAction *>(chosen)->text();
    QVERIFY(choice != before);
    QCOMPARE(slot->text(), choice);
    QVERIFY(f->window().document().isModified());
    f->trigger("mEditUndo");
    QCOMPARE(slot->text(), before);
    QVERIFY(!f->window().document().isModified());
}

// The sword's holder, from the first holder picture by Tab, chosen with Alt+Down and the arrows.
void TestReadableWindow::weaponHolderByKeyboard()
{
    f->showPage("tsWeaponInfo");
    f->window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f->window()));
    auto *holder = f->control<MenuPicture>("imgW2Equipped");
    f->control<QWidget>("imgW7Equipped")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), holder);
    const QString before = holder->pictureText();
    QVERIFY(before != "Girl");

    // Not equipped, Boy, Girl.
    QVERIFY(PickWithKeys(holder, Qt::Key_Down, Qt::AltModifier, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                                                                 Qt::Key_Return}));

    QCOMPARE(holder->pictureText(), QString("Girl"));
    QCOMPARE(f->window().document().party().weapons[1].holder, 2);
    QVERIFY(f->window().document().isModified());
    f->trigger("mEditUndo");
    QCOMPARE(holder->pictureText(), before);
}

// A hint takes the whole status bar while it is shown, and the format is back after; a hint
// the bar cuts short is whole in the control's tool tip.
void TestReadableWindow::hintsAndTheFormatShareTheStatusBar()
{
    f->showPage("tsPartyInfo");
    auto *format = f->control<QLabel>("labFormat");
    QCOMPARE(f->statusText(), QString());
    QVERIFY(format->isVisible());
    QCOMPARE(format->text(), QString("ZSNES V0.6"));

    auto *unknown = f->control<QWidget>("eUnknownUtil");
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(unknown, &enter);
    const QString hint = "? (Can't normally get these.  Not sure exactly what they do... some kind of Healing?)";
    QCOMPARE(f->statusText(), hint);
    QVERIFY(!format->isVisible());
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), unknown->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(unknown, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), "Unknown item\n" + hint);
    QToolTip::hideText();

    // A hint that fits leaves the tool tip as it is.
    auto *candy = f->control<QWidget>("eCandy");
    QApplication::sendEvent(candy, &enter);
    QCOMPARE(f->statusText(), QString("Candies (100 HP)"));
    QHelpEvent candyHelp(QEvent::ToolTip, QPoint(2, 2), candy->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(candy, &candyHelp);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("Candy"));
    QToolTip::hideText();

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(candy, &leave);
    QCOMPARE(f->statusText(), QString());
    QVERIFY(format->isVisible());
}

QTEST_MAIN(TestReadableWindow)
#include "tst_readable_window.moc"
