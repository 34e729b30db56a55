// ColumnMenu: columns, keyboard, mouse, status tips, and when the chosen entry fires.

#include "support/ColumnMenu.h"

#include <QAction>
#include <QCursor>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {

// Every entry gets an icon of the same 16 by 16 size, filled with one solid colour, so the layout
// is measured with icons present.
QIcon plainIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::darkCyan);
    return QIcon(picture);
}

// A main window with a status bar and a menu of `count` entries "Entry 1".. with the tips
// "Tip 1".., where entry 2 (index 1) is disabled, the fifth is "&Kappa" and the last has
// no tip.
struct Fixture {
    // Declared before menu so that the window already exists when the menu is created as its
    // child; the window then owns the menu and deletes it.
    QMainWindow window;
    ColumnMenu *menu = new ColumnMenu(&window);

    explicit Fixture(int count = 22)
    {
        // QMainWindow::statusBar() creates the bar on its first call, so status tips shown while
        // the pointer hovers an entry have a bar to appear in.
        window.statusBar();
        for (int i = 0; i < count; ++i) {
            auto *action = new QAction(plainIcon(), QStringLiteral("Entry %1").arg(i + 1), menu);
            action->setStatusTip(QStringLiteral("Tip %1").arg(i + 1));
            menu->addAction(action);
        }
        // Needs a count of at least 2. Entry 2 is the disabled one that keyboard moves must skip
        // and that a click must not choose.
        menu->actions().at(1)->setEnabled(false);
        // Only menus of five or more entries get the mnemonic entry, so the 7-entry column row
        // still builds.
        if (count > 4)
            menu->actions().at(4)->setText(QStringLiteral("&Kappa"));
        // With the default 22 entries this clears the tip of index 21, the entry hovered to check
        // that an untipped entry shows an empty message.
        menu->actions().last()->setStatusTip(QString());
    }
    // exec() gives nullptr when nothing was chosen, and this turns that into -1 to match the
    // "none" value in the data rows.
    int indexOf(QAction *action) const { return action ? int(menu->actions().indexOf(action)) : -1; }
};

} // namespace

class TstColumnMenu : public QObject {
    Q_OBJECT
private slots:
    void columns_data();
    void columns();
    void keyboard_data();
    void keyboard();
    void mouseChoosesAndTriggersAfterClosing();
    void releaseOfTheOpeningClick_data();
    void releaseOfTheOpeningClick();
    void closesWithoutChoice_data();
    void closesWithoutChoice();
    void staysOnTheScreen();
};

// 22 entries in 11 rows fill exactly two columns; 7 entries in 3 rows make columns of 3, 3 and 1,
// so the last column is short.
void TstColumnMenu::columns_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");

    QTest::newRow("22 entries, 11 rows") << 22 << 11;
    QTest::newRow("7 entries, 3 rows") << 7 << 3;
}

void TstColumnMenu::columns()
{
    QFETCH(int, count);
    QFETCH(int, rows);

    Fixture fixture(count);
    fixture.menu->setRowsPerColumn(rows);
    // Read after setRowsPerColumn, so the menu's rect must already reflect the new column layout.
    const QRect area = fixture.menu->rect();
    for (int i = 0; i < count; ++i) {
        const QRect entry = fixture.menu->entryRect(i);
        QVERIFY2(area.contains(entry), qPrintable(QStringLiteral("entry %1").arg(i)));
        // For i = 13 and rows = 11 this gives entry 2 as the same row in the first column and
        // entry 11 as the head of entry 13's column.
        const QRect top = fixture.menu->entryRect(i % rows);     // same row, first column
        const QRect head = fixture.menu->entryRect(i - i % rows);  // top of its own column
        QCOMPARE(entry.top(), top.top());
        QCOMPARE(entry.left(), head.left());
        // Within a column, entries stack with no gap: each top is one pixel below the previous
        // bottom. The first entry of each later column lies wholly to the right of the last entry
        // of the column before it.
        if (i % rows != 0)
            QCOMPARE(entry.top(), fixture.menu->entryRect(i - 1).bottom() + 1);
        else if (i > 0)
            QVERIFY(entry.left() > fixture.menu->entryRect(i - 1).right());
    }
}

// The fixture sets no row count, and these rows expect 11 rows per column. Down from entry 2 then
// Right lands on 13, End then Left goes from 21 to 10, and ten Downs from entry 0 skip the
// disabled entry 1 and end on 11.
void TstColumnMenu::keyboard_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("chosen");  // -1: none

    using K = QList<int>;
    QTest::newRow("first") << K{Qt::Key_Down, Qt::Key_Return} << 0;
    QTest::newRow("disabled skipped") << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter} << 2;
    QTest::newRow("up wraps to last") << K{Qt::Key_Up, Qt::Key_Return} << 21;
    QTest::newRow("down into column 2")
        << K{Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
             Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space}
        << 11;
    QTest::newRow("right to column 2") << K{Qt::Key_Home, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return} << 13;
    QTest::newRow("left wraps") << K{Qt::Key_End, Qt::Key_Left, Qt::Key_Return} << 10;
    QTest::newRow("end, up") << K{Qt::Key_End, Qt::Key_Up, Qt::Key_Return} << 20;
    // The letter K alone picks the "&Kappa" entry at index 4 and closes the menu, with no Return.
    QTest::newRow("mnemonic") << K{Qt::Key_K} << 4;
    QTest::newRow("escape") << K{Qt::Key_Down, Qt::Key_Escape} << -1;
    // Return with no entry highlighted chooses nothing and leaves the menu open, so Escape is
    // needed to close it.
    QTest::newRow("enter on nothing") << K{Qt::Key_Return, Qt::Key_Escape} << -1;
}

void TstColumnMenu::keyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, chosen);

    Fixture fixture;
    bool stillOpen = false;
    // A zero timer fires only once exec() has started its event loop, so the keys reach a menu
    // that is already shown.
    QTimer::singleShot(0, fixture.menu, [&] {
        for (const int key : keys)
            QTest::keyClick(fixture.menu, Qt::Key(key));
        // Never hang on a key that failed to close the menu.
        stillOpen = fixture.menu->isVisible();
        // The menu is closed whatever the keys did, so exec() always returns; stillOpen records
        // whether the keys had closed it first.
        fixture.menu->close();
    });
    QCOMPARE(fixture.indexOf(fixture.menu->exec(QPoint(40, 40))), chosen);
    QVERIFY(!stillOpen);
}

void TstColumnMenu::mouseChoosesAndTriggersAfterClosing()
{
    Fixture fixture;
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    QStatusBar *status = fixture.window.statusBar();

    // Index 12 is "Entry 13", whose status tip is "Tip 13".
    QAction *target = fixture.menu->actions().at(12);
    int triggered = 0;
    bool openWhenTriggered = true;
    // Records whether the menu was still visible when the action fired, so the test can require
    // that triggering happens only after the menu has closed.
    connect(target, &QAction::triggered, this, [&] {
        ++triggered;
        openWhenTriggered = fixture.menu->isVisible();
    });
    QString tipOverEntry, tipOverUntipped, tipAfterDisabledClick;
    bool openAfterDisabledClick = false;
    QTimer::singleShot(0, fixture.menu, [&] {
        ColumnMenu *menu = fixture.menu;
        QTest::mouseMove(menu, menu->entryRect(12).center());
        tipOverEntry = status->currentMessage();
        QTest::mouseMove(menu, menu->entryRect(21).center());
        tipOverUntipped = status->currentMessage();
        // A click on the disabled entry must not close the menu or choose anything.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->entryRect(1).center());
        openAfterDisabledClick = menu->isVisible();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->entryRect(12).center());
        menu->close();
    });

    // exec() is given global coordinates, so the menu opens over the shown main window.
    QCOMPARE(fixture.menu->exec(fixture.window.mapToGlobal(QPoint(10, 10))), target);
    QCOMPARE(tipOverEntry, QStringLiteral("Tip 13"));
    QCOMPARE(tipOverUntipped, QString());
    QVERIFY(openAfterDisabledClick);
    // The entry fires exactly once, even though exec() also returns it as the chosen action.
    QCOMPARE(triggered, 1);
    QVERIFY(!openWhenTriggered);
}

// A move of one pixel in each direction still counts as releasing the opening click in place. Only
// a move of 60 pixels, onto another entry, chooses.
void TstColumnMenu::releaseOfTheOpeningClick_data()
{
    QTest::addColumn<QPoint>("moveBy");  // from where the button was pressed, before the release
    QTest::addColumn<bool>("chooses");

    QTest::newRow("released where pressed") << QPoint(0, 0) << false;
    QTest::newRow("trembling hand") << QPoint(1, 1) << false;
    QTest::newRow("dragged onto an entry") << QPoint(0, 60) << true;
}

void TstColumnMenu::releaseOfTheOpeningClick()
{
    QFETCH(QPoint, moveBy);
    QFETCH(bool, chooses);

    // A button at the bottom of the screen is pressed; the menu opened below it does not fit
    // and is pushed up over the pointer, onto an enabled entry.
    Fixture fixture;
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    const QRect available = fixture.menu->screen()->availableGeometry();
    // This is where the menu must end up: 100 pixels in from the left edge of the available area,
    // with its bottom on the last available row.
    const QPoint menuAt(available.left() + 100, available.bottom() + 1 - fixture.menu->height());
    // The pointer rests on the centre of entry 3, an enabled entry, inside the menu at its
    // expected place.
    const QPoint pointer = menuAt + fixture.menu->entryRect(3).center();
    QCursor::setPos(pointer);
    // The button is pressed on the window before the menu exists, so the release goes to the menu
    // while the press came from elsewhere.
    QTest::mousePress(&fixture.window, Qt::LeftButton, {}, fixture.window.mapFromGlobal(pointer));

    QPoint shownAt;
    int underRelease = -1;
    bool openAfterRelease = false;
    QTimer::singleShot(0, fixture.menu, [&] {
        ColumnMenu *menu = fixture.menu;
        shownAt = menu->pos();
        const QPoint releaseAt = menu->mapFromGlobal(pointer + moveBy);
        // Finds the entry under the release point so the test can check that the release really
        // lands on an enabled entry.
        for (int i = 0; i < menu->actions().size(); ++i) {
            if (menu->entryRect(i).contains(releaseAt))
                underRelease = i;
        }
        if (moveBy != QPoint())
            QTest::mouseMove(menu, releaseAt);
        QTest::mouseRelease(menu, Qt::LeftButton, {}, releaseAt);
        openAfterRelease = menu->isVisible();
        // When the release chose nothing, a click on entry 12 ends the menu with a known choice.
        // The result is then 12 for a release that was ignored and underRelease for one that
        // chose.
        if (openAfterRelease)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->entryRect(12).center());
        menu->close();
    });
    // Asked to open 10 pixels below the pointer, the menu does not fit and must be moved up to
    // menuAt, which puts it over the pointer.
    QAction *chosen = fixture.menu->exec(QPoint(menuAt.x(), pointer.y() + 10));

    QCOMPARE(shownAt, menuAt);
    QVERIFY(underRelease >= 0 && fixture.menu->actions().at(underRelease)->isEnabled());
    QCOMPARE(openAfterRelease, !chooses);
    QCOMPARE(fixture.indexOf(chosen), chooses ? underRelease : 12);
}

void TstColumnMenu::closesWithoutChoice_data()
{
    QTest::addColumn<bool>("clickOutside");

    QTest::newRow("Escape") << false;
    QTest::newRow("click outside") << true;
}

void TstColumnMenu::closesWithoutChoice()
{
    QFETCH(bool, clickOutside);

    Fixture fixture;
    int triggered = 0;
    for (QAction *action : fixture.menu->actions())
        connect(action, &QAction::triggered, this, [&] { ++triggered; });
    bool stillOpen = false;
    QTimer::singleShot(0, fixture.menu, [&] {
        ColumnMenu *menu = fixture.menu;
        // Hovering entry 0 first gives the menu a highlighted entry that must still not fire when
        // the menu closes.
        QTest::mouseMove(menu, menu->entryRect(0).center());
        if (clickOutside)
            QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(menu->width() + 20, 5));
        else
            QTest::keyClick(menu, Qt::Key_Escape);
        stillOpen = menu->isVisible();
        menu->close();
    });
    // Both ways must return nullptr, leave the menu closed and trigger no entry.
    QCOMPARE(fixture.menu->exec(QPoint(40, 40)), nullptr);
    QVERIFY(!stillOpen);
    QCOMPARE(triggered, 0);
}

void TstColumnMenu::staysOnTheScreen()
{
    Fixture fixture;
    const QRect available = fixture.menu->screen()->availableGeometry();
    QRect shownAt;
    QTimer::singleShot(0, fixture.menu, [&] {
        shownAt = fixture.menu->geometry();
        fixture.menu->close();
    });
    // Opening 5 pixels from the bottom-right corner of the available area forces the menu to move
    // back fully onto the screen.
    fixture.menu->exec(available.bottomRight() - QPoint(5, 5));
    QVERIFY2(available.contains(shownAt), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(shownAt.x())
                                                         .arg(shownAt.y())
                                                         .arg(shownAt.width())
                                                         .arg(shownAt.height())));
    // The menu keeps its size hint when moved; it is shifted, not shrunk, to fit.
    QCOMPARE(shownAt.size(), fixture.menu->sizeHint());
}

QTEST_MAIN(TstColumnMenu)
#include "tst_columnmenu.moc"
