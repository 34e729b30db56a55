// TrsFlyOverButton: how a press or a key opens the popup menu, the menu driven by the keyboard
// alone, what a screen reader is told, and a plain click without a menu.

#include "support/ColumnMenu.h"
#include "support/rsFlyover.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// A window with a box that has the focus and, after it, an armour slot whose menu of six
// entries stands in two columns of three; choosing an entry shows it on the button, as the
// equipment page does.
struct Slot {
    QWidget window;
    // This box holds the focus first, so one Tab moves the focus onto the button.
    QLineEdit *before = new QLineEdit(&window);
    TrsFlyOverButton *button = new TrsFlyOverButton(&window);
    ColumnMenu *menu = new ColumnMenu(&window);

    Slot()
    {
        button->setText(QStringLiteral("<nothing>"));
        button->setGeometry(20, 30, 89, 17);
        // With 3 rows, the 6 entries form two columns of three, so Right moves from Entry 1 to
        // Entry 4.
        menu->setRowsPerColumn(3);
        for (int i = 0; i < 6; ++i) {
            auto *entry = new QAction(QStringLiteral("Entry %1").arg(i + 1), menu);
            // Choosing an entry writes its text on the button, so the caption afterwards tells
            // which entry fired.
            QObject::connect(entry, &QAction::triggered, button, [this, entry] { button->setText(entry->text()); });
            menu->addAction(entry);
        }
        button->setPopupMenu(menu);
    }
    // Returns false when the window never becomes active, so callers can QVERIFY it. The focus is
    // set only after activation.
    bool activate()
    {
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        before->setFocus();
        return true;
    }
};

} // namespace

class TstFlyOver : public QObject {
    Q_OBJECT
private slots:
    void pressOpensMenuBelow();
    void keyboardAlone_data();
    void keyboardAlone();
    void otherKeysOpenNothing_data();
    void otherKeysOpenNothing();
    void focusShows();
    void accessibleName();
    void clickWithoutMenu();
};

void TstFlyOver::pressOpensMenuBelow()
{
    QWidget window;
    auto *button = new TrsFlyOverButton(&window);
    button->setText(QStringLiteral("Rabite Cap"));
    button->setGeometry(20, 30, 89, 17);
    auto *menu = new ColumnMenu(&window);
    for (int i = 0; i < 4; ++i)
        menu->addAction(new QAction(QStringLiteral("Entry %1").arg(i + 1), menu));
    button->setPopupMenu(menu);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList events;
    // popup must come first: by then the menu already knows the button as its popupComponent but
    // is not yet visible.
    connect(button, &TrsFlyOverButton::popup, this, [&](TrsFlyOverButton *sender) {
        events << QStringLiteral("popup");
        QCOMPARE(sender, button);
        QCOMPARE(menu->popupComponent(), button);
        QVERIFY(!menu->isVisible());
    });
    connect(menu, &ColumnMenu::aboutToShow, this, [&] { events << QStringLiteral("show"); });
    // The entry must fire only after the menu has closed, which makes the event "chosen" and not
    // "chosen while open".
    connect(menu->actions().at(2), &QAction::triggered, this, [&] {
        events << (menu->isVisible() ? QStringLiteral("chosen while open") : QStringLiteral("chosen"));
    });
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QPoint menuAt;
    QTimer::singleShot(0, menu, [&] {
        menuAt = menu->pos();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->entryRect(2).center());
        menu->close();
    });

    // The click runs the menu's loop inside this call, so the zero timer above fires while the
    // menu is open.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 8));
    QCOMPARE(events, QStringList({"popup", "show", "chosen"}));
    // The menu's top-left corner lies one pixel left of the button and just below its bottom edge.
    // A press that opens a menu emits no clicked signal.
    QCOMPARE(menuAt, button->mapToGlobal(QPoint(-1, button->height())));
    QCOMPARE(clicked.count(), 0);
}

void TstFlyOver::keyboardAlone_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QList<int>>("inMenu");
    QTest::addColumn<QString>("shown");  // the button's caption afterwards

    using K = QList<int>;
    // Traces: Down from no highlight goes to Entry 1, so a second Down gives Entry 2. Down then
    // Right gives Entry 4. Up from none goes to the last entry, Entry 6, and Left gives Entry 3.
    // Escape leaves the caption "<nothing>".
    const Qt::KeyboardModifiers none;
    QTest::newRow("Space, down twice, Return") << int(Qt::Key_Space) << none
                                                << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "Entry 2";
    QTest::newRow("Return, down, right, Space") << int(Qt::Key_Return) << none
                                                 << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Space} << "Entry 4";
    QTest::newRow("keypad Enter, up, left, Enter")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << K{Qt::Key_Up, Qt::Key_Left, Qt::Key_Enter}
        << "Entry 3";
    QTest::newRow("Menu key, Home, Return") << int(Qt::Key_Menu) << none << K{Qt::Key_Home, Qt::Key_Return}
                                            << "Entry 1";
    QTest::newRow("Alt+Down, down, Escape") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier)
                                            << K{Qt::Key_Down, Qt::Key_Escape} << "<nothing>";
}

void TstFlyOver::keyboardAlone()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QList<int>, inMenu);
    QFETCH(QString, shown);

    Slot slot;
    QVERIFY(slot.activate());
    QTest::keyClick(&slot.window, Qt::Key_Tab);
    QVERIFY(slot.button->hasFocus());

    QStringList events;
    connect(slot.button, &TrsFlyOverButton::popup, this, [&] { events << QStringLiteral("popup"); });
    connect(slot.menu, &ColumnMenu::aboutToShow, this, [&] { events << QStringLiteral("show"); });
    QPoint menuAt;
    bool stillOpen = false;
    QTimer::singleShot(0, slot.menu, [&] {
        menuAt = slot.menu->pos();
        for (const int k : inMenu)
            QTest::keyClick(slot.menu, Qt::Key(k));
        // Never hang on a key that failed to close the menu.
        stillOpen = slot.menu->isVisible();
        slot.menu->close();
    });
    // The key opens the menu and this call returns only after the menu has closed.
    QTest::keyClick(slot.button, Qt::Key(key), modifiers);

    QCOMPARE(events, QStringList({"popup", "show"}));
    QCOMPARE(menuAt, slot.button->mapToGlobal(QPoint(-1, slot.button->height())));
    QVERIFY(!stillOpen);
    QCOMPARE(slot.button->text(), shown);
    // The focus is the button's again once the window is active, which the offscreen platform
    // leaves to the window's next activation.
    QCOMPARE(slot.window.focusWidget(), slot.button);
    slot.window.activateWindow();
    QTRY_VERIFY(slot.button->hasFocus());
}

void TstFlyOver::otherKeysOpenNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    // Only the opening keys open the menu: Down without Alt, Space with Ctrl and a plain letter
    // must emit no popup.
    QTest::newRow("Down alone") << int(Qt::Key_Down) << Qt::KeyboardModifiers();
    QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("a letter") << int(Qt::Key_B) << Qt::KeyboardModifiers();
}

void TstFlyOver::otherKeysOpenNothing()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    Slot slot;
    QVERIFY(slot.activate());
    slot.button->setFocus();
    QSignalSpy popup(slot.button, &TrsFlyOverButton::popup);
    // Would the menu open, this closes it rather than hang.
    QTimer::singleShot(0, slot.menu, [&] { slot.menu->close(); });
    QTest::keyClick(slot.button, Qt::Key(key), modifiers);
    QCOMPARE(popup.count(), 0);
}

void TstFlyOver::focusShows()
{
    Slot slot;
    QVERIFY(slot.activate());
    const QImage unfocused = slot.button->grab().toImage();
    QTest::keyClick(&slot.window, Qt::Key_Tab);
    QVERIFY(slot.button->hasFocus());
    // The button looks different once it has the focus, so the grabbed images must differ.
    QVERIFY(slot.button->grab().toImage() != unfocused);
}

void TstFlyOver::accessibleName()
{
    Slot slot;
    slot.button->setText(QStringLiteral("Rabite Cap"));
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(slot.button);
    QVERIFY(button);
    // The button reports itself as a menu button. Its name is the caption alone, or the accessible
    // name followed by ", " and the caption.
    QCOMPARE(button->role(), QAccessible::ButtonMenu);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Rabite Cap"));
    slot.button->setAccessibleName(QStringLiteral("Boy's head gear"));
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Boy's head gear, Rabite Cap"));

    // A screen reader's press opens the menu.
    QSignalSpy popup(slot.button, &TrsFlyOverButton::popup);
    // Each showing of the menu queues a close, so the menu's loop opened by the press ends at
    // once.
    connect(slot.menu, &ColumnMenu::aboutToShow, this,
            [&] { QTimer::singleShot(0, slot.menu, [&] { slot.menu->close(); }); });
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // QTRY waits because the popup signal may only come once the event loop runs.
    QTRY_COMPARE(popup.count(), 1);
}

// With no popup menu set, the button acts as a plain button: a click emits clicked once and no
// popup.
void TstFlyOver::clickWithoutMenu()
{
    QWidget window;
    auto *box = new QLineEdit(&window);
    auto *button = new TrsFlyOverButton(&window);
    button->setText(QStringLiteral("Nothing"));
    button->setGeometry(0, 30, 89, 17);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QSignalSpy popup(button, &TrsFlyOverButton::popup);
    QSignalSpy clicked(button, &QAbstractButton::clicked);

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 8));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(popup.count(), 0);
    // Only Tab brings the focus to the button; a click leaves it where it was.
    QVERIFY(box->hasFocus());
}

QTEST_MAIN(TstFlyOver)
#include "tst_flyover.moc"
