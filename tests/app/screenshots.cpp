// quernwick-screenshots OUTDIR: opens the demo save state in the main window and draws the
// empty window, the six pages, the two kinds of popup menu and the dialogs (the slot chooser of
// the game's own save among them) into PNG files, to look at the window without clicking through
// it. Run it under Xvfb:
//   xvfb-run -a -s "-screen 0 1024x768x24" quernwick-screenshots docs/screenshots

#include "app/MainWindow.h"
#include "game/FieldAccess.h"
#include "pages/pictures/Pictures.h"
#include "state/ZSTproc.h"
#include "support/ColumnMenu.h"
#include "support/Dialogs.h"
#include "tools/GameSaveBuilder.h"
#include "tools/StateBuilder.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// Long enough for a popup or dialog to be shown and laid out.
constexpr int ShowDelayMs = 300;

bool Save(const QPixmap &picture, const QDir &folder, const QString &file)
{
    const QString path = folder.filePath(file);
    if (!picture.save(path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

template <typename T>
T *Find(const TfmMain &window, const QString &name)
{
    auto *found = window.findChild<T *>(name);
    if (!found)
        qFatal("the window has no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

void ShowPage(const TfmMain &window, const QString &page)
{
    Find<QTabWidget>(window, "PageControl1")->setCurrentWidget(Find<QWidget>(window, page));
    QApplication::processEvents();
}

// The window with the popup drawn over it where it opened; the picture grows when the
// popup reaches past the window.
QPixmap WindowWithPopup(QWidget &window, QWidget &popup)
{
    const QRect windowArea(QPoint(0, 0), window.size());
    const QRect popupArea(popup.mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)), popup.size());
    const QRect area = windowArea.united(popupArea);
    const QPixmap windowPicture = window.grab();
    const qreal ratio = windowPicture.devicePixelRatio();
    QPixmap picture((QSizeF(area.size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawPixmap(windowArea.topLeft() - area.topLeft(), windowPicture);
    painter.drawPixmap(popupArea.topLeft() - area.topLeft(), popup.grab());
    return picture;
}

// Opens a popup menu with open(), which may run the menu's own loop, and takes the picture
// while the menu shows.
bool GrabPopup(QWidget &window, QWidget &popup, const std::function<void()> &open, const QDir &folder,
               const QString &file)
{
    std::optional<bool> saved;  // none until the popup shows
    // Ends the timer with this function if nothing showed.
    QObject lifetime;
    QTimer::singleShot(ShowDelayMs, &lifetime, [&] {
        if (!popup.isVisible())
            return;
        saved = Save(WindowWithPopup(window, popup), folder, file);
        popup.hide();
    });
    open();
    // A menu that does not run its own loop is still showing here.
    while (popup.isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!saved) {
        QTextStream(stderr) << "no popup showed for " << file << "\n";
        return false;
    }
    return *saved;
}

// Runs open(), which shows a modal dialog and waits for it to close, and takes the picture
// of the dialog from inside its loop before closing it.
bool GrabDialog(const std::function<void()> &open, const QDir &folder, const QString &file)
{
    std::optional<bool> saved;  // none until the dialog shows
    QObject lifetime;
    QTimer::singleShot(ShowDelayMs, &lifetime, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        saved = Save(dialog->grab(), folder, file);
        dialog->reject();
    });
    open();
    if (!saved) {
        QTextStream(stderr) << "no dialog showed for " << file << "\n";
        return false;
    }
    return *saved;
}

void ClickButton(const TfmMain &window, const QString &page, const QString &button)
{
    ShowPage(window, page);
    Find<QPushButton>(window, button)->click();
}

}  // namespace

int main(int argc, char *argv[])
{
    // The window loads and stores its settings: keep the user's own out of reach.
    const QTemporaryDir configHome;
    if (!configHome.isValid())
        qFatal("cannot make a temporary configuration folder");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));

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
    MessageBox::setTestMode(true);

    const QTemporaryDir stateFolder;
    const QString statePath = stateFolder.filePath("DEMO.ZST");
    const StateBuffer demo = StateBuilder::demoFile();
    if (!stateFolder.isValid() || !SaveStateFile(statePath, demo, demo.length())) {
        QTextStream(stderr) << "cannot write the demo save state " << statePath << "\n";
        return 1;
    }

    // The pointer out of the window's way, so that no control shows itself under the mouse.
    TfmMain window;
    const QRect screenArea = window.screen()->availableGeometry();
    window.move(screenArea.topLeft());
    QCursor::setPos(screenArea.bottomRight());
    window.show();
    QApplication::processEvents();
    bool ok = Save(window.grab(), folder, "window-empty.png");

    window.openFile(statePath);
    if (!window.document().isOpen()) {
        QTextStream(stderr) << "the window did not open " << statePath << "\n";
        return 1;
    }

    const QList<std::pair<QString, QString>> pages{
        {"tsPartyInfo", "page-party.png"}, {"tsArmor", "page-equipment.png"}, {"tsWeaponInfo", "page-weapons.png"},
        {"tsBoyInfo", "page-boy.png"},     {"tsGirlInfo", "page-girl.png"},    {"tsSpriteInfo", "page-sprite.png"},
    };
    for (const auto &[page, file] : pages) {
        ShowPage(window, page);
        ok = Save(window.grab(), folder, file) && ok;
    }

    ShowPage(window, "tsArmor");
    const auto pressHeadGearButton = [button = Find<QWidget>(window, "flyHeadGear3")] {
        const QPoint at(10, 8);
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &press);
    };
    ok = GrabPopup(window, *Find<ColumnMenu>(window, "pHeadGear"), pressHeadGearButton, folder, "menu-headgear.png")
         && ok;

    ShowPage(window, "tsWeaponInfo");
    const auto rightClickHolderPicture = [picture = Find<QWidget>(window, "imgW2Equipped")] {
        const QPoint at(8, 8);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, picture->mapToGlobal(at));
        QApplication::sendEvent(picture, &click);
    };
    ok = GrabPopup(window, *Find<QMenu>(window, "pWeapons"), rightClickHolderPicture, folder, "menu-weapons.png") && ok;

    ok = GrabDialog([&window] { ClickButton(window, "tsBoyInfo", "btnBoyWSkill"); }, folder,
                    "dialog-skill-weapons.png") && ok;
    ok = GrabDialog([&window] { ClickButton(window, "tsGirlInfo", "btnGirlMSkill"); }, folder,
                    "dialog-skill-magic.png") && ok;
    ok = GrabDialog([&window] { Find<QAction>(window, "mOptionsSettings")->trigger(); }, folder,
                    "dialog-settings.png") && ok;
    // The game's own save: an early game in slot 1, the demo party in slot 2 (loaded last), slot
    // 3 empty, the demo party with more gold in slot 4.
    StateBuffer richer = StateBuilder::demo();
    PutField(richer, 987654, 0, GoldField);
    const QByteArray gameSave = GameSaveBuilder()
                                    .setSlotFrom(0, StateBuilder(3).buffer(), 1, 3)
                                    .setSlotFrom(1, StateBuilder::demo(), 2, 3)
                                    .setSlotFrom(3, richer, 3, 3)
                                    .setByte(0x1FFF, 1)
                                    .bytes();
    const QString gameSavePath = stateFolder.filePath("Secret of Mana (USA).srm");
    QFile gameSaveFile(gameSavePath);
    if (!gameSaveFile.open(QIODevice::WriteOnly) || gameSaveFile.write(gameSave) != gameSave.size()) {
        QTextStream(stderr) << "cannot write the game's save " << gameSavePath << "\n";
        return 1;
    }
    gameSaveFile.close();
    ok = GrabDialog([&window, &gameSavePath] { window.openFile(gameSavePath); }, folder, "dialog-game-save-slot.png")
         && ok;
    ok = GrabDialog([&window] { Find<QAction>(window, "mFileOpenRunningGame")->trigger(); }, folder, "dialog-running-game.png")
         && ok;
    // The About box is a message box, which test mode would only record; test mode comes
    // back on for whatever the window may ask when it closes.
    MessageBox::setTestMode(false);
    ok = GrabDialog([&window] { Find<QAction>(window, "mHelpAbout")->trigger(); }, folder, "dialog-about.png") && ok;
    MessageBox::setTestMode(true);
    return ok ? 0 : 1;
}
