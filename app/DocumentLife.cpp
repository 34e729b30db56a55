// The open document: loading a save state (Open, Reload, a recent file, the command line),
// the test that makes it usable, Save and Save As, and the window caption that names it.

#include "app/MainWindow.h"

#include "game/FieldAccess.h"
#include "state/ZSTproc.h"
#include "support/Controls.h"
#include "support/Dialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>
#include <new>

namespace {

const QString ProgramCaption = QStringLiteral("Quernwick");

// The whole file in a buffer of exactly its length; none unless every byte was read.
std::optional<StateBuffer> ReadWholeStateFile(const QString &path)
{
    const std::int32_t size = StateFileSize(path);
    if (size < 0)
        return std::nullopt;
    std::optional<StateBuffer> buffer;
    try {
        buffer.emplace(size);
    } catch (const std::bad_alloc &) {
        // A file far larger than any save state: as unreadable as a locked one.
        return std::nullopt;
    }
    if (!LoadStateFile(path, *buffer))
        return std::nullopt;
    return buffer;
}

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
    const std::optional<std::filesystem::file_time_type> fileTime = FileAge(StateFilePath);
    std::optional<StateBuffer> loaded = ReadWholeStateFile(StateFilePath);
    if (!loaded) {
        if (reload) {
            // The document read before is still whole; it stays.
            MessageBox::show(this, MessageBox::Kind::Warning,
                             "Couldn't Reload.  The file might be in use.  Try again later.",
                             MessageBox::Buttons::Ok);
        } else {
            ShowInfo("Couldn't load the file!  The file might be in use.  Try again later.");
            CloseDocument();
        }
        return;
    }
    Buffer = std::move(loaded);

    if (!CheckParty()) {
        CloseDocument();
        SetCaption(ProgramCaption);
        ClearControls(PageControl1);
        sBar->showMessage("Unusable save-state selected!  Try a different one.");
        MessageBox::show(this, MessageBox::Kind::Warning,
                         "This SaveState either isn't from Secret of Mana or it was taken outside of actual "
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

void TfmMain::OpenFromCommandLine(const QString &path)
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
        StateFilePath = SaveDialog1.fileName;
    }
    const std::optional<std::filesystem::file_time_type> fileTime = FileAge(StateFilePath);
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
    if (!SaveStateFile(StateFilePath, *Buffer, Buffer->length())) {
        MessageBox::show(this, MessageBox::Kind::Error, "Couldn't Save the file.  It might be in use.  Try again later.",
                         MessageBox::Buttons::Ok);
        return;
    }
    StateFileTime = FileAge(StateFilePath);
}
