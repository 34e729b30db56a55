// The open document: loading a save state (Open, Reload, a recent file, the command line),
// the test that makes it usable, Save and Save As, and the window caption that names it.

#include "app/MainWindow.h"

#include "game/FieldAccess.h"
#include "state/StateFile.h"
#include "support/Controls.h"
#include "support/Dialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>

namespace {

const QString ProgramCaption = QStringLiteral("Quernwick");

}  // namespace

void TfmMain::ConnectDocumentCommands()
{
    // The File menu's title is no command; it reaches the load routine, which ignores it.
    for (QAction *item : {mFile->menuAction(), mFileOpen, mFileReload})
        connect(item, &QAction::triggered, this, [this, item] { mFileOpenClick(item); });
    for (QAction *item : mFileMRU)
        connect(item, &QAction::triggered, this, [this, item] { MRUclick(item); });
    for (QAction *item : {mFileSave, mFileSaveAs})
        connect(item, &QAction::triggered, this, [this, item] { SaveFile(item); });
}

bool TfmMain::CheckParty()
{
    const auto present = [this](int character) { return Buffer && IsCharacterPresent(*Buffer, character); };
    BoyPresent = present(0);
    GirlPresent = present(1);
    SpritePresent = present(2);
    return BoyPresent;
}

void TfmMain::SetCaption(const QString &caption)
{
    // The window's title only: the platform appends an application display name, once one
    // is set, to the title of every window that does not end with it, dialogs included.
    setWindowTitle(caption);
}

void TfmMain::EnableDocumentCommands(bool enabled)
{
    mFileSave->setEnabled(enabled);
    mFileSaveAs->setEnabled(enabled);
    mFileReload->setEnabled(enabled);
    mGoodies->menuAction()->setEnabled(enabled);
}

void TfmMain::CloseDocument()
{
    Buffer.reset();
    PageControl1->setEnabled(false);
    EnableDocumentCommands(false);
}

void TfmMain::mFileOpenClick(QObject *Sender)
{
    const bool open = Sender == mFileOpen;
    const bool reload = Sender == mFileReload;
    const bool recent = std::find(mFileMRU.begin(), mFileMRU.end(), Sender) != mFileMRU.end();
    if (!open && !reload && !recent)
        return;

    if (open) {
        if (!DefaultPath.isEmpty() && OpenDialog1.initialDir.isEmpty())
            OpenDialog1.initialDir = DefaultPath;
        if (!OpenDialog1.execute(this))
            return;
    }
    if (reload)
        SetCaption(ProgramCaption + " - Reloading " + QFileInfo(OpenDialog1.fileName).fileName());
    StateFilePath = OpenDialog1.fileName;

    // Taken before the read, so that a rewrite during or just after it shows as a later
    // time and Save and the watch still notice it.
    const std::optional<FileTime> fileTime = FileAge(StateFilePath);
    StateReading loaded = ReadSaveState(StateFilePath);
    if (!loaded.state && loaded.problem.kind != StateProblem::Kind::Unsupported) {
        // An unreadable or damaged file: the document read before, if any, is still whole.
        const bool damaged = loaded.problem.kind == StateProblem::Kind::Damaged;
        if (reload) {
            MessageBox::show(this, MessageBox::Kind::Warning,
                             damaged ? "Couldn't Reload.  " + loaded.problem.message
                                     : "Couldn't Reload.  The file might be in use.  Try again later.",
                             MessageBox::Buttons::Ok);
        } else {
            if (damaged)
                MessageBox::show(this, MessageBox::Kind::Warning, loaded.problem.message, MessageBox::Buttons::Ok);
            else
                ShowInfo("Couldn't load the file!  The file might be in use.  Try again later.");
            CloseDocument();
        }
        return;
    }
    // Another emulator's state is as unusable as a state without the game in it.
    const bool otherEmulators = !loaded.state;
    Buffer = std::move(loaded.state);
    if (!CheckParty()) {
        CloseDocument();
        SetCaption(ProgramCaption);
        ClearControls(PageControl1);
        sBar->showMessage("Unusable save-state selected!  Try a different one.");
        MessageBox::show(this, MessageBox::Kind::Warning,
                         otherEmulators
                             ? loaded.problem.message
                             : "This SaveState either isn't from Secret of Mana or it was taken outside of actual "
                               "game-play.  If it is from Secret of Mana, then probably it's too early in the quest.  "
                               "Play until the Boy's information is visible. (just after the "
                               "Boy-pulls-the-sword-from-the-stone scene)\n\nCan't Continue.",
                         MessageBox::Buttons::Ok);
        return;
    }

    PageControl1->setEnabled(true);
    ClearControls(PageControl1);
    SetCaption(ProgramCaption + " - " + QFileInfo(StateFilePath).fileName());
    if (!reload)
        PageControl1->setCurrentWidget(tsPartyInfo);
    LoadScreens();
    EnableDocumentCommands(true);
    AddRecentFile(StateFilePath);
    StateFileTime = fileTime;
}

void TfmMain::MRUclick(QObject *Sender)
{
    const auto *item = qobject_cast<const QAction *>(Sender);
    const qsizetype entry = item ? item->data().toInt() : 0;
    if (entry < 1 || entry > MRUList.size())
        return;
    OpenDialog1.fileName = MRUList.at(entry - 1);
    mFileOpenClick(Sender);
}

void TfmMain::OpenNamedFile(const QString &path)
{
    // The path goes into the recent files, so it must not depend on the starting folder,
    // and is in the platform's own form, as the open dialog gives it.
    OpenDialog1.fileName = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    mFileOpenClick(mFileMRU.front());
}

void TfmMain::SaveFile(QObject *Sender)
{
    const bool saveAs = Sender == mFileSaveAs;
    if ((Sender != mFileSave && !saveAs) || !Buffer)
        return;
    // A number still being typed into a box counts as entered.
    CommitPendingEdit();
    // Before any question: a name the game would not take is the user's to mend first.
    if (!CheckNames())
        return;

    if (saveAs) {
        if (!DefaultPath.isEmpty() && SaveDialog1.initialDir.isEmpty())
            SaveDialog1.initialDir = DefaultPath;
        if (!SaveDialog1.execute(this))
            return;
        // A state goes only where its own emulator will look for one of its kind.
        if (ReadSaveState(SaveDialog1.fileName).family != Buffer->format.family) {
            MessageBox::show(this, MessageBox::Kind::Error,
                             QString("Couldn't Save As: %1 is not a %2 save state.  Save As writes only into a save "
                                     "state of the same emulator as the open one.")
                                 .arg(QFileInfo(SaveDialog1.fileName).fileName(), FamilyName(Buffer->format.family)),
                             MessageBox::Buttons::Ok);
            return;
        }
        StateFilePath = SaveDialog1.fileName;
    }
    const std::optional<FileTime> fileTime = FileAge(StateFilePath);
    if (!saveAs && !fileTime) {
        MessageBox::show(this, MessageBox::Kind::Error, "Couldn't Save: The file no longer exists.",
                         MessageBox::Buttons::Ok);
        return;
    }
    // Any other time than the remembered one, earlier too, means someone else wrote the file.
    // Only a clear Yes overwrites it.
    if ((!fileTime || fileTime != StateFileTime)
        && MessageBox::show(this, MessageBox::Kind::Warning,
                            "The Save-State has changed from outside the program.  If you save now, you might "
                            "lose progress in the game.  Do you want to Overwrite the Save-State?",
                            MessageBox::Buttons::YesNo)
               != MessageBox::Answer::Yes)
        return;

    SaveScreens();
    // What is on disk is copied before it is first overwritten, so the player can go back.
    QString reason;
    if (!Backups.isCovered(StateFilePath) && !Backups.backUp(StateFilePath, &reason)
        && MessageBox::show(this, MessageBox::Kind::Warning,
                            "Quernwick couldn't keep a copy of the save state before overwriting it:\n" + reason
                                + "\n\nSave without a backup?",
                            MessageBox::Buttons::YesNo)
               != MessageBox::Answer::Yes)
        return;
    if (!WriteSaveState(StateFilePath, *Buffer, &reason)) {
        MessageBox::show(this, MessageBox::Kind::Error,
                         "Couldn't Save the file.  It might be in use.  Try again later."
                             + (reason.isEmpty() ? QString() : "\n" + reason),
                         MessageBox::Buttons::Ok);
        return;
    }
    Backups.noteWritten(StateFilePath);
    StateFileTime = FileAge(StateFilePath);
}
