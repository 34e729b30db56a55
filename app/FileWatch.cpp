#include "app/FileWatch.h"

#include "app/ChangedOutsideQuestions.h"
#include "document/SaveStateDocument.h"
#include "state/StateFormat.h"
#include "support/Dialogs.h"

#include <QGuiApplication>
#include <QWidget>
#include <QTimer>

FileWatch::FileWatch(SaveStateDocument &document, QWidget *window, std::function<bool()> mayAsk)
    : QObject(window), document_(document), window_(window), mayAsk_(std::move(mayAsk)), Timer1(new QTimer(this))
{
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(120000);
    connect(Timer1, &QTimer::timeout, this, &FileWatch::check);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            activated();
        else
            deactivated();
    });
    // The first activation starts the timer if the program does not start active.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        Timer1->start();
}

void FileWatch::check()
{
    // Never over an open question or dialog, its own included: it comes back at the next tick
    // or return to the program.
    if (!mayAsk_())
        return;
    if (document_.abilities().outsideChanges == OutsideChanges::GameRunsOn) {
        checkRunningGame();
        return;
    }
    // A file that is not whole by its own format may be one the emulator is still writing.
    if (!document_.isRewrittenAndWhole())
        return;
    const std::optional<FileTime> time = FileAge(document_.path());
    if (!time || (declined_ && declined_->path == document_.path() && *time <= declined_->time))
        return;

    Timer1->stop();
    // With edits: one question about both, the edits kept unless chosen otherwise.
    const bool gameSave = document_.state().format.family == StateFamily::GameSave;
    const bool edited = document_.isModified();
    const bool reload =
        edited ? ReloadLosingEdits(window_, gameSave ? ChangedFile::GameSave : ChangedFile::SaveState)
               : MessageBox::show(window_, MessageBox::Kind::Information,
                                  QStringLiteral("This %1 has changed since it was last loaded.  It is possible that "
                                                 "the data on these screens may no longer be current.  Do you wish "
                                                 "to load the new data?")
                                      .arg(gameSave ? "save file of the game" : "Save-State file"),
                                  MessageBox::Buttons::YesNo)
                     == MessageBox::Answer::Yes;
    // The user may have left the program while the question was open.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        Timer1->start();
    if (reload) {
        declined_.reset();
        if (edited)
            emit reloadLosingEditsWanted();
        else
            emit reloadWanted();
    } else {
        // Closing the box makes the program inactive and active again; No, or Keep, means no
        // until the file is written anew.
        declined_ = Declined{document_.path(), *time};
    }
}

void FileWatch::checkRunningGame()
{
    QString problem;
    const std::optional<PartyModel> now = document_.runningParty(&problem);
    if (!now) {
        // Said once; the edits stay in the window.
        if (!lostTold_)
            emit told(problem);
        lostTold_ = true;
        return;
    }
    lostTold_ = false;
    if (*now == document_.savedParty() || (declinedParty_ && *now == *declinedParty_))
        return;
    declinedParty_.reset();
    Timer1->stop();
    emit reloadWanted();
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        Timer1->start();
    // The edits were kept: no question again until the game changes again.
    if (document_.isModified())
        declinedParty_ = now;
}

void FileWatch::activated()
{
    Timer1->start();
    check();
}

void FileWatch::deactivated()
{
    Timer1->stop();
}
