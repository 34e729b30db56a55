// quernwick-screenshots OUTDIR: draws each page of the main window and its two kinds of
// popup menu into PNG files, to look at the window without clicking through it.
// Run it on a real display or under Xvfb:
//   xvfb-run -a -s "-screen 0 1024x768x24" quernwick-screenshots docs/screenshots

#include "app/MainWindow.h"
#include "app/pictures/Pictures.h"
#include "support/ColumnMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace {

bool Save(const QPixmap &picture, const QDir &folder, const QString &file)
{
    const QString path = folder.filePath(file);
    if (!picture.save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

// Opens a popup with open(), which may run its own event loop, and takes the screen
// around the window and the popup while it shows.
bool GrabWithPopup(QWidget &window, QWidget &popup, const QDir &folder, const QString &file,
                   const std::function<void()> &open)
{
    bool saved = false;
    QTimer::singleShot(300, &popup, [&] {
        const QRect area = window.frameGeometry().united(popup.geometry()).adjusted(-4, -4, 4, 4);
        saved = Save(window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()), folder, file);
        popup.hide();
    });
    open();
    // A popup that does not run its own loop is still showing here.
    while (popup.isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return saved;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quernwick");
    QApplication::setWindowIcon(ProgramIcon());
    if (argc != 2) {
        QTextStream(stderr) << "usage: quernwick-screenshots OUTDIR\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path())) {
        QTextStream(stderr) << "cannot create " << folder.path() << "\n";
        return 1;
    }

    TfmMain window;
    window.show();
    // As with a save state open in which the whole party has joined.
    auto *pages = window.findChild<QTabWidget *>("PageControl1");
    pages->setEnabled(true);
    for (int page = 0; page < pages->count(); ++page)
        pages->setTabVisible(page, true);

    bool ok = true;
    const QStringList files{"page-party.png", "page-equipment.png", "page-weapons.png",
                            "page-boy.png",   "page-girl.png",      "page-sprite.png"};
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        ok = Save(window.grab(), folder, files[page]) && ok;
    }

    pages->setCurrentWidget(window.findChild<QWidget *>("tsArmor"));
    QWidget *button = window.findControl("flyHeadGear3");
    auto *headGear = window.findChild<ColumnMenu *>("pHeadGear");
    ok = GrabWithPopup(window, *headGear, folder, "menu-headgear.png", [button] {
        const QPoint at(10, 8);
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &press);
    }) && ok;

    pages->setCurrentWidget(window.findChild<QWidget *>("tsWeaponInfo"));
    QWidget *picture = window.findControl("imgW2Equipped");
    auto *weapons = window.findChild<QMenu *>("pWeapons");
    ok = GrabWithPopup(window, *weapons, folder, "menu-weapons.png", [picture] {
        const QPoint at(8, 8);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, picture->mapToGlobal(at));
        QApplication::sendEvent(picture, &click);
    }) && ok;
    return ok ? 0 : 1;
}
