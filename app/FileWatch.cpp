#include "app/FileWatch.h"

#include "app/ChangedOutsideQuestions.h"
#include "document/SaveStateDocument.h"
#include "game/PartyModel.h"
#include "support/Dialogs.h"

#include <QGuiApplication>
#include <QStringList>
#include <QWidget>
#include <QTimer>

FileWatch::FileWatch(SaveStateDocument &document, QWidget *window, std::function<bool()> mayAsk)
    : QObject(window), document_(document), window_(window), mayAsk_(std::move(mayAsk)), Timer1(new QTimer(this)),
      gameTimer_(new QTimer(this))
{
    // A running game changes as it is played: the window follows it every second.
    gameTimer_->setInterval(1000);
    connect(gameTimer_, &QTimer::timeout, this, [this] {
        if (showsRunningGame() && mayAsk_())
            followRunningGame(false);
    });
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
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        Timer1->start();
        gameTimer_->start();
    }
}

bool FileWatch::showsRunningGame() const
{
    return document_.isOpen() && document_.abilities().outsideChanges == OutsideChanges::GameRunsOn;
}

void FileWatch::check()
{
    // Never over an open question or dialog, its own included: it comes back at the next tick
    // or return to the program.
    if (!mayAsk_())
        return;
    if (showsRunningGame()) {
        followRunningGame(true);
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
    const ChangedFile file = ChangedFileOf(document_);
    const bool edited = document_.isModified();
    const bool reload =
        edited ? ReloadLosingEdits(window_, file)
               : MessageBox::show(window_, MessageBox::Kind::Information,
                                  QStringLiteral("This %1 has changed since it was last loaded.  It is possible that "
                                                 "the data on these screens may no longer be current.  Do you wish "
                                                 "to load the new data?")
                                      .arg(file == ChangedFile::GameSave ? "save file of the game" : "Save-State file"),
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

void FileWatch::followRunningGame(bool comingBack)
{
    QString problem;
    std::optional<StateBuffer> now = document_.runningGame(&problem);
    if (!now) {
        // Said once; the values shown stay.
        if (!lostTold_)
            emit told(problem);
        lostTold_ = true;
        return;
    }
    if (lostTold_)
        emit told(QString());
    lostTold_ = false;
    if (PartyModel::Read(*now) == document_.savedParty())
        return;
    if (comingBack && document_.isModified()) {
        QStringList edited;
        for (const ValueEdit &edit : document_.edits())
            edited << edit.value->name;
        gameTimer_->stop();
        const MessageBox::Answer answer = MessageBox::show(
            window_, MessageBox::Kind::Information,
            QStringLiteral("The running game has changed since Quernwick last read it.\n\n"
                           "Save writes your changes not saved (%1) into the game as it is now.  "
                           "Discard reads the game again: the window shows the game's values and your changes are lost.  "
                           "Cancel keeps your changes; the other values show the game's.")
                .arg(edited.join(QStringLiteral(", "))),
            MessageBox::Buttons::SaveDiscardCancel);
        if (QGuiApplication::applicationState() == Qt::ApplicationActive)
            gameTimer_->start();
        if (answer == MessageBox::Answer::Save) {
            emit saveWanted();
            return;
        }
        if (answer == MessageBox::Answer::Discard) {
            emit discardWanted();
            return;
        }
    }
    document_.followRunningGame(std::move(*now));
}

void FileWatch::activated()
{
    Timer1->start();
    gameTimer_->start();
    check();
}

void FileWatch::deactivated()
{
    Timer1->stop();
    gameTimer_->stop();
}
