// The watch for the open file being rewritten from outside, as the emulator does when the
// player saves: a look every two minutes while the program is the active application and
// at once on every return to it, with the offer to load the new data.

#include "app/MainWindow.h"

#include "support/Dialogs.h"

#include <QAction>
#include <QGuiApplication>
#include <QTimer>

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

void TfmMain::Timer1Timer()
{
    // Never over an open question or dialog, its own included: it comes back at the next tick
    // or return to the program.
    if (!mFileReload->isEnabled() || QuestionInFlight())
        return;
    // A file that is not whole by its own format may be one the emulator is still writing.
    if (!Document.isRewrittenAndWhole())
        return;

    Timer1->stop();
    const MessageBox::Answer answer = MessageBox::show(
        this, MessageBox::Kind::Information,
        "This Save-State file has changed since it was last loaded.  It is possible that the data on these "
        "screens may no longer be current.  Do you wish to load the new data?",
        MessageBox::Buttons::YesNo);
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
