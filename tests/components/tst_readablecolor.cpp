// ReadableColor: every design colour of the window on a light and on dark palettes, and the
// controls coloured through it following the application's palette while the program runs.

#include "support/CheckOutlineStyle.h"
#include "support/ReadableColor.h"
#include "support/rsEdit.h"
#include "support/rsFlyover.h"
#include "TestPalettes.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QTest>

using namespace ReadableColor;

namespace {

// A lightness step below the colour, in the same hue and saturation.
QColor OneShadeDarker(const QColor &color)
{
    // lightness() runs from 0 to 255; going two steps down keeps hue and saturation, and std::max
    // keeps black at 0 instead of going negative.
    const QColor hsl = color.toHsl();
    // Turned back into an RGB colour before ContrastRatio measures it.
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), std::max(0, hsl.lightness() - 2)).toRgb();
}

// The greatest contrast against background of any pixel in the area of the picture.
double GreatestContrast(const QImage &picture, const QRect &area, const QColor &background)
{
    // Starting at 1, the lowest ratio two colours can have, an empty area or one all in the
    // background colour gives 1.
    double greatest = 1;
    // QRect's bottom() and right() are the last row and column inside it, hence the inclusive <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            greatest = std::max(greatest, ContrastRatio(picture.pixelColor(x, y), background));
    return greatest;
}

} // namespace

class TstReadableColor : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void contrastRatio_data();
    void contrastRatio();
    void designColours_data();
    void designColours();
    void focusBackground_data();
    void focusBackground();
    void followsTheApplicationPalette();
    void emptyCheckBoxesShowOnDark();
};

// Runs after every test function and data row, so a palette set by followsTheApplicationPalette
// does not carry into the next one.
void TstReadableColor::cleanup()
{
    QApplication::setPalette(LightPalette());
}

void TstReadableColor::contrastRatio_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");

    // WCAG 2's own figures.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    // With the colours swapped the ratio is the same 21, so the order of the arguments does not
    // change it.
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    // Identical colours give 1, the bottom of the scale.
    QTest::newRow("same colour") << QColor(0x808080) << QColor(0x808080) << 1.0;
    // The expected figures are rounded to two places, which the 0.005 tolerance in contrastRatio
    // allows for; #767676 reaches 4.5 and #777777, one step lighter, falls below it.
    QTest::newRow("#767676, the lightest grey AA allows on white") << QColor(0x767676) << QColor(Qt::white) << 4.54;
    QTest::newRow("#777777 falls short") << QColor(0x777777) << QColor(Qt::white) << 4.48;
    QTest::newRow("pure blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
}

void TstReadableColor::contrastRatio()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);

    const double measured = ContrastRatio(first, second);
    // The measured value is printed when the check fails.
    QVERIFY2(std::abs(measured - ratio) < 0.005, qPrintable(QString::number(measured)));
}

void TstReadableColor::designColours_data()
{
    QTest::addColumn<QColor>("design");
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<int>("backgroundRole");  // what the text sits on

    // The pages' fixed colours: names, armour captions and the "X" marks; the wearer letters;
    // the weapons page's note and "< Don't Have >"; "<nothing>" and the weapon names; the skill
    // dialog's boxes.
    const struct {
        const char *name;
        QColor colour;
    } designs[] = {{"green", QColor(0x008000)}, {"navy", QColor(0x000080)}, {"maroon", QColor(0x800000)},
                   {"black", QColor(Qt::black)}, {"skill boxes' dark green", QColor(Qt::darkGreen)}};
    const struct {
        const char *name;
        QPalette palette;
    } palettes[] = {{"Fusion light", LightPalette()},
                    {"Adwaita dark", AdwaitaDark()},
                    {"black", DarkPalette(Qt::black, Qt::black, Qt::white)},
                    {"dim grey", DarkPalette(QColor(0x505050), QColor(0x444444), QColor(0xeeeeee))}};
    // Five designs, four palettes and two background roles make 40 rows, named as in "green on
    // black window".
    for (const auto &design : designs) {
        for (const auto &palette : palettes) {
            for (const auto role : {QPalette::Window, QPalette::Base}) {
                // The role goes in as an int and is cast back to a ColorRole in designColours.
                QTest::addRow("%s on %s %s", design.name, palette.name, role == QPalette::Window ? "window" : "box")
                    << design.colour << palette.palette << int(role);
            }
        }
    }
}

void TstReadableColor::designColours()
{
    QFETCH(QColor, design);
    QFETCH(QPalette, palette);
    QFETCH(int, backgroundRole);

    // Window is what a label's text sits on, Base what a box's text sits on.
    const QColor background = palette.color(QPalette::ColorRole(backgroundRole));
    // Ink takes the design colour, what it sits on and whether the palette is dark.
    const QColor ink = Ink(design, background, IsDark(palette));
    // On the light palette the design colour is used as it is, whatever its contrast.
    if (!IsDark(palette)) {
        QCOMPARE(ink, design);
        return;
    }
    // On every dark palette and on both backgrounds the ink reaches MinimumContrast.
    QVERIFY2(ContrastRatio(ink, background) >= MinimumContrast, qPrintable(ink.name()));
    // The same hue (none for a grey), lightened, and no lighter than it has to be.
    QCOMPARE(ink.hslHue(), design.hslHue());
    QCOMPARE(ink.hslSaturation(), design.hslSaturation());
    QVERIFY(ink.lightness() > design.lightness());
    // The shade two lightness steps darker falls short, so Ink lightens no further than the
    // contrast needs: black on a black window, for one, must rise until it passes and stop within
    // two steps of that point.
    QVERIFY2(ContrastRatio(OneShadeDarker(ink), background) < MinimumContrast, qPrintable(ink.name()));
}

void TstReadableColor::focusBackground_data()
{
    QTest::addColumn<QPalette>("palette");

    QTest::newRow("Fusion light") << LightPalette();
    QTest::newRow("Adwaita dark") << AdwaitaDark();
    QTest::newRow("black") << DarkPalette(Qt::black, Qt::black, Qt::white);
}

void TstReadableColor::focusBackground()
{
    QFETCH(QPalette, palette);

    // The background a focused box gets under this palette.
    const QColor focus = FocusBackground(palette);
    if (!IsDark(palette)) {
        // On the light palette it is plain cyan.
        QCOMPARE(focus, QColor(Qt::cyan));
        return;
    }
    // Dark aqua under the palette's light text, and still apart from an unfocused box.
    QCOMPARE(focus.hslHue(), QColor(Qt::cyan).hslHue());
    // The palette's own Text colour must still be readable on it.
    QVERIFY(ContrastRatio(palette.color(QPalette::Text), focus) >= MinimumContrast);
    // At least 3:1 against an unfocused box's Base, so a focused box stands apart from the others.
    QVERIFY2(ContrastRatio(focus, palette.color(QPalette::Base)) >= 3, qPrintable(focus.name()));
}

void TstReadableColor::followsTheApplicationPalette()
{
    // Set here too, so the test starts light even when it runs on its own.
    QApplication::setPalette(LightPalette());
    QWidget window;
    auto *label = new QLabel(QStringLiteral("Bandanna"), &window);
    // For a label the design colour lands in WindowText; for the box below, in Text.
    SetDesignColor(label, QColor(0x008000));
    auto *box = new TrsEdit(&window);
    box->move(0, 30);
    // A locator box takes the cyan focus background that is checked below once it has the focus.
    box->setLocator(true);
    SetDesignColor(box, QColor(0x008000));
    auto *button = new TrsFlyOverButton(&window);
    button->move(0, 60);
    // The button's caption colour goes in through setFontColor and is read back through
    // captionColor.
    button->setFontColor(QColor(0x000080));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x008000));
    QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::cyan));
    QCOMPARE(box->palette().color(QPalette::Text), QColor(0x008000));
    QCOMPARE(button->captionColor(), QColor(0x000080));

    // The desktop switches to a dark theme, and back.
    QApplication::setPalette(AdwaitaDark());
    // QTRY waits for the application's palette change to reach the widgets.
    QTRY_VERIFY(label->palette().color(QPalette::WindowText) != QColor(0x008000));
    const QColor labelInk = label->palette().color(QPalette::WindowText);
    QVERIFY(ContrastRatio(labelInk, QColor(0x353535)) >= MinimumContrast);
    // 0x008000 has hue 120, so the label's lightened ink is still green.
    QCOMPARE(labelInk.hslHue(), 120);
    // The box still has the focus, so its Base is the dark palette's focus background.
    QTRY_COMPARE(box->palette().color(QPalette::Base), FocusBackground(AdwaitaDark()));
    const QColor boxBase = box->palette().color(QPalette::Base);
    QVERIFY(ContrastRatio(box->palette().color(QPalette::Text), boxBase) >= MinimumContrast);
    QVERIFY(ContrastRatio(button->captionColor(), QColor(0x353535)) >= MinimumContrast);

    // Back on the light palette the exact design colours return, so the lightened ones never
    // replaced them.
    QApplication::setPalette(LightPalette());
    QTRY_COMPARE(label->palette().color(QPalette::WindowText), QColor(0x008000));
    QTRY_COMPARE(box->palette().color(QPalette::Base), QColor(Qt::cyan));
    QCOMPARE(box->palette().color(QPalette::Text), QColor(0x008000));
    QCOMPARE(button->captionColor(), QColor(0x000080));
}

void TstReadableColor::emptyCheckBoxesShowOnDark()
{
    QListWidget list;
    // The palette is set on the list alone; the application palette stays light.
    list.setPalette(AdwaitaDark());
    list.setStyle(CheckOutlineStyle::instance());
    auto *item = new QListWidgetItem(QStringLiteral("Tangled"), &list);
    item->setCheckState(Qt::Unchecked);
    list.resize(120, 60);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // The check box is the row's left end, before its caption.
    const QImage picture = list.viewport()->grab().toImage();
    const QRect row = list.visualItemRect(item);
    // The style's indicator width plus two pixels gives the area's width: an indicator 13 wide
    // makes a rectangle 15 wide from the row's left edge, as tall as the row.
    const int box = list.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &list);
    const QRect checkBox(row.left(), row.top(), box + 2, row.height());
    // A single pixel of the outline reaching MinimumContrast against the dark Base is enough to
    // pass.
    QVERIFY(GreatestContrast(picture, checkBox, AdwaitaDark().color(QPalette::Base)) >= MinimumContrast);
}

QTEST_MAIN(TstReadableColor)
#include "tst_readablecolor.moc"
