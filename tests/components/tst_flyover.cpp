// TrsFlyOverButton: how a press opens the popup menu, and a plain click without one.

#include "support/ColumnMenu.h"
#include "support/rsFlyover.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TstFlyOver : public QObject {
    Q_OBJECT
private slots:
    void pressOpensMenuBelow();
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
    connect(button, &TrsFlyOverButton::popup, this, [&](TrsFlyOverButton *sender) {
        events << QStringLiteral("popup");
        QCOMPARE(sender, button);
        QCOMPARE(menu->popupComponent(), button);
        QVERIFY(!menu->isVisible());
    });
    connect(menu, &ColumnMenu::aboutToShow, this, [&] { events << QStringLiteral("show"); });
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

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 8));
    QCOMPARE(events, QStringList({"popup", "show", "chosen"}));
    QCOMPARE(menuAt, button->mapToGlobal(QPoint(-1, button->height())));
    QCOMPARE(clicked.count(), 0);
}

void TstFlyOver::clickWithoutMenu()
{
    QWidget window;
    auto *button = new TrsFlyOverButton(&window);
    button->setText(QStringLiteral("Nothing"));
    button->setGeometry(0, 0, 89, 17);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy popup(button, &TrsFlyOverButton::popup);
    QSignalSpy clicked(button, &QAbstractButton::clicked);

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 8));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(popup.count(), 0);
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TstFlyOver)
#include "tst_flyover.moc"
