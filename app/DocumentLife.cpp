// The open document: opening a save state or a slot of the game's battery save (File > Open, a
// recent file, the command line, a drop; File > Other Slot), Reload, Save, Save As and Save Party
// Into Game Save, the question before unsaved edits would be lost, and the window caption that
// names the file. The document does the work; this is where its outcomes become questions and
// messages.

#include "app/MainWindow.h"

#include "app/ChangedOutsideQuestions.h"
#include "app/FileWatch.h"
#include "app/RecentFiles.h"
#include "dialogs/dlGameSaveSlot.h"
#include "dialogs/dlRunningGame.h"
#include "document/DocumentMessages.h"
#include "document/GameSaveSlots.h"
#include "live/RunningGame.h"
#include "pages/PartyPage.h"
#include "state/FileNames.h"
#include "state/GameSave.h"
#include "support/CommandLine.h"
#include "support/Controls.h"
#include "support/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QUndoStack>

#include <filesystem>
#include <system_error>

namespace {

const QString ProgramCaption = QStringLiteral("Quernwick");

// The window's answers to what a save asks, with the questions it shows. A save of the
// document's own file with edits in it asks first whether to keep them or read the file again.
class WindowSaveQuestions : public SaveQuestions {
public:
    WindowSaveQuestions(QWidget *window, ChangedFile into, bool mayReload)
        : window_(window), into_(into), mayReload_(mayReload)
    {
    }

    bool overwriteChangedFile() override
    {
        if (mayReload_ && ReloadLosingEdits(window_, into_)) {
            reloadChosen_ = true;
            return false;
        }
        return OverwriteChangedFile(window_, into_);
    }
    bool saveWithoutBackup(const QString &reason) override
    {
        return MessageBox::show(window_, MessageBox::Kind::Warning,
                                QStringLiteral("Quernwick couldn't keep a copy of the %1 before overwriting it:\n")
                                        .arg(into_ == ChangedFile::GameSave ? "game's save" : "save state")
                                    + reason + "\n\nSave without a backup?",
                                MessageBox::Buttons::YesNo)
               == MessageBox::Answer::Yes;
    }
    // The user chose to read the file again, losing the edits: nothing was written.
    bool reloadChosen() const { return reloadChosen_; }

private:
    QWidget *window_;
    ChangedFile into_;
    bool mayReload_;
    bool reloadChosen_ = false;
};

QString FileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// A message about a file, with the file it is about: a byte of its name that is no UTF-8 as \xFF.
QString AboutFile(const QString &message, const QString &path)
{
    return message + QStringLiteral("\n\n") + ReadablePath(QDir::toNativeSeparators(path));
}

// The path whole and in the platform's form, every byte of a name from the command line kept,
// those of the current folder's name too.
QString WholePath(const QString &path)
{
    if (!QDir::isRelativePath(path))
        return QDir::toNativeSeparators(QDir::cleanPath(path));
#ifdef Q_OS_UNIX
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    const QString folder = error ? QDir::currentPath() : PathFromBytes(current.native());
#else
    const QString folder = QDir::currentPath();
#endif
    return QDir::toNativeSeparators(QDir::cleanPath(folder + u'/' + path));
}

}  // namespace

void TfmMain::ConnectCommands()
{
    connect(mFileOpen, &QAction::triggered, this, &TfmMain::mFileOpenClick);
    connect(mFileOpenRunningGame, &QAction::triggered, this, &TfmMain::openRunningGame);
    connect(mFileOtherSlot, &QAction::triggered, this, &TfmMain::openOtherSlot);
    connect(mFileSaveIntoGameSave, &QAction::triggered, this, &TfmMain::saveIntoGameSave);
    connect(mFileReload, &QAction::triggered, this, &TfmMain::reload);
    connect(mFileSave, &QAction::triggered, this, &TfmMain::save);
    connect(mFileSaveAs, &QAction::triggered, this, &TfmMain::saveAs);
    connect(Recent, &RecentFiles::chosen, this, [this](const QString &path) { OpenFile(path, true); });
    connect(mGoodiesApply, &QAction::triggered, this, &TfmMain::ApplyGoodiesClick);
    connect(mOptionsSettings, &QAction::triggered, this, &TfmMain::mOptionsSettingsClick);
    connect(mOptionsBackups, &QAction::triggered, this, &TfmMain::mOptionsBackupsClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfmMain::PageControl1Change);
    connect(Watch, &FileWatch::reloadWanted, this, &TfmMain::reload);
    connect(Watch, &FileWatch::reloadLosingEditsWanted, this, &TfmMain::reloadLosingEdits);
    connect(Watch, &FileWatch::saveWanted, this, &TfmMain::save);
    connect(Watch, &FileWatch::discardWanted, this, [this] {
        // The user chose to lose the edits: read the running game again without asking.
        if (Document.isBusy() || ReadDocument([this] { return Document.reload(); }).result != LoadOutcome::Result::Loaded)
            return;
        ShowLoadedDocument(true);
    });
    connect(Watch, &FileWatch::told, sBar, [this](const QString &what) { sBar->showMessage(what); });
    connect(&Document, &SaveStateDocument::partyChanged, this, &TfmMain::RefreshScreens);
    connect(&Document, &SaveStateDocument::modifiedChanged, this, &QWidget::setWindowModified);
}

const QStringList &TfmMain::MRUList() const
{
    return Recent->list();
}

void TfmMain::AddRecentFile(const QString &path)
{
    Recent->add(path);
}

void TfmMain::Timer1Timer()
{
    Watch->check();
}

void TfmMain::AppActivate()
{
    Watch->activated();
}

void TfmMain::AppDeActivate()
{
    Watch->deactivated();
}

void TfmMain::setBackupFolder(const QString &folder)
{
    Document.backups().setFolder(folder);
}

bool TfmMain::QuestionInFlight() const
{
    // Every box and dialog the window shows is modal, and so is every file dialog; a popup
    // menu runs a loop of its own too.
    return Document.isBusy() || QApplication::activeModalWidget() || QApplication::activePopupWidget();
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
    // A running game is saved into itself.
    mFileSaveAs->setEnabled(enabled && Document.abilities().takesSaveAs);
    mFileOtherSlot->setEnabled(enabled && OpenSlot.has_value());
    // A slot's party is in a game save already.
    mFileSaveIntoGameSave->setEnabled(enabled && !OpenSlot);
    mFileReload->setEnabled(enabled);
    mGoodies->menuAction()->setEnabled(enabled);
}

bool TfmMain::MaySetDocumentAside()
{
    // A number or name still being typed counts as entered.
    CommitPendingEdit();
    if (!Document.isModified())
        return true;
    const MessageBox::Answer answer =
        MessageBox::show(this, MessageBox::Kind::Warning, QStringLiteral("Save changes to %1?").arg(Document.title()),
                         MessageBox::Buttons::SaveDiscardCancel);
    switch (answer) {
    case MessageBox::Answer::Save: return save();
    case MessageBox::Answer::Discard: return true;
    default: return false;
    }
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    if (Document.isBusy() || !MaySetDocumentAside())
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

void TfmMain::mFileOpenClick()
{
    if (Document.isBusy())
        return;
    if (ChooseFile(OpenDialog1))
        openFile(OpenDialog1.fileName);
}

bool TfmMain::ChooseFile(TFileDialog &dialog)
{
    if (!DefaultPath.isEmpty() && dialog.initialDir.isEmpty())
        dialog.initialDir = DefaultPath;
    return dialog.execute(this);
}

void TfmMain::openFile(const QString &path)
{
    OpenFile(path, false);
}

void TfmMain::OpenFile(const QString &path, bool recent)
{
    if (Document.isBusy())
        return;
    // The path goes into the recent files, so it must not depend on the starting folder,
    // and is in the platform's own form, as the open dialog gives it.
    const QString file = WholePath(path);
    // Said before edits are asked about: nothing would take their place.
    if (!FileExists(file)) {
        ShowMissingFile(file, recent ? path : QString());
        return;
    }
    if (!MaySetDocumentAside())
        return;
    // The game's battery save is told by its content, whatever its name, and the chooser reads
    // its slots.
    if (HasGameSaveForm(file)) {
        OpenGameSave(file, std::nullopt);
        return;
    }
    const LoadOutcome loaded = ReadDocument([this, &file] { return Document.open(file); });
    if (loaded.result != LoadOutcome::Result::Loaded) {
        ShowLoadFailure(loaded, file, false);
        return;
    }
    OpenSlot.reset();
    ShowLoadedDocument(false);
}

void TfmMain::openOtherSlot()
{
    if (!OpenSlot || Document.isBusy() || !MaySetDocumentAside())
        return;
    OpenGameSave(Document.path(), OpenSlot);
}

void TfmMain::OpenGameSave(const QString &path, std::optional<int> chosen)
{
    const GameSaveFile save = ReadGameSaveFile(path);
    if (save.problem) {
        // Said as for a save state: the system does not say why a file can't be read whole.
        const bool unreadable = save.problem->kind == StateProblem::Kind::Unreadable;
        ShowLoadFailure({unreadable ? LoadOutcome::Result::Unreadable : LoadOutcome::Result::Unsupported,
                         unreadable ? QString() : save.problem->message},
                        path, false, true);
        return;
    }
    TdlgGameSaveSlot chooser(SummariseGameSave(save.bytes), FileNameOf(path), TdlgGameSaveSlot::Purpose::Edit, this);
    if (chosen)
        chooser.setSlot(*chosen);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const int slot = chooser.slot();
    const LoadOutcome loaded = ReadDocument([this, &path, slot] { return Document.openSlot(path, slot); });
    if (loaded.result != LoadOutcome::Result::Loaded) {
        ShowLoadFailure(loaded, path, false, true);
        return;
    }
    OpenSlot = slot;
    ShowLoadedDocument(false);
}

void TfmMain::ShowMissingFile(const QString &file, const QString &recentEntry)
{
    const QString missing = AboutFile(QStringLiteral("Couldn't open the file: %1.").arg(MissingFileReason()), file);
    if (recentEntry.isEmpty()) {
        MessageBox::show(this, MessageBox::Kind::Warning, missing, MessageBox::Buttons::Ok);
        return;
    }
    // The file may be back later, on a drive not yet mounted: the entry stays unless asked.
    if (MessageBox::show(this, MessageBox::Kind::Warning,
                         missing + QStringLiteral("\n\nRemove it from the recent files?"),
                         MessageBox::Buttons::YesNoDefaultNo)
        == MessageBox::Answer::Yes)
        Recent->remove(recentEntry);
}

void TfmMain::openRunningGame()
{
    if (Document.isBusy())
        return;
    TdlgRunningGame dialog(ParseRetroArchAddress(RunningGameAddress).value_or(RetroArchAddress()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const RetroArchAddress address = dialog.address();
    if (!MaySetDocumentAside())
        return;
    const QString subject = RetroArchSubject(address);
    QString problem;
    if (!ParseRetroArchAddress(address.toString(), &problem)) {
        MessageBox::show(this, MessageBox::Kind::Warning, AboutFile(problem, subject), MessageBox::Buttons::Ok);
        return;
    }
    const LoadOutcome loaded = ReadDocument([this, &address] { return Document.openRunningGame(address); });
    if (loaded.result != LoadOutcome::Result::Loaded) {
        ShowLoadFailure(loaded, subject, false);
        return;
    }
    OpenSlot.reset();
    RunningGameAddress = address.toString();
    RememberRunningGameAddress();
    ShowLoadedDocument(false);
}

void TfmMain::reload()
{
    if (!Document.isOpen() || Document.isBusy() || !MaySetDocumentAside())
        return;
    reloadLosingEdits();
}

void TfmMain::reloadLosingEdits()
{
    if (!Document.isOpen() || Document.isBusy())
        return;
    SetCaption(ProgramCaption + " - Reloading " + Document.title() + "[*]");
    const LoadOutcome loaded = ReadDocument([this] { return Document.reload(); });
    if (loaded.result != LoadOutcome::Result::Loaded) {
        // The document stays as it was; the caption says Reloading until the next reading.
        ShowLoadFailure(loaded, Document.subject(), true, OpenSlot.has_value());
        return;
    }
    ShowLoadedDocument(true);
}

LoadOutcome TfmMain::ReadDocument(const std::function<LoadOutcome()> &read)
{
    // The pages are shown anew once the reading is done, not as it changes the party. A running
    // game is read over the network, which takes a moment, longer when nothing answers.
    ReadingDocument = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LoadOutcome loaded = read();
    QApplication::restoreOverrideCursor();
    ReadingDocument = false;
    return loaded;
}

void TfmMain::ShowLoadFailure(const LoadOutcome &loaded, const QString &subject, bool reloading, bool gameSave)
{
    using Result = LoadOutcome::Result;
    // A damaged file, or a running game that does not answer, says why.
    const bool saysWhy = !loaded.message.isEmpty();
    switch (loaded.result) {
    case Result::Busy:
    case Result::Loaded:
        return;
    case Result::Unreadable:
    case Result::Damaged:
        if (reloading) {
            const bool gone = !saysWhy && !Document.path().isEmpty() && !FileExists(Document.path());
            MessageBox::show(this, MessageBox::Kind::Warning,
                             AboutFile(saysWhy ? "Couldn't Reload.  " + loaded.message
                                       : gone  ? QStringLiteral("Couldn't Reload: %1.").arg(MissingFileReason())
                                               : "Couldn't Reload.  The file might be in use.  Try again later.",
                                       subject),
                             MessageBox::Buttons::Ok);
        } else if (saysWhy) {
            MessageBox::show(this, MessageBox::Kind::Warning, AboutFile(loaded.message, subject),
                             MessageBox::Buttons::Ok);
        } else {
            ShowInfo(AboutFile(DocumentMessages::LoadFailed(), subject));
        }
        return;
    case Result::Unsupported:
    case Result::Unusable:
        // Another emulator's state is as unusable as a state without the game in it. With no
        // document open the pages stay as they are shown without one: blank.
        if (!Document.isOpen()) {
            SetCaption(ProgramCaption);
            ClearControls(PageControl1);
            PagesBlanked = true;
        }
        sBar->showMessage(gameSave ? "No saved game to edit there!  Try a different one."
                                   : "Unusable save-state selected!  Try a different one.");
        MessageBox::show(this, MessageBox::Kind::Warning,
                         AboutFile(loaded.result == Result::Unsupported ? loaded.message
                                                                        : DocumentMessages::Unusable("\n"),
                                   subject),
                         MessageBox::Buttons::Ok);
        return;
    }
}

void TfmMain::ShowLoadedDocument(bool reloading)
{
    // What was edited before belongs to another reading.
    Edits->clear();
    PageControl1->setEnabled(true);
    ClearControls(PageControl1);
    PagesBlanked = true;
    SetCaption(ProgramCaption + " - " + Document.title() + "[*]");
    setWindowModified(false);
    if (!reloading)
        PageControl1->setCurrentWidget(tsPartyInfo);
    LoadScreens();
    EnableDocumentCommands(true);
    if (!Document.path().isEmpty())
        AddRecentFile(Document.path());
    ShowFormat();
    // A refusal told before is over.
    AppHint();
}

bool TfmMain::save()
{
    if (!Document.isOpen() || Document.isBusy())
        return false;
    CommitPendingEdit();
    // Before any question: a name the game would not take is the user's to mend first.
    if (!CheckNames())
        return false;
    // Once a session, before the first write into a running game.
    if (Document.abilities().outsideChanges == OutsideChanges::GameRunsOn && Document.isModified()) {
        if (const std::optional<QString> notice = HardcoreModeNoticeOnce())
            MessageBox::show(this, MessageBox::Kind::Information, *notice, MessageBox::Buttons::Ok);
    }
    WindowSaveQuestions questions(this, ChangedFileOf(Document),
                                  Document.isModified());
    const std::size_t edits = Document.edits().size();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SaveOutcome saved = Document.save(questions, PartyWrites::AsTheWindowSaves);
    QApplication::restoreOverrideCursor();
    if (questions.reloadChosen()) {
        reloadLosingEdits();
        return false;
    }
    if (saved.result == SaveOutcome::Result::WriteFailed
        && Document.abilities().outsideChanges == OutsideChanges::GameRunsOn) {
        // What went in and what did not, said about the running game.
        MessageBox::show(this, MessageBox::Kind::Error,
                         AboutFile(saved.detail
                                       + (Document.edits().empty()        ? QString()
                                          : Document.edits().size() == edits ? QStringLiteral("  The edits stay in the window.")
                                                                           : QStringLiteral("  The edits not written stay "
                                                                                            "in the window.")),
                                   Document.subject()),
                         MessageBox::Buttons::Ok);
        return false;
    }
    return FinishSave(saved, Document.subject());
}

bool TfmMain::saveAs()
{
    if (!Document.isOpen() || Document.isBusy())
        return false;
    CommitPendingEdit();
    if (!CheckNames())
        return false;
    if (!ChooseFile(SaveDialog1))
        return false;
    WindowSaveQuestions questions(this, ChangedFileOf(Document), false);
    const SaveOutcome saved = Document.saveAs(SaveDialog1.fileName, questions, PartyWrites::AsTheWindowSaves);
    // The document now lives in the chosen file: the caption names it, and the watch looks at it.
    if (saved.result == SaveOutcome::Result::Saved)
        SetCaption(ProgramCaption + " - " + Document.title() + "[*]");
    return FinishSave(saved, SaveDialog1.fileName);
}

bool TfmMain::FinishSave(const SaveOutcome &saved, const QString &target)
{
    using Result = SaveOutcome::Result;
    switch (saved.result) {
    case Result::Saved:
        // Into a running game that could not be resumed after: said beside the success.
        if (!saved.detail.isEmpty())
            ShowInfo(AboutFile(saved.detail, target));
        return true;
    case Result::ChangedBack:
        MessageBox::show(this, MessageBox::Kind::Warning, AboutFile(DocumentMessages::ChangedBack(saved.detail), target),
                         MessageBox::Buttons::Ok);
        return false;
    case Result::Declined:
    case Result::Busy:
        return false;
    case Result::Vanished:
        MessageBox::show(this, MessageBox::Kind::Error, AboutFile(DocumentMessages::FileGone(), target),
                         MessageBox::Buttons::Ok);
        return false;
    case Result::OtherKind:
        MessageBox::show(this, MessageBox::Kind::Error,
                         DocumentMessages::NotTheSameKind(FileNameOf(target), Document.state().format.describe(),
                                                          saved.detail, "\n"),
                         MessageBox::Buttons::Ok);
        return false;
    case Result::WriteFailed:
        MessageBox::show(this, MessageBox::Kind::Error,
                         AboutFile(DocumentMessages::WriteFailed(saved.detail, "\n"), target),
                         MessageBox::Buttons::Ok);
        return false;
    }
    return false;
}

bool TfmMain::saveIntoGameSave()
{
    if (!Document.isOpen() || Document.isBusy() || OpenSlot)
        return false;
    CommitPendingEdit();
    if (!CheckNames())
        return false;
    if (!ChooseFile(GameSaveDialog))
        return false;
    const QString target = GameSaveDialog.fileName;
    const auto refuse = [this, &target](const QString &why) {
        MessageBox::show(this, MessageBox::Kind::Error,
                         AboutFile(QStringLiteral("Couldn't save the party into this file.  %1").arg(why), target),
                         MessageBox::Buttons::Ok);
        return false;
    };

    // A missing file, or a battery never written, becomes a new save with every slot empty.
    std::vector<std::uint8_t> save(std::size_t(GameSaveSize), 0);
    if (QFileInfo::exists(target)) {
        const GameSaveFile file = ReadGameSaveFile(target);
        if (const std::optional<QString> why = DocumentMessages::NoGameSaveToWriteOver(file))
            return refuse(*why);
        if (!file.problem)
            save = file.bytes;
    }
    const GameSaveSummary summary = SummariseGameSave(save);
    TdlgGameSaveSlot chooser(summary, FileNameOf(target), TdlgGameSaveSlot::Purpose::SaveInto, this);
    if (chooser.exec() != QDialog::Accepted)
        return false;
    const int slot = chooser.slot();
    const SlotSummary &replaced = summary.perSlot[std::size_t(slot)];
    if (replaced.taken
        && MessageBox::show(this, MessageBox::Kind::Warning,
                            QStringLiteral("Slot %1 of %2 holds a saved game: %3.\n\nReplace it with this party?")
                                .arg(slot + 1)
                                .arg(FileNameOf(target), DescribeSlot(replaced)),
                            MessageBox::Buttons::YesNoDefaultNo)
               != MessageBox::Answer::Yes)
        return false;

    WindowSaveQuestions questions(this, ChangedFile::GameSave, false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SaveOutcome saved = Document.saveIntoGameSave(target, slot, questions, PartyWrites::AsTheWindowSaves);
    QApplication::restoreOverrideCursor();
    using Result = SaveOutcome::Result;
    switch (saved.result) {
    case Result::Saved:
        MessageBox::show(this, MessageBox::Kind::Information,
                         AboutFile(QStringLiteral("The party is saved in slot %1.").arg(slot + 1), target),
                         MessageBox::Buttons::Ok);
        return true;
    case Result::Declined:
    case Result::Busy:
        return false;
    case Result::OtherKind:
        return refuse(saved.detail);
    case Result::Vanished:
    case Result::ChangedBack:
    case Result::WriteFailed:
        break;
    }
    MessageBox::show(this, MessageBox::Kind::Error, AboutFile(DocumentMessages::WriteFailed(saved.detail, "\n"), target),
                     MessageBox::Buttons::Ok);
    return false;
}
