// The frame of the main window: menus, status-bar hints, page keys and the About box.

#include "app/MainWindow.h"
#include "WindowControl.h"
#include "tests/support/StoreFixture.h"
#include "support/Dialogs.h"
#include "tests/support/DialogQueue.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// Counts the key presses that reach a control.
class KeyCounter : public QObject {
public:
    // Key presses seen so far.
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        // Returning false passes each event on, so counting does not change how the control
        // handles it.
        return false;
    }
};

}  // namespace

// init builds, fills and shows a fresh window over a fresh store for every test function, and
// cleanup destroys it, so no test sees another's page, focus or status text.
class TestMainWindowShell : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowStartsAsBuilt();
    void menuItems_data();
    void menuItems();
    void menusHoldTheirItemsInOrder_data();
    void menusHoldTheirItemsInOrder();
    void highlightedMenuItemShowsItsHint_data();
    void highlightedMenuItemShowsItsHint();
    void controlUnderMouseShowsNearestHint_data();
    void controlUnderMouseShowsNearestHint();
    void statusBarMessageStaysWhileHintIsUnchanged();
    void pageKeysSelectVisiblePages_data();
    void pageKeysSelectVisiblePages();
    void pageDownVisitsEveryPageOnce();
    void pageKeysDoNothingWhilePagesAreDisabled();
    void pageKeysReachTheFocusedControl();
    void aboutBox();
    void exitClosesTheWindow();
    void findControlIgnoresLetterCase();

private:
    template <typename T>
    T *child(const char *name) const
    {
        // A missing child stops the whole test program through qFatal; the message names both the
        // class and the object name.
        T *found = window->findChild<T *>(name);
        if (!found)
            qFatal("no %s named %s", T::staticMetaObject.className(), name);
        return found;
    }
    // The six pages of the party editor, in tab order.
    QTabWidget *pages() const { return child<QTabWidget>("PageControl1"); }
    QString statusText() const { return child<QStatusBar>("sBar")->currentMessage(); }
    // Opens the item's menu if needed and makes the item the active one, as the mouse does when it
    // moves over it.
    void highlight(const char *item);
    // Sends an enter event as if the pointer had moved onto control, without moving the real
    // mouse.
    static void enter(QWidget *control);
    // Through the window system, to whatever has the focus.
    static void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // With a null widget, QTest sends the key to the focus widget, so the window's handling of
        // page keys is tested the way a user meets it.
        QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
    }

    StoreFixture store;  // a settings store of each test's own
    // Made in init and reset in cleanup, so each test function gets its own window.
    std::unique_ptr<TfmMain> window;
};

void TestMainWindowShell::initTestCase()
{
    MessageBox::setTestMode(true);
}

void TestMainWindowShell::init()
{
    QVERIFY(store.startTest());
    window = std::make_unique<TfmMain>();
    // Every page, as the program has them once its window has painted.
    window->BuildPages();
    window->show();
    // The window must be active for key presses sent through the focus widget to reach it.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestMainWindowShell::cleanup()
{
    // Destroying the window first lets any box from the end of its run be recorded; takeShown then
    // drops the record without checking it.
    window.reset();
    MessageBox::takeShown();
    VerifyDialogQueuesEmpty();
}

void TestMainWindowShell::windowStartsAsBuilt()
{
    QCOMPARE(window->objectName(), QString("fmMain"));
    QCOMPARE(ShownTitle(*window), QString("Quernwick"));
    // Equal minimum and maximum sizes fix the size; with no maximize button and a minimize button,
    // the window can only be minimized.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    // 430 x 330 below the menu bar, the status bar included.
    const int menuHeight = child<QMenuBar>("MainMenu1")->height();
    QCOMPARE(window->size(), QSize(430, menuHeight + 330));
    // The status bar reaches the last row of pixels in the window.
    QCOMPARE(child<QStatusBar>("sBar")->geometry().bottom(), window->height() - 1);

    QTabWidget *pageControl = pages();
    // The page control sits 16 pixels from the left edge and 8 below the menu bar.
    QCOMPARE(pageControl->mapTo(window.get(), QPoint(0, 0)), QPoint(16, menuHeight + 8));
    QCOMPARE(pageControl->size(), QSize(377, 289));
    // The pages end at or above the top of the status bar, so the two never overlap.
    QVERIFY(pageControl->mapTo(window.get(), QPoint(0, pageControl->height())).y() <= child<QStatusBar>("sBar")->y());
    // Pages start disabled; tests that need page keys enable them first.
    QVERIFY(!pageControl->isEnabled());
    const QStringList names{"tsPartyInfo", "tsArmor", "tsWeaponInfo", "tsBoyInfo", "tsGirlInfo", "tsSpriteInfo"};
    const QStringList captions{"Party Info", "Equipment", "Weapons", "Boy", "Girl", "Sprite"};
    QCOMPARE(pageControl->count(), names.size());
    for (int page = 0; page < pageControl->count(); ++page) {
        QCOMPARE(pageControl->widget(page)->objectName(), names[page]);
        QCOMPARE(pageControl->tabText(page), captions[page]);
        QVERIFY(pageControl->isTabVisible(page));
    }
    // The first page is selected at the start.
    QCOMPARE(pageControl->currentIndex(), 0);

    auto *bar = child<QStatusBar>("sBar");
    QCOMPARE(bar->currentMessage(), QString("Ready."));
    // A fixed-size window has no size grip.
    QVERIFY(!bar->isSizeGripEnabled());
}

void TestMainWindowShell::menuItems_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QVariant>("tag");

    const QKeySequence none;
    const QVariant noTag;
    // Plain items are visible, not checkable and carry no data; only enabled and the texts vary
    // between rows.
    const auto item = [&](const char *name, const char *caption, const QKeySequence &shortcut, const char *hint,
                          bool enabled) {
        QTest::newRow(name) << caption << shortcut << hint << enabled << true << false << false << noTag;
    };
    // Goodies options are checkable and enabled, and only some start ticked.
    const auto option = [&](const char *name, const char *caption, const char *hint, bool ticked) {
        QTest::newRow(name) << caption << none << hint << true << true << true << ticked << noTag;
    };
    item("mFile", "&File", none, "", true);
    item("mFileOpen", "&Open...", QKeySequence("Ctrl+O"), "Choose a Save-State to load...", true);
    item("mFileOpenRunningGame", "Open Running &Game (RetroArch)...", none,
         "Edit the party of the game RetroArch is running, through its network commands", true);
    item("mFileOtherSlot", "Other S&lot...", none, "Choose another slot of the game's save to edit", false);
    item("mFileReload", "&Reload", QKeySequence("Ctrl+R"), "Refresh the current data from the file", false);
    item("mFileSave", "&Save", QKeySequence("Ctrl+S"), "Save your changes to the file", false);
    item("mFileSaveAs", "Save &As...", none, "Choose a new name and save the file there", false);
    item("mFileSaveIntoGameSave", "Save Party &Into Game Save...", none,
         "Put the party into a slot of the game's own save (.srm)", false);
    // Recent-file items have just the "&n" caption, start hidden and disabled, and carry their
    // number n as data.
    for (int n = 1; n <= 4; ++n) {
        const QByteArray name = "mFileMRU" + QByteArray::number(n);
        QTest::newRow(name.constData()) << "&" + QString::number(n) << none << "" << false << false << false << false
                                        << QVariant(n);
    }
    item("mFileMRUclear", "&Clear List", none, "", false);
    item("mFileExit", "E&xit", none, "Quits the program", true);
    item("mEdit", "&Edit", none, "", true);
    item("mEditUndo", "&Undo", QKeySequence("Ctrl+Z"), "Takes back the last change", false);
    item("mEditRedo", "&Redo", QKeySequence("Ctrl+Shift+Z"), "Makes the change taken back again", false);
    // The Goodies menu starts disabled while its options are enabled.
    item("mGoodies", "&Goodies", none, "", false);
    option("mGoodiesHPmax", "HP max", "Restores all HP when you \"Apply goodies\"", true);
    option("mGoodiesMPmax", "MP max", "Restores all MP when you \"Apply goodies\"", true);
    option("mGoodiesStatus", "Status", "Cures all status-ailments when you \"Apply goodies\"", true);
    option("mGoodiesItems", "Item Refill", "Replenishes all healing items when you \"Apply goodies\"", false);
    // Weapon Skill and Magic Skill start hidden, disabled and without a hint.
    QTest::newRow("mGoodiesWSkill") << "Weapon Skill" << none << "" << false << false << false << false << noTag;
    QTest::newRow("mGoodiesMSkill") << "Magic Skill" << none << "" << false << false << false << false << noTag;
    item("mGoodiesApply", "&Apply goodies", QKeySequence("Ctrl+G"), "Applies the selected goodies", true);
    item("mOptions", "&Options", none, "", true);
    item("mOptionsSettings", "Se&ttings", none, "Edit the program's settings", true);
    item("mOptionsBackups", "Open &Backup Folder", none,
         "Shows the copies kept of save states from before they were overwritten", true);
    item("mHelp", "&Help", none, "", true);
    item("mHelpAbout", "&About", none, "About this program...", true);
}

void TestMainWindowShell::menuItems()
{
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(QString, hint);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    QFETCH(QVariant, tag);

    // The row's tag is the object name of the action it checks.
    auto *item = child<QAction>(QTest::currentDataTag());
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), shortcut);
    QCOMPARE(item->statusTip(), hint);
    QCOMPARE(item->isEnabled(), enabled);
    QCOMPARE(item->isVisible(), visible);
    QCOMPARE(item->isCheckable(), checkable);
    QCOMPARE(item->isChecked(), checked);
    QCOMPARE(item->data(), tag);
}

void TestMainWindowShell::menusHoldTheirItemsInOrder_data()
{
    QTest::addColumn<QStringList>("items");
    // Each row's tag names the menu bar or menu whose actions are listed; the menu bar's actions
    // carry the names of the menus.
    QTest::newRow("MainMenu1") << QStringList{"mFile", "mEdit", "mGoodies", "mOptions", "mHelp"};
    QTest::newRow("mEdit") << QStringList{"mEditUndo", "mEditRedo"};
    QTest::newRow("mFile") << QStringList{"mFileOpen",   "mFileOpenRunningGame",  "mFileOtherSlot", "mFileReload",
                                          "N2",          "mFileSave",             "mFileSaveAs",    "mFileSaveIntoGameSave",
                                          "N1",          "mFileMRU1",             "mFileMRU2",      "mFileMRU3",
                                          "mFileMRU4",   "mFileMRUclear",         "N4",             "mFileExit"};
    QTest::newRow("mGoodies") << QStringList{"mGoodiesHPmax",  "mGoodiesMPmax",  "mGoodiesStatus", "mGoodiesItems",
                                             "mGoodiesWSkill", "mGoodiesMSkill", "N3",             "mGoodiesApply"};
    QTest::newRow("mOptions") << QStringList{"mOptionsSettings", "mOptionsBackups"};
    QTest::newRow("mHelp") << QStringList{"mHelpAbout"};
    // The pop-up menu for weapons, which is not on the menu bar.
    QTest::newRow("pWeapons") << QStringList{"pWeaponNotEquipped", "pWeaponEquippedBoy", "pWeaponEquippedGirl",
                                             "pWeaponEquippedSprite"};
}

void TestMainWindowShell::menusHoldTheirItemsInOrder()
{
    QFETCH(QStringList, items);
    const QList<QAction *> actions = child<QWidget>(QTest::currentDataTag())->actions();
    QStringList names;
    for (const QAction *action : actions)
        names << action->objectName();
    QCOMPARE(names, items);
    // The items named from N are exactly the separators, so any other item whose name starts with
    // N would fail here.
    for (const QAction *action : actions)
        QCOMPARE(action->isSeparator(), action->objectName().startsWith('N'));
}

void TestMainWindowShell::highlight(const char *item)
{
    auto *action = child<QAction>(item);
    // A top-level menu item belongs to the menu it shows in; a null parent here fails the test.
    auto *menu = qobject_cast<QMenu *>(action->parent());
    QVERIFY(menu);
    auto *menuBar = child<QMenuBar>("MainMenu1");
    if (!menu->isVisible()) {
        // The menu opens through the event loop, so QTRY_VERIFY waits until it is shown.
        menuBar->setActiveAction(menu->menuAction());
        QTRY_VERIFY(menu->isVisible());
    }
    // Making the item active is the hover that shows its hint in the status bar.
    menu->setActiveAction(action);
}

void TestMainWindowShell::highlightedMenuItemShowsItsHint_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shown");
    // A non-empty before highlights another item first, so the expected text has to replace that
    // item's hint.
    QTest::newRow("item with a hint") << "" << "mFileOpen" << "Choose a Save-State to load...";
    QTest::newRow("disabled item") << "mFileOpen" << "mFileSave" << "Save your changes to the file";
    // A recent-file item has no hint, so the status bar is cleared, not left with the Open hint.
    QTest::newRow("recent file without a hint") << "mFileOpen" << "mFileMRU1" << "";
    QTest::newRow("next hint") << "mFileOpen" << "mFileExit" << "Quits the program";
    QTest::newRow("other menu") << "" << "mHelpAbout" << "About this program...";
}

void TestMainWindowShell::highlightedMenuItemShowsItsHint()
{
    QFETCH(QString, before);
    QFETCH(QString, item);
    QFETCH(QString, shown);
    if (!before.isEmpty()) {
        highlight(before.toLatin1().constData());
        // Proves the next compare sees a change, not text left from before.
        QVERIFY(statusText() != shown);
    }
    highlight(item.toLatin1().constData());
    QCOMPARE(statusText(), shown);
}

void TestMainWindowShell::enter(QWidget *control)
{
    // Local, window and screen positions all describe the same point, one pixel inside the
    // control's corner.
    QEnterEvent event(QPointF(1, 1), control->mapToGlobal(QPointF(1, 1)), control->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(control, &event);
}

void TestMainWindowShell::controlUnderMouseShowsNearestHint_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<QString>("shown");
    // A disabled control still shows its own hint.
    QTest::newRow("own hint") << "eGold" << false << "Gold Pieces";
    QTest::newRow("disabled control") << "eBoyLevel" << false << "Boy's Exp. Level";
    // labGold has no hint, and neither have the widgets above it, so the status bar is emptied.
    QTest::newRow("no hint anywhere") << "labGold" << false << "";
    // The viewport has no hint of its own and shows the hint of the list around it.
    QTest::newRow("inside a control with a hint") << "clbUtilItems/viewport" << false
                                                  << "Shows which of these items the party has.";
    QTest::newRow("back out of the inside") << "clbUtilItems/viewport" << true
                                            << "Shows which of these items the party has.";
    // Leaving eGold into a parent without a hint clears the bar.
    QTest::newRow("out of a control") << "eGold" << true << "";
    QTest::newRow("out of the window") << "fmMain" << true << "";
}

void TestMainWindowShell::controlUnderMouseShowsNearestHint()
{
    QFETCH(QString, control);
    QFETCH(bool, leave);
    QFETCH(QString, shown);
    // "name/viewport" looks up the part before the slash and then takes that list's viewport.
    QWidget *target = control == "fmMain" ? window.get() : window->findControl(control.section('/', 0, 0));
    QVERIFY(target);
    if (control.endsWith("/viewport"))
        target = qobject_cast<QListWidget *>(target)->viewport();

    // Start from a hint that differs from every expected one.
    enter(window->findControl("btnWeaponFix"));
    QCOMPARE(statusText(), QString("This will restore the weapon levels to their actual values."));
    if (leave) {
        // The pointer moves from the control into its parent.
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(target, &event);
    } else {
        enter(target);
    }
    QCOMPARE(statusText(), shown);
}

void TestMainWindowShell::statusBarMessageStaysWhileHintIsUnchanged()
{
    // Hints change the status bar only when they change, so a message put there lasts
    // while the mouse moves over controls without hints.
    enter(window->findControl("labGold"));
    // Put there by hand, as other code puts messages there.
    child<QStatusBar>("sBar")->showMessage("File loaded.");
    // gpPartyItems also has no hint, so the hint stays empty and the message stays.
    enter(window->findControl("gpPartyItems"));
    QCOMPARE(statusText(), QString("File loaded."));
    enter(window->findControl("eGold"));
    // A control with a hint does replace the message.
    QCOMPARE(statusText(), QString("Gold Pieces"));
}

void TestMainWindowShell::pageKeysSelectVisiblePages_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("to");

    const Qt::KeyboardModifiers plain = Qt::NoModifier;
    QTest::newRow("down") << 0 << QList<int>{} << int(Qt::Key_PageDown) << plain << 1;
    QTest::newRow("up") << 3 << QList<int>{} << int(Qt::Key_PageUp) << plain << 2;
    // The keys wrap round: down from page 5 goes to page 0, and up from page 0 goes to page 5.
    QTest::newRow("down from the last page") << 5 << QList<int>{} << int(Qt::Key_PageDown) << plain << 0;
    QTest::newRow("up from the first page") << 0 << QList<int>{} << int(Qt::Key_PageUp) << plain << 5;
    QTest::newRow("up without the sprite") << 0 << QList<int>{5} << int(Qt::Key_PageUp) << plain << 4;
    // With pages 4 and 5 hidden, page 3 is the last visible page, so down wraps to page 0.
    QTest::newRow("down from the boy, alone") << 3 << QList<int>{4, 5} << int(Qt::Key_PageDown) << plain << 0;
    // Down from page 3 skips hidden page 4 and lands on page 5.
    QTest::newRow("over a hidden page") << 3 << QList<int>{4} << int(Qt::Key_PageDown) << plain << 5;
    // Ctrl, Shift and Alt change nothing; page keys move one page either way.
    QTest::newRow("with ctrl") << 1 << QList<int>{} << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ControlModifier)
                               << 2;
    QTest::newRow("with shift") << 2 << QList<int>{} << int(Qt::Key_PageUp) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                << 1;
    QTest::newRow("with ctrl, shift and alt")
        << 2 << QList<int>{} << int(Qt::Key_PageDown)
        << (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier) << 3;
    // Keys other than the page keys leave the page as it is.
    QTest::newRow("other key") << 2 << QList<int>{} << int(Qt::Key_Down) << plain << 2;
}

void TestMainWindowShell::pageKeysSelectVisiblePages()
{
    QFETCH(int, from);
    QFETCH(QList<int>, hidden);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, to);

    QTabWidget *pageControl = pages();
    // Pages start disabled, and page keys act only on enabled pages.
    pageControl->setEnabled(true);
    for (int page : hidden)
        pageControl->setTabVisible(page, false);
    pageControl->setCurrentIndex(from);
    // The spy starts after the setup, so it counts only the change the key makes.
    QSignalSpy changes(pageControl, &QTabWidget::currentChanged);

    pressKey(Qt::Key(key), modifiers);
    QCOMPARE(pageControl->currentIndex(), to);
    // One currentChanged when the page moves and none when it stays.
    QCOMPARE(changes.count(), from == to ? 0 : 1);
}

void TestMainWindowShell::pageDownVisitsEveryPageOnce()
{
    QTabWidget *pageControl = pages();
    pageControl->setEnabled(true);
    QList<int> visited;
    // From page 0, six presses visit pages 1 to 5 and end back on 0, skipping none and visiting
    // none twice.
    for (int press = 0; press < 6; ++press) {
        pressKey(Qt::Key_PageDown);
        visited << pageControl->currentIndex();
    }
    QCOMPARE(visited, (QList<int>{1, 2, 3, 4, 5, 0}));
}

void TestMainWindowShell::pageKeysDoNothingWhilePagesAreDisabled()
{
    // Pages start disabled, so neither key leaves page 0.
    pressKey(Qt::Key_PageDown);
    QCOMPARE(pages()->currentIndex(), 0);
    pressKey(Qt::Key_PageUp);
    QCOMPARE(pages()->currentIndex(), 0);
}

void TestMainWindowShell::pageKeysReachTheFocusedControl()
{
    pages()->setEnabled(true);
    QWidget *gold = window->findControl("eGold");
    gold->setFocus();
    // The key must start at eGold, not at the window.
    QCOMPARE(QApplication::focusWidget(), gold);
    KeyCounter counter;
    gold->installEventFilter(&counter);

    // The page changes and the focused line edit still receives the press once, so the window acts
    // on the key without taking it from the control.
    pressKey(Qt::Key_PageDown);
    QCOMPARE(pages()->currentIndex(), 1);
    QCOMPARE(counter.presses, 1);
}

void TestMainWindowShell::aboutBox()
{
    // Answers the one box About shows.
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    child<QAction>("mHelpAbout")->trigger();
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, MessageBox::Kind::Information);
    QCOMPARE(shown[0].buttons, MessageBox::Buttons::Ok);
    QCOMPARE(shown[0].title, QString("About this program."));
    // Lines are separated by \r\n pairs, blank lines included, and the text ends with two of them.
    QCOMPARE(shown[0].text, QString("Quernwick\r\n"
                                    "\r\n"
                                    "Version 1.0 (05/28/2000)\r\n"
                                    "\r\n"
                                    "\r\n"
                                    "Written by the Quernwick developers.\r\n"
                                    "\r\n"
                                    "For more information, visit my web site at https://quernwick.invalid/\r\n"
                                    "\r\n"));
}

void TestMainWindowShell::exitClosesTheWindow()
{
    // With nothing loaded, Exit hides the window without showing any box.
    child<QAction>("mFileExit")->trigger();
    QVERIFY(!window->isVisible());
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestMainWindowShell::findControlIgnoresLetterCase()
{
    // The call with a different letter case returns the same widget as the exact-case findChild.
    QCOMPARE(window->findControl("labWA1Equipped"), window->findChild<QWidget *>("labWA1equipped"));
    // Checks that a widget was found, since the compare above would also pass if both lookups gave
    // null.
    QVERIFY(window->findControl("labWA1Equipped"));
    QCOMPARE(window->findControl("EGOLD"), window->findChild<QWidget *>("eGold"));
    QCOMPARE(window->findControl("flyheadgear11")->objectName(), QString("flyHeadGear11"));
    // A name that matches no widget in any letter case gives nullptr.
    QCOMPARE(window->findControl("flyHeadGear12"), nullptr);
}

QTEST_MAIN(TestMainWindowShell)
#include "tst_mainwindow_shell.moc"
