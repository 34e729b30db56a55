// The open document: opening a save state (File > Open, a recent file, the command line, a
// drop), Reload, Save and Save As, the question before unsaved edits would be lost, and the
// window caption that names the file. The document does the work; this is where its outcomes
// become questions and messages.

#include "app/MainWindow.h"

#include "app/FileWatch.h"
#include "app/RecentFiles.h"
#include "dialogs/dlRunningGame.h"
#include "document/DocumentMessages.h"
#include "live/RunningGame.h"
#include "pages/PartyPage.h"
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

namespace {

const QString ProgramCaption = QStringLiteral("Quernwick");

// The window's answers to what a save asks, with the questions it shows.
class WindowSaveQuestions : public SaveQuestions {
public:
    explicit WindowSaveQuestions(QWidget *window) : window_(window) {}

    bool overwriteChangedFile() override
    {
        return MessageBox::show(window_, MessageBox::Kind::Warning,
                                "The Save-State has changed from outside the program.  If you save now, you might "
                                "lose progress in the game.  Do you want to Overwrite the Save-State?",
                                MessageBox::Buttons::YesNo)
               == MessageBox::Answer::Yes;
    }
    bool saveWithoutBackup(const QString &reason) override
    {
        return MessageBox::show(window_, MessageBox::Kind::Warning,
                                "Quernwick couldn't keep a copy of the save state before overwriting it:\n" + reason
                                    + "\n\nSave without a backup?",
                                MessageBox::Buttons::YesNo)
               == MessageBox::Answer::Yes;
    }

private:
    QWidget *window_;
};

QString FileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// A message about a file, with the file it is about.
QString AboutFile(const QString &message, const QString &path)
{
    return message + QStringLiteral("\n\n") + QDir::toNativeSeparators(path);
}

}  // namespace

void TfmMain::ConnectCommands()
{
    connect(mFileOpen, &QAction::triggered, this, &TfmMain::mFileOpenClick);
    connect(mFileOpenRunningGame, &QAction::triggered, this, &TfmMain::openRunningGame);
    connect(mFileReload, &QAction::triggered, this, &TfmMain::reload);
    connect(mFileSave, &QAction::triggered, this, &TfmMain::save);
    connect(mFileSaveAs, &QAction::triggered, this, &TfmMain::saveAs);
    connect(Recent, &RecentFiles::chosen, this, &TfmMain::openFile);
    connect(mGoodiesApply, &QAction::triggered, this, &TfmMain::ApplyGoodiesClick);
    connect(mOptionsSettings, &QAction::triggered, this, &TfmMain::mOptionsSettingsClick);
    connect(mOptionsBackups, &QAction::triggered, this, &TfmMain::mOptionsBackupsClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfmMain::PageControl1Change);
    connect(Watch, &FileWatch::reloadWanted, this, &TfmMain::reload);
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
    // A running game is saved into itself, and a slot of the game's save into its file.
    mFileSaveAs->setEnabled(enabled && Document.abilities().takesSaveAs);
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
    if (!DefaultPath.isEmpty() && OpenDialog1.initialDir.isEmpty())
        OpenDialog1.initialDir = DefaultPath;
    if (OpenDialog1.execute(this))
        openFile(OpenDialog1.fileName);
}

void TfmMain::openFile(const QString &path)
{
    if (Document.isBusy() || !MaySetDocumentAside())
        return;
    // The path goes into the recent files, so it must not depend on the starting folder,
    // and is in the platform's own form, as the open dialog gives it.
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const LoadOutcome loaded = ReadDocument([this, &file] { return Document.open(file); });
    if (loaded.result != LoadOutcome::Result::Loaded) {
        ShowLoadFailure(loaded, file, false);
        return;
    }
    ShowLoadedDocument(false);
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
    RunningGameAddress = address.toString();
    RememberRunningGameAddress();
    ShowLoadedDocument(false);
}

void TfmMain::reload()
{
    if (!Document.isOpen() || Document.isBusy() || !MaySetDocumentAside())
        return;
    SetCaption(ProgramCaption + " - Reloading " + Document.title() + "[*]");
    const LoadOutcome loaded = ReadDocument([this] { return Document.reload(); });
    if (loaded.result != LoadOutcome::Result::Loaded) {
        // The document stays as it was; the caption says Reloading until the next reading.
        ShowLoadFailure(loaded, Document.subject(), true);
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

void TfmMain::ShowLoadFailure(const LoadOutcome &loaded, const QString &subject, bool reloading)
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
            MessageBox::show(this, MessageBox::Kind::Warning,
                             AboutFile(saysWhy ? "Couldn't Reload.  " + loaded.message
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
        sBar->showMessage("Unusable save-state selected!  Try a different one.");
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
    WindowSaveQuestions questions(this);
    const std::size_t edits = Document.edits().size();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SaveOutcome saved = Document.save(questions, PartyWrites::AsTheWindowSaves);
    QApplication::restoreOverrideCursor();
    if (saved.result == SaveOutcome::Result::WriteFailed
        && Document.abilities().outsideChanges == OutsideChanges::GameRunsOn) {
        // What went in and what did not, said about the running game.
        MessageBox::show(this, MessageBox::Kind::Error,
                         AboutFile(saved.detail + (Document.edits().size() == edits
                                                       ? QStringLiteral("  The edits stay in the window.")
                                                       : QStringLiteral("  The edits not written stay in the window.")),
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
    if (!DefaultPath.isEmpty() && SaveDialog1.initialDir.isEmpty())
        SaveDialog1.initialDir = DefaultPath;
    if (!SaveDialog1.execute(this))
        return false;
    WindowSaveQuestions questions(this);
    const SaveOutcome saved = Document.saveAs(SaveDialog1.fileName, questions, PartyWrites::AsTheWindowSaves);
    // The document now lives in the chosen file: the caption names it.
    if (saved.result == SaveOutcome::Result::Saved)
        SetCaption(ProgramCaption + " - " + FileNameOf(Document.path()) + "[*]");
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
