// The six pages of the main window: their controls, value boxes, popup menus, tab order,
// and what blanking them leaves.

#include "app/MainWindow.h"
#include "WindowControl.h"
#include "tests/support/StoreFixture.h"
#include "game/GameDefs.h"
#include "support/ColumnMenu.h"
#include "support/Controls.h"
#include "support/Dialogs.h"
#include "support/MenuPicture.h"
#include "support/rsFlyover.h"
#include "tests/support/DialogQueue.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

// Qt Test case for the main window's pages. Qt runs init before each test slot and cleanup after
// it, so every test gets a new settings store and a new window. Each data-driven slot is paired
// with its _data function, and most rows use their tag as the object name of the control under
// test.
class TestMainWindowPages : public QObject {
    Q_OBJECT

private slots:
    // Message boxes go into test mode before the window exists, so boxes shown while it is built
    // are already covered. A failing store start ends the test before any window is made. The wait
    // for exposure lets geometry and visibility checks see a laid-out window.
    void init();
    // The window is destroyed before the dialog queues are checked, so any dialog raised while it
    // is torn down is counted too.
    void cleanup();

    // Columns give each control's page, exact class, caption, status-bar hint and, optionally, its
    // rectangle within its parent.
    void controls_data();
    void controls();
    void valueBoxes_data();
    void valueBoxes();
    void armourSlots();
    void armourMenus_data();
    void armourMenus();
    void weaponRows();
    void checkLists_data();
    void checkLists();
    void tabOrder_data();
    void tabOrder();
    void clearControlsBlanksEveryPage();
    void toolTipsNameWhatPicturesShow();

private:
    // Typed lookup of a child of the window by object name, shared by every test.
    template <typename T>
    T *control(const QString &name) const
    {
        return ControlOf<T>(*window, name);
    }
    // The page container: every page is one of its tabs, found by indexOf.
    QTabWidget *pages() const { return control<QTabWidget>("PageControl1"); }
    // Climbs from a widget through its parents until reaching one that is a tab page of pages().
    // For example, flyHeadGear2 climbs to gpHeadGear and then to tsArmor, where indexOf is no
    // longer -1. A null widget, or one with no page among its ancestors, gives null.
    QWidget *pageOf(QWidget *widget) const
    {
        while (widget && pages()->indexOf(widget) < 0)
            widget = widget->parentWidget();
        return widget;
    }

    StoreFixture store;  // a settings store of each test's own
    // Owned here and reset in cleanup, so no window outlives its test.
    std::unique_ptr<TfmMain> window;
};

namespace {

// What a control shows: a caption, a box's text or a group's title.
QString Caption(const QWidget *widget)
{
    // Casts are tried in this order. Push buttons are caught by the QAbstractButton case, and a
    // widget of none of the four types gives an empty string.
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *box = qobject_cast<const QGroupBox *>(widget))
        return box->title();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    return {};
}

}  // namespace

void TestMainWindowPages::init()
{
    MessageBox::setTestMode(true);
    QVERIFY(store.startTest());
    window = std::make_unique<TfmMain>();
    // Every page, as the program has them once its window has painted.
    window->BuildPages();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestMainWindowPages::cleanup()
{
    window.reset();
    VerifyDialogQueuesEmpty();
}

void TestMainWindowPages::controls_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QRect>("geometry");  // in the parent; empty: not given by the layout

    // A default QRect is empty, so rows carrying it skip the geometry comparison.
    const QRect free;
    QTest::newRow("labGold") << "tsPartyInfo" << "QLabel" << "Gold:" << "" << free;
    QTest::newRow("eGold") << "tsPartyInfo" << "TrsEdit" << "0" << "Gold Pieces" << QRect(8, 24, 56, 22);
    QTest::newRow("gpPartyItems") << "tsPartyInfo" << "QGroupBox" << "Utility Items" << "" << free;
    QTest::newRow("imgMedicalHerb") << "tsPartyInfo" << "QLabel" << "" << "" << free;
    QTest::newRow("eUnknownUtil")
        << "tsPartyInfo" << "TrsEdit" << ""
        << "? (Can't normally get these.  Not sure exactly what they do... some kind of Healing?)" << free;
    QTest::newRow("eBarrels") << "tsPartyInfo" << "TrsEdit" << ""
                              << "Barrels (Protects against damage for a limited time)" << free;
    QTest::newRow("gpHeadGear") << "tsArmor" << "QGroupBox" << "HeadGear" << "" << QRect(2, 4, 121, 249);
    QTest::newRow("gpBodyArmor") << "tsArmor" << "QGroupBox" << "Body Armor" << "" << QRect(124, 4, 121, 249);
    QTest::newRow("gpWristArmor") << "tsArmor" << "QGroupBox" << "Wrist Armor" << "" << QRect(246, 4, 121, 249);
    QTest::newRow("labHG1Equipped") << "tsArmor" << "QLabel" << "B" << "" << QRect(8, 18, 7, 14);
    QTest::newRow("flyHeadGear2") << "tsArmor" << "TrsFlyOverButton" << "" << "" << QRect(24, 37, 89, 17);
    QTest::newRow("labWA11equipped") << "tsArmor" << "QLabel" << "B" << "" << QRect(8, 218, 7, 14);
    QTest::newRow("flyWristArmor11") << "tsArmor" << "TrsFlyOverButton" << "" << "" << QRect(24, 217, 89, 17);
    QTest::newRow("gpWeapons") << "tsWeaponInfo" << "QGroupBox" << "Weapons Ring" << "" << QRect(8, 8, 305, 193);
    QTest::newRow("imgW5Equipped") << "tsWeaponInfo" << "MenuPicture" << "" << "Right-click to change \"equipped\" status"
                                   << free;
    QTest::newRow("labW7Name") << "tsWeaponInfo" << "QLabel" << "Boomerang:" << "" << free;
    QTest::newRow("labW8Name") << "tsWeaponInfo" << "QLabel" << "Javelin:" << "" << free;
    QTest::newRow("eLevWeapon4") << "tsWeaponInfo" << "TrsEdit" << "1" << "The level of each weapon." << free;
    QTest::newRow("Label1") << "tsWeaponInfo" << "QLabel"
                            << "Note:  Changes to these values will confuse the forging process.  The '!' button fixes."
                            << "" << free;
    QTest::newRow("btnWeaponFix") << "tsWeaponInfo" << "QPushButton" << "!"
                                  << "This will restore the weapon levels to their actual values." << free;
    QTest::newRow("gpBoyInfo") << "tsBoyInfo" << "QGroupBox" << "Personal Info" << "" << QRect(8, 8, 209, 161);
    QTest::newRow("GroupBox1") << "tsGirlInfo" << "QGroupBox" << "Personal Info" << "" << QRect(8, 8, 209, 161);
    QTest::newRow("GroupBox2") << "tsSpriteInfo" << "QGroupBox" << "Personal Info" << "" << QRect(8, 8, 209, 161);
    QTest::newRow("gpBoySkills") << "tsBoyInfo" << "QGroupBox" << "Skills" << "" << free;
    QTest::newRow("gpSpriteSkills") << "tsSpriteInfo" << "QGroupBox" << "Skills" << "" << free;
    QTest::newRow("btnBoyWSkill") << "tsBoyInfo" << "QPushButton" << "Weapon..." << "Weapon skill-levels" << free;
    QTest::newRow("btnBoyMSkill") << "tsBoyInfo" << "QPushButton" << "Magic..." << "" << free;
    QTest::newRow("btnGirlMSkill") << "tsGirlInfo" << "QPushButton" << "Magic..." << "Magic skill-levels" << free;
    QTest::newRow("labSpriteStatus") << "tsSpriteInfo" << "QLabel" << "Status:" << "" << free;
    QTest::newRow("labGirlNextLevel") << "tsGirlInfo" << "QLabel" << "For Next Level:" << "" << free;
}

void TestMainWindowPages::controls()
{
    QFETCH(QString, page);
    QFETCH(QString, className);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QRect, geometry);

    // The row tag is the object name. findChild searches the whole tree below the window, not just
    // direct children.
    QWidget *widget = window->findChild<QWidget *>(QTest::currentDataTag());
    QVERIFY(widget);
    // className gives the most-derived class, so a subclass fails a row naming its base. For
    // example, a MenuPicture would fail a row that expects QLabel.
    QCOMPARE(QString(widget->metaObject()->className()), className);
    QCOMPARE(pageOf(widget), control<QWidget>(page));
    QCOMPARE(Caption(widget), caption);
    // The hint column is compared with the status tip, not the tool tip.
    QCOMPARE(widget->statusTip(), hint);
    // Geometry is relative to the parent, so gpHeadGear's (2, 4) is measured inside tsArmor.
    if (!geometry.isEmpty())
        QCOMPARE(widget->geometry(), geometry);
}

// atMost and atLeast are the texts shown after setValue(123456789) and setValue(-5). For example,
// eGold shows 9999999 and then 0, while eCandy shows 7 and then nothing. Rows with numeric false
// skip both value checks.
void TestMainWindowPages::valueBoxes_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("atMost");   // after setting a huge value
    QTest::addColumn<QString>("atLeast");  // after setting a negative value

    QTest::newRow("eGold") << "Gold Pieces" << true << false << true << "9999999" << "0";
    QTest::newRow("eCandy") << "Candies (100 HP)" << true << false << true << "7" << "";
    QTest::newRow("eCupOfWishes") << "Cups of Wishes (Restores Life)" << true << false << true << "7" << "";
    QTest::newRow("eLevWeapon1") << "The level of each weapon." << true << false << true << "9" << "1";
    QTest::newRow("eBoyName") << "Boy's name" << true << false << false << "" << "";
    QTest::newRow("eGirlLevel") << "Girl'd Exp. Level" << false << true << true << "99" << "";
    QTest::newRow("eSpriteExp") << "Sprite's Experience Points" << true << false << true << "9999999" << "0";
    QTest::newRow("eBoyNextLevel") << "Experience required for next level." << false << true << true << "123456789"
                                   << "-5";
    QTest::newRow("eSpriteNextLevel") << "Experience required for next level" << false << true << true
                                      << "123456789" << "-5";
    QTest::newRow("eGirlHP") << "Girl's HP" << true << false << true << "999" << "0";
    QTest::newRow("eBoyHPmax") << "Boy's Maximum HP" << false << true << true << "999" << "";
    QTest::newRow("eBoyMP") << "" << false << false << true << "99" << "";
    QTest::newRow("eBoyMPmax") << "" << false << false << true << "99" << "";
    QTest::newRow("eSpriteMP") << "Sprite's MP" << true << false << true << "99" << "0";
    QTest::newRow("eGirlMPmax") << "Girl's Maximum MP" << false << true << true << "99" << "";
}

void TestMainWindowPages::valueBoxes()
{
    QFETCH(QString, hint);
    QFETCH(bool, enabled);
    QFETCH(bool, bold);
    QFETCH(bool, numeric);
    QFETCH(QString, atMost);
    QFETCH(QString, atLeast);

    auto *box = control<TrsEdit>(QTest::currentDataTag());
    QCOMPARE(box->statusTip(), hint);
    // isEnabledTo(pages()) ignores whether pages() or anything above it is disabled, so only the
    // box's own state and its parents up to pages() count.
    QCOMPARE(box->isEnabledTo(pages()), enabled);
    QCOMPARE(box->font().bold(), bold);
    const QFontMetrics metrics(box->font());
    // Equal advances for 'i' and 'W' show the font is fixed-pitch.
    QCOMPARE(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'));
    // Only the names are green.
    QCOMPARE(box->palette().color(QPalette::Active, QPalette::Text) == QColor(0, 128, 0), !numeric);
    // The mask drops the vertical alignment bits, leaving only the horizontal flag to compare.
    QCOMPARE(box->alignment() & Qt::AlignHorizontal_Mask, numeric ? Qt::AlignRight : Qt::AlignLeft);
    QVERIFY(box->options().testFlag(TrsEdit::soShowGray));
    QVERIFY(box->options().testFlag(TrsEdit::soEnterToTab));
    // Text boxes such as eBoyName end here, because the value probes only apply to numbers.
    if (!numeric)
        return;
    // A value far above any box's limit and a negative one show how each box holds its range.
    // eBoyNextLevel shows both values unchanged.
    box->setValue(123456789);
    QCOMPARE(box->text(), atMost);
    box->setValue(-5);
    QCOMPARE(box->text(), atLeast);
}

// Walks three armour groups of eleven slots each and checks each button's tag, menu and colour,
// along with the B label beside it.
void TestMainWindowPages::armourSlots()
{
    const QStringList buttons{"flyHeadGear", "flyBodyArmor", "flyWristArmor"};
    const QStringList labels{"labHG%1Equipped", "labBA%1Equipped", "labWA%1equipped"};
    const QStringList menus{"pHeadGear", "pBodyArmor", "pWristArmor"};
    int tag = 0;
    for (int group = 0; group < 3; ++group) {
        for (int k = 1; k <= 11; ++k) {
            auto *button = window->findChild<TrsFlyOverButton *>(buttons[group] + QString::number(k));
            QVERIFY(button);
            // Tags run on across groups rather than restarting. flyHeadGear1 is 1, flyBodyArmor1
            // is 12 and flyWristArmor11 is 33.
            QCOMPARE(button->tag(), ++tag);
            QCOMPARE(button->popupMenu(), window->findChild<ColumnMenu *>(menus[group]));
            QCOMPARE(button->fontColor(), QColor(Qt::black));
            auto *wearer = window->findChild<QLabel *>(labels[group].arg(k));
            QVERIFY(wearer);
            QCOMPARE(wearer->text(), QString("B"));
            QCOMPARE(wearer->parentWidget(), button->parentWidget());
            // Each label sits in the same parent one pixel below its button's top. controls_data
            // agrees: labWA11equipped at y 218 beside flyWristArmor11 at y 217.
            QCOMPARE(wearer->y(), button->y() + 1);
        }
    }
    // A total of 33 means the window holds no flyover buttons beyond these slots.
    QCOMPARE(window->findChildren<TrsFlyOverButton *>().size(), 33);
}

// Each menu's tags start at its own base of 1, 101 or 201. Names come from the game tables,
// converted from string_view.
void TestMainWindowPages::armourMenus_data()
{
    QTest::addColumn<int>("firstTag");
    QTest::addColumn<QStringList>("names");
    // Converts one game name table into a QStringList in table order.
    const auto names = [](std::span<const std::string_view> table) {
        QStringList list;
        for (const std::string_view name : table)
            list << ToQString(name);
        return list;
    };
    QTest::newRow("pHeadGear") << 1 << names(HeadGearNames);
    QTest::newRow("pBodyArmor") << 101 << names(BodyArmorNames);
    QTest::newRow("pWristArmor") << 201 << names(WristArmorNames);
}

void TestMainWindowPages::armourMenus()
{
    QFETCH(int, firstTag);
    QFETCH(QStringList, names);
    const QString menuName = QTest::currentDataTag();
    auto *menu = window->findChild<ColumnMenu *>(menuName);
    QVERIFY(menu);
    // Eleven rows per column, the same as the eleven slots in each armour group.
    QCOMPARE(menu->rowsPerColumn(), 11);
    // The menu must hold exactly one action per table name, in table order.
    const QList<QAction *> items = menu->actions();
    QCOMPARE(items.size(), names.size());
    for (int entry = 0; entry < items.size(); ++entry) {
        // Object names count from 1 while entries count from 0. The third body armour entry is
        // pBodyArmor3 with data 103.
        QCOMPARE(items[entry]->objectName(), menuName + QString::number(entry + 1));
        QCOMPARE(items[entry]->text(), names[entry]);
        QCOMPARE(items[entry]->data(), QVariant(firstTag + entry));
        QVERIFY(!items[entry]->icon().isNull());
        QVERIFY(items[entry]->isEnabled());
    }
}

// Checks each of the eight weapon rows: its holder picture, caption, level box and position, then
// the holder menu and the fix button.
void TestMainWindowPages::weaponRows()
{
    const QStringList captions{"Claw:", "Sword:", "Axe:", "Spear:", "Whip:", "Bow:", "Boomerang:", "Javelin:"};
    for (int n = 1; n <= 8; ++n) {
        const QString number = QString::number(n);
        auto *picture = control<QLabel>("imgW" + number + "Equipped");
        // Nobody holds a weapon yet: the picture shows no head.
        const QImage shown = picture->pixmap().toImage();
        // Every pixel of the picture must be fully transparent.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QCOMPARE(qAlpha(shown.pixel(x, y)), 0);
        // A Tab stop that opens the holder menu.
        QCOMPARE(qobject_cast<MenuPicture *>(picture)->menu(), control<QMenu>("pWeapons"));
        QCOMPARE(picture->focusPolicy(), Qt::TabFocus);
        // Drops the trailing colon from the caption, so Claw: gives the accessible name Claw
        // holder.
        QCOMPARE(picture->accessibleName(), captions[n - 1].chopped(1) + " holder");
        QCOMPARE(control<QLabel>("labW" + number + "Name")->text(), captions[n - 1]);
        auto *level = control<TrsEdit>("eLevWeapon" + number);
        // Weapon levels start at 1, not 0.
        QCOMPARE(level->value(), 1.0);
        QCOMPARE(level->size(), QSize(17, 22));
        // Odd weapons in the left column, even ones in the right, 40 pixels apart.
        auto *first = control<TrsEdit>(n % 2 ? "eLevWeapon1" : "eLevWeapon2");
        QCOMPARE(level->x(), first->x());
        // (n - 1) / 2 counts rows down the column. n = 5 and n = 6 both give 2, so each sits 80
        // pixels below eLevWeapon1 or eLevWeapon2.
        QCOMPARE(level->y(), first->y() + 40 * ((n - 1) / 2));
    }
    // Confirms that the odd weapons form the left column.
    QVERIFY(control<TrsEdit>("eLevWeapon1")->x() < control<TrsEdit>("eLevWeapon2")->x());

    auto *holders = window->findChild<QMenu *>("pWeapons");
    QVERIFY(holders);
    const QList<QAction *> items = holders->actions();
    // The holder menu has four entries. Each entry's data equals its index, from 0 for not
    // equipped to 3 for Sprite.
    QCOMPARE(items.size(), 4);
    const QStringList holderCaptions{"<&Not equipped>", "&Boy", "&Girl", "&Sprite"};
    for (int wearer = 0; wearer < 4; ++wearer) {
        QCOMPARE(items[wearer]->text(), holderCaptions[wearer]);
        QCOMPARE(items[wearer]->data(), QVariant(wearer));
        // Only the first two entries, not equipped and Boy, are enabled.
        QCOMPARE(items[wearer]->isEnabled(), wearer < 2);
    }
    // The fix button is bold and a fixed 25 by 25.
    QVERIFY(control<QPushButton>("btnWeaponFix")->font().bold());
    QCOMPARE(control<QPushButton>("btnWeaponFix")->size(), QSize(25, 25));
}

// The three status lists share the StatusNames table. The utility list has its own four names.
void TestMainWindowPages::checkLists_data()
{
    QTest::addColumn<QStringList>("items");
    QStringList ailments;
    for (const std::string_view ailment : StatusNames)
        ailments << ToQString(ailment);
    QTest::newRow("clbUtilItems") << QStringList{"Magic Rope", "Moogle Belt", "Midge Mallet", "Flammie Drum"};
    QTest::newRow("clbBoyStatus") << ailments;
    QTest::newRow("clbGirlStatus") << ailments;
    QTest::newRow("clbSpriteStatus") << ailments;
}

void TestMainWindowPages::checkLists()
{
    QFETCH(QStringList, items);
    auto *list = control<QListWidget>(QTest::currentDataTag());
    // The list's page is made current so the list can become visible and be laid out before its
    // sizes are read.
    pages()->setCurrentWidget(pageOf(list));
    QCOMPARE(list->count(), items.size());
    for (int row = 0; row < list->count(); ++row) {
        QCOMPARE(list->item(row)->text(), items[row]);
        // Every row is checkable and starts unchecked.
        QVERIFY(list->item(row)->flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(list->item(row)->checkState(), Qt::Unchecked);
    }
    // Rows with room for their check boxes, whole rows only, and every entry in sight.
    QVERIFY(list->sizeHintForRow(0) > list->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, list));
    // QTRY_VERIFY polls until the list is shown, since the page switch may not take effect at
    // once.
    QTRY_VERIFY(list->isVisible());
    const int inside = list->viewport()->height();
    // The viewport must be an exact multiple of the row height and hold all rows. With 18-pixel
    // rows, the four utility items need exactly 72 pixels.
    QCOMPARE(inside % list->sizeHintForRow(0), 0);
    QCOMPARE(inside / list->sizeHintForRow(0), items.size());
    // A maximum of 0 means the list cannot scroll.
    QCOMPARE(list->verticalScrollBar()->maximum(), 0);
}

// Each list is a run of consecutive Tab stops starting at its first name, not always a whole page.
// For weapons, the level boxes go down the left column and then the right, the pictures follow in
// the same order, and the fix button comes last.
void TestMainWindowPages::tabOrder_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("party") << "tsPartyInfo"
                           << QStringList{"eGold",        "clbUtilItems", "eCandy",    "eWalnut",  "eChocolate",
                                          "eCupOfWishes", "eRoyalJam",    "eBarrels",  "eMedHerbs", "eUnknownUtil"};
    QTest::newRow("weapons") << "tsWeaponInfo"
                             << QStringList{"eLevWeapon1", "eLevWeapon3", "eLevWeapon5", "eLevWeapon7", "eLevWeapon2",
                                            "eLevWeapon4", "eLevWeapon6", "eLevWeapon8", "imgW1Equipped", "imgW3Equipped",
                                            "imgW5Equipped", "imgW7Equipped", "imgW2Equipped", "imgW4Equipped",
                                            "imgW6Equipped", "imgW8Equipped", "btnWeaponFix"};
    // The armour slots group by group.
    QTest::newRow("armour") << "tsArmor"
                            << QStringList{"flyHeadGear10", "flyHeadGear11", "flyBodyArmor1", "flyBodyArmor2"};
    // Disabled boxes are passed over.
    QTest::newRow("boy") << "tsBoyInfo"
                         << QStringList{"eBoyName", "eBoyExp", "eBoyHP", "btnBoyWSkill", "clbBoyStatus"};
    QTest::newRow("girl") << "tsGirlInfo"
                          << QStringList{"eGirlName", "eGirlExp", "eGirlHP", "eGirlMP", "btnGirlWSkill",
                                         "btnGirlMSkill", "clbGirlStatus"};
}

void TestMainWindowPages::tabOrder()
{
    QFETCH(QString, page);
    QFETCH(QStringList, order);
    // pages() is enabled first, because a disabled widget and its children cannot take focus.
    pages()->setEnabled(true);
    pages()->setCurrentWidget(control<QWidget>(page));
    // The window must be active for setFocus and the key clicks to reach it.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    control<QWidget>(order.first())->setFocus(Qt::TabFocusReason);

    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int step = 1; step < order.size(); ++step) {
        // Each Tab goes to whatever has focus now. After order.size() - 1 presses, visited holds
        // order.size() names.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, order);
}

// Fills every value box and check list and changes one armour label and one armour button, then
// checks which of these ClearControls resets.
void TestMainWindowPages::clearControlsBlanksEveryPage()
{
    const QList<TrsEdit *> boxes = pages()->findChildren<TrsEdit *>();
    // 1 + 8 + 8 + 3 * 8 gives 41 value boxes under the page container.
    QCOMPARE(boxes.size(), 1 + 8 + 8 + 3 * 8);
    for (TrsEdit *box : boxes) {
        // The value and the text are both changed, so the clearing must reset each.
        box->setValue(5);
        box->setText(box->text() + "5");
    }
    const QList<QListWidget *> lists = pages()->findChildren<QListWidget *>();
    QCOMPARE(lists.size(), 4);
    for (QListWidget *list : lists)
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setCheckState(Qt::Checked);
    // These two captions are changed so the test can show that ClearControls leaves labels and
    // flyover buttons alone.
    control<QLabel>("labBA3Equipped")->setText("G");
    control<TrsFlyOverButton>("flyBodyArmor3")->setText("Tiger Suit");
    // A page other than the first is current while clearing.
    pages()->setCurrentIndex(4);

    ClearControls(pages());

    // Only these boxes show 0 after clearing. Every other box is blank.
    const QStringList showingZero{"eGold",   "eBoyExp", "eGirlExp", "eSpriteExp",     "eBoyHP",
                                  "eGirlHP", "eSpriteHP", "eGirlMP", "eSpriteMP",     "eBoyNextLevel",
                                  "eGirlNextLevel", "eSpriteNextLevel"};
    for (TrsEdit *box : boxes) {
        const bool zero = showingZero.contains(box->objectName());
        QVERIFY2(box->text() == (zero ? "0" : ""), qPrintable(box->objectName() + ": " + box->text()));
        // Weapon levels return to value 1 and every other box to 0. For example, eGold shows 0,
        // eCandy shows nothing with value 0, and eLevWeapon3 shows nothing with value 1.
        QCOMPARE(box->value(), box->objectName().startsWith("eLevWeapon") ? 1.0 : 0.0);
    }
    for (QListWidget *list : lists)
        for (int row = 0; row < list->count(); ++row)
            QCOMPARE(list->item(row)->checkState(), Qt::Unchecked);
    QCOMPARE(control<QLabel>("labBA3Equipped")->text(), QString("G"));
    // Labels keep their text: an untouched label still shows B, and the changed one still shows G.
    QCOMPARE(control<QLabel>("labBA4Equipped")->text(), QString("B"));
    QCOMPARE(control<TrsFlyOverButton>("flyBodyArmor3")->text(), QString("Tiger Suit"));
    // Weapon captions are not cleared either.
    QCOMPARE(control<QLabel>("labW3Name")->text(), QString("Axe:"));
}

// The item pictures and their boxes name their items, the weapon holders who holds them;
// no other control has a tool tip.
void TestMainWindowPages::toolTipsNameWhatPicturesShow()
{
    // Each item picture and its count box carry the same item name.
    const QMap<QString, QString> named{
        {"imgCandy", "Candy"},          {"eCandy", "Candy"},
        {"imgChocolate", "Chocolate"},  {"eChocolate", "Chocolate"},
        {"imgRoyalJam", "Royal Jam"},   {"eRoyalJam", "Royal Jam"},
        {"imgWalnut", "Faerie Walnut"}, {"eWalnut", "Faerie Walnut"},
        {"imgMedicalHerb", "Medical Herb"}, {"eMedHerbs", "Medical Herb"},
        {"imgCupWishes", "Cup of Wishes"},  {"eCupOfWishes", "Cup of Wishes"},
        {"imgBarrel", "Barrel"},        {"eBarrels", "Barrel"},
        {"imgItemX", "Unknown item"},   {"eUnknownUtil", "Unknown item"},
    };
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // findChildren does not include the window itself, so it is added to the scan.
    widgets << window.get();
    // More than 200 widgets shows the pages were built, so an empty scan cannot pass.
    QVERIFY(widgets.size() > 200);
    int found = 0;
    for (const QWidget *widget : widgets) {
        const QString name = widget->objectName();
        if (named.contains(name)) {
            QCOMPARE(widget->toolTip(), named[name]);
            ++found;
        } else if (qobject_cast<const MenuPicture *>(widget)) {
            QCOMPARE(widget->toolTip(), QString("nobody"));
        } else {
            // QVERIFY2 reports the object name of any other widget that has a tool tip.
            QVERIFY2(widget->toolTip().isEmpty(), qPrintable(name));
        }
    }
    // The number of matches must equal the map's 16 entries.
    QCOMPARE(found, named.size());
    // The box's accessible name uses the same item name as its tool tip.
    QCOMPARE(control<QWidget>("eCandy")->accessibleName(), QString("Candy"));
    // The page tabs themselves carry no tool tips.
    for (int page = 0; page < pages()->count(); ++page)
        QVERIFY(pages()->tabToolTip(page).isEmpty());
}

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestMainWindowPages)
#include "tst_mainwindow_pages.moc"
