// The watch for the open file being rewritten from outside, as the emulator does when the
// player saves: a look every two minutes while the program is the active application and
// at once on every return to it, with the offer to load the new data.

#include "app/MainWindow.h"

#include "state/ZSTproc.h"
#include "support/Dialogs.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <system_error>

void TfmMain::ConnectFileWatch()
{
    connect(Timer1, &QTimer::timeout, this, &TfmMain::Timer1Timer);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            AppActivate();
        else
            AppDeActivate();
    });
    // The first activation starts the timer if the program does not start active.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        Timer1->stop();
}

std::optional<std::filesystem::file_time_type> TfmMain::FileAge(const QString &path)
{
#ifdef Q_OS_WIN
    const std::filesystem::path file(path.toStdWString());
#else
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
#endif
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return time;
}

void TfmMain::Timer1Timer()
{
    if (!mFileReload->isEnabled() || ModalBusy)
        return;
    const std::optional<std::filesystem::file_time_type> fileTime = FileAge(StateFilePath);
    if (!fileTime || (StateFileTime && *fileTime <= *StateFileTime))
        return;
    // Any other length is not a whole save state of the game; the emulator may be writing it.
    if (StateFileSize(StateFilePath) != CompleteStateSize)
        return;

    Timer1->stop();
    ModalBusy = true;
    const MessageBox::Answer answer = MessageBox::show(
        this, MessageBox::Kind::Information,
        "This Save-State file has changed since it was last loaded.  It is possible that the data on these "
        "screens may no longer be current.  Do you wish to load the new data?",
        MessageBox::Buttons::YesNo);
    ModalBusy = false;
    // The user may have left the program while the question was open.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        Timer1->start();
    // After a No the remembered time stays, so the question comes back next time.
    if (answer == MessageBox::Answer::Yes)
        mFileReload->trigger();
}

void TfmMain::AppActivate()
{
    Timer1->start();
    Timer1Timer();
}

void TfmMain::AppDeActivate()
{
    Timer1->stop();
}
