// MenuPicture: the right click and the keys that open its menu, a choice made with the keyboard
// alone, the focus it shows and gets back, and what a screen reader is told.

#include "support/MenuPicture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

// A window with a box that has the focus and, after it, a weapon's holder picture with the
// holders' menu, where the Girl is not in the party; choosing a holder names it on the picture,
// as the weapons page does.
struct Holder {
    // Declared first so it is built before the members below, whose initializers make the widgets
    // its children; the window then deletes them when the Holder goes.
    QWidget window;
    // Created before the picture, so it comes first in the Tab order and one Tab from it reaches
    // the picture.
    QLineEdit *before = new QLineEdit(&window);
    MenuPicture *picture = new MenuPicture(&window);
    QMenu *menu = new QMenu(&window);

    Holder()
    {
        // With the picture at (20, 40), below() and the right-click point map to screen positions
        // away from the window's own corner.
        picture->move(20, 40);
        picture->setPictureText(QStringLiteral("nobody"));
        // The entries sit at indexes 0 to 3 in this order, and each one, when triggered, puts its
        // own text on the picture.
        for (const char *holder : {"nobody", "Boy", "Girl", "Sprite"}) {
            QAction *entry = menu->addAction(QString::fromLatin1(holder));
            QObject::connect(entry, &QAction::triggered, picture,
                             [this, entry] { picture->setPictureText(entry->text()); });
        }
        // Index 2 is "Girl"; the menu's arrow keys step over the disabled entry, which the Return
        // row of keyboardAlone_data relies on.
        menu->actions().at(2)->setEnabled(false);
        picture->setMenu(menu);
    }
    // Returns false if the window never becomes active; the box takes the focus afterwards so that
    // one Tab moves it on to the picture.
    bool activate()
    {
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        before->setFocus();
        return true;
    }
    // The picture's lower-left corner on the screen: with the picture 18 high at (20, 40), local
    // (0, 18) is the window's point (20, 58), mapped to the screen.
    QPoint below() const { return picture->mapToGlobal(QPoint(0, picture->height())); }
};

} // namespace

class TstMenuPicture : public QObject {
    Q_OBJECT
private slots:
    void looks();
    void keyboardAlone_data();
    void keyboardAlone();
    void rightClickOpensWherePressed();
    void otherKeysOpenNothing();
    void focusShows();
    void accessibleName();
};

// A 1-pixel frame on each side takes the 18 × 18 picture down to 16 × 16 contents; TabFocus means
// a click never gives the picture the focus, only Tab does.
void TstMenuPicture::looks()
{
    MenuPicture picture;
    QCOMPARE(picture.size(), QSize(18, 18));
    QCOMPARE(picture.contentsRect().size(), QSize(16, 16));
    QCOMPARE(picture.frameShadow(), QFrame::Sunken);
    QCOMPARE(picture.focusPolicy(), Qt::TabFocus);
}

void TstMenuPicture::keyboardAlone_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QList<int>>("inMenu");
    QTest::addColumn<QString>("shown");  // the picture's words afterwards

    using K = QList<int>;
    // A default-constructed flags value holds no modifier.
    const Qt::KeyboardModifiers none;
    // The menu opens with no entry active, so the first Down lands on "nobody" and the second on
    // "Boy"; in the next row the third Down steps over the disabled "Girl" to "Sprite", and in the
    // one after, Up with nothing active lands on the last entry.
    QTest::newRow("Space, Boy") << int(Qt::Key_Space) << none << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
                                << "Boy";
    QTest::newRow("Return, past the Girl to the Sprite")
        << int(Qt::Key_Return) << none << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "Sprite";
    QTest::newRow("keypad Enter, up to the Sprite") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                                    << K{Qt::Key_Up, Qt::Key_Enter} << "Sprite";
    QTest::newRow("Alt+Down, Boy") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier)
                                   << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "Boy";
    // Escape closes the menu without triggering an entry, so the picture keeps "nobody".
    QTest::newRow("Menu key, Escape") << int(Qt::Key_Menu) << none << K{Qt::Key_Down, Qt::Key_Escape} << "nobody";
}

void TstMenuPicture::keyboardAlone()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QList<int>, inMenu);
    QFETCH(QString, shown);

    Holder holder;
    QVERIFY(holder.activate());
    QTest::keyClick(&holder.window, Qt::Key_Tab);
    QVERIFY(holder.picture->hasFocus());

    QStringList events;
    // The popup signal carries the picture itself as its argument.
    connect(holder.picture, &MenuPicture::popup, this, [&](MenuPicture *sender) {
        events << QStringLiteral("popup");
        QCOMPARE(sender, holder.picture);
    });
    connect(holder.menu, &QMenu::aboutToShow, this, [&] { events << QStringLiteral("show"); });
    QTest::keyClick(holder.picture, Qt::Key(key), modifiers);
    QTRY_VERIFY(holder.menu->isVisible());
    // The picture's popup signal comes before the menu's aboutToShow, and each comes once.
    QCOMPARE(events, QStringList({"popup", "show"}));
    // Opened from the keyboard, the menu sits just below the picture.
    QCOMPARE(holder.menu->pos(), holder.below());

    for (const int k : inMenu)
        QTest::keyClick(holder.menu, Qt::Key(k));
    QTRY_VERIFY(!holder.menu->isVisible());
    QCOMPARE(holder.picture->pictureText(), shown);
    // The focus is the picture's again once the window is active, which the offscreen platform
    // leaves to the window's next activation.
    QCOMPARE(holder.window.focusWidget(), holder.picture);
    holder.window.activateWindow();
    QTRY_VERIFY(holder.picture->hasFocus());
}

void TstMenuPicture::rightClickOpensWherePressed()
{
    Holder holder;
    QVERIFY(holder.activate());
    QSignalSpy popup(holder.picture, &MenuPicture::popup);
    const QPoint at(5, 7);
    // A mouse-reason event at local (5, 7), with that same point mapped to the screen as its
    // global position.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, holder.picture->mapToGlobal(at));
    QApplication::sendEvent(holder.picture, &click);
    QTRY_VERIFY(holder.menu->isVisible());
    QCOMPARE(popup.count(), 1);
    // Opened by the mouse, the menu's corner is the pressed point, not below().
    QCOMPARE(holder.menu->pos(), holder.picture->mapToGlobal(at));
    QTest::keyClick(holder.menu, Qt::Key_Escape);
    QTRY_VERIFY(!holder.menu->isVisible());
    // A click is no Tab: the focus stays where it was.
    QCOMPARE(holder.window.focusWidget(), holder.before);
}

// Down without Alt, Space with Control and a plain letter each open nothing.
void TstMenuPicture::otherKeysOpenNothing()
{
    Holder holder;
    QVERIFY(holder.activate());
    holder.picture->setFocus();
    QSignalSpy popup(holder.picture, &MenuPicture::popup);
    QTest::keyClick(holder.picture, Qt::Key_Down);
    QTest::keyClick(holder.picture, Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(holder.picture, Qt::Key_B);
    // Waiting 50 ms gives a popup that would open late the time to show before the count is read.
    QTest::qWait(50);
    QCOMPARE(popup.count(), 0);
    QVERIFY(!holder.menu->isVisible());
}

void TstMenuPicture::focusShows()
{
    Holder holder;
    QVERIFY(holder.activate());
    // Grabbed while the box before it still has the focus, as the unfocused look.
    const QImage unfocused = holder.picture->grab().toImage();
    QTest::keyClick(&holder.window, Qt::Key_Tab);
    QVERIFY(holder.picture->hasFocus());
    // Only a differing image is required, not any particular focus mark.
    QVERIFY(holder.picture->grab().toImage() != unfocused);
}

void TstMenuPicture::accessibleName()
{
    Holder holder;
    // The window is never shown here; the accessible interface is read from the widget alone.
    holder.picture->setAccessibleName(QStringLiteral("Claw's holder"));
    holder.picture->setStatusTip(QStringLiteral("Right-click to change \"equipped\" status"));
    QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(holder.picture);
    QVERIFY(picture);
    QCOMPARE(picture->role(), QAccessible::ButtonMenu);
    // The name joins the accessible name and the picture's words with ", ", and it follows
    // setPictureText.
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Claw's holder, nobody"));
    holder.picture->setPictureText(QStringLiteral("Boy"));
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Claw's holder, Boy"));
    // The tooltip carries the picture's words as well.
    QCOMPARE(holder.picture->toolTip(), QStringLiteral("Boy"));
    // The description is the status tip, word for word.
    QCOMPARE(picture->text(QAccessible::Description), holder.picture->statusTip());

    // A screen reader's press opens the menu.
    QSignalSpy popup(holder.picture, &MenuPicture::popup);
    // The accessible showMenu action opens the menu by the same route as the keys, firing popup
    // once.
    picture->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(holder.menu->isVisible());
    QCOMPARE(popup.count(), 1);
    holder.menu->close();
}

QTEST_MAIN(TstMenuPicture)
#include "tst_menupicture.moc"
