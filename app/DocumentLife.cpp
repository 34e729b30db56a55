// The open document: loading a save state (Open, Reload, a recent file, the command line),
// Save and Save As, and the window caption that names it. The document does the work; this
// is where its outcomes become questions and messages.

#include "app/MainWindow.h"

#include "document/DocumentMessages.h"
#include "pages/PartyPage.h"
#include "support/Controls.h"
#include "support/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>

namespace {

const QString ProgramCaption = QStringLiteral("Quernwick");

// The window's answers to what a save asks, with the questions it shows.
class WindowSaveQuestions : public SaveQuestions {
public:
    WindowSaveQuestions(TfmMain &window) : window_(window) {}

    bool overwriteChangedFile() override
    {
        return MessageBox::show(&window_, MessageBox::Kind::Warning,
                                "The Save-State has changed from outside the program.  If you save now, you might "
                                "lose progress in the game.  Do you want to Overwrite the Save-State?",
                                MessageBox::Buttons::YesNo)
               == MessageBox::Answer::Yes;
    }
    void putEdits(StateBuffer &) override { window_.SaveScreens(); }
    bool saveWithoutBackup(const QString &reason) override
    {
        return MessageBox::show(&window_, MessageBox::Kind::Warning,
                                "Quernwick couldn't keep a copy of the save state before overwriting it:\n" + reason
                                    + "\n\nSave without a backup?",
                                MessageBox::Buttons::YesNo)
               == MessageBox::Answer::Yes;
    }

private:
    TfmMain &window_;
};

}  // namespace

void TfmMain::ConnectCommands()
{
    // The File menu's title is no command; it reaches the load routine, which ignores it.
    for (QAction *item : {mFile->menuAction(), mFileOpen, mFileReload})
        connect(item, &QAction::triggered, this, [this, item] { mFileOpenClick(item); });
    for (QAction *item : mFileMRU)
        connect(item, &QAction::triggered, this, [this, item] { MRUclick(item); });
    for (QAction *item : {mFileSave, mFileSaveAs})
        connect(item, &QAction::triggered, this, [this, item] { SaveFile(item); });
    connect(mFileMRUclear, &QAction::triggered, this, &TfmMain::mFileMRUclearClick);
    connect(mGoodiesApply, &QAction::triggered, this, &TfmMain::ApplyGoodiesClick);
    connect(mOptionsSettings, &QAction::triggered, this, &TfmMain::mOptionsSettingsClick);
    connect(mOptionsBackups, &QAction::triggered, this, &TfmMain::mOptionsBackupsClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfmMain::PageControl1Change);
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
    mFileSaveAs->setEnabled(enabled);
    mFileReload->setEnabled(enabled);
    mGoodies->menuAction()->setEnabled(enabled);
}

void TfmMain::CloseDocument()
{
    PageControl1->setEnabled(false);
    EnableDocumentCommands(false);
}

void TfmMain::mFileOpenClick(QObject *Sender)
{
    const bool open = Sender == mFileOpen;
    const bool reload = Sender == mFileReload;
    const bool recent = std::find(mFileMRU.begin(), mFileMRU.end(), Sender) != mFileMRU.end();
    if ((!open && !reload && !recent) || Document.isBusy())
        return;

    if (open) {
        if (!DefaultPath.isEmpty() && OpenDialog1.initialDir.isEmpty())
            OpenDialog1.initialDir = DefaultPath;
        if (!OpenDialog1.execute(this))
            return;
    }
    if (reload)
        SetCaption(ProgramCaption + " - Reloading " + QFileInfo(Document.path()).fileName());

    using Result = LoadOutcome::Result;
    const LoadOutcome loaded = reload ? Document.reload() : Document.open(OpenDialog1.fileName);
    switch (loaded.result) {
    case Result::Busy:
        return;
    case Result::Unreadable:
    case Result::Damaged:
        // The document read before, if any, is still whole; a reload keeps it.
        if (reload) {
            MessageBox::show(this, MessageBox::Kind::Warning,
                             loaded.result == Result::Damaged
                                 ? "Couldn't Reload.  " + loaded.message
                                 : "Couldn't Reload.  The file might be in use.  Try again later.",
                             MessageBox::Buttons::Ok);
        } else {
            if (loaded.result == Result::Damaged)
                MessageBox::show(this, MessageBox::Kind::Warning, loaded.message, MessageBox::Buttons::Ok);
            else
                ShowInfo(DocumentMessages::LoadFailed());
            CloseDocument();
        }
        return;
    case Result::Unsupported:
    case Result::Unusable:
        // Another emulator's state is as unusable as a state without the game in it.
        CloseDocument();
        SetCaption(ProgramCaption);
        ClearControls(PageControl1);
        PagesBlanked = true;
        sBar->showMessage("Unusable save-state selected!  Try a different one.");
        MessageBox::show(this, MessageBox::Kind::Warning,
                         loaded.result == Result::Unsupported ? loaded.message : DocumentMessages::Unusable("\n"),
                         MessageBox::Buttons::Ok);
        return;
    case Result::Loaded:
        break;
    }

    PageControl1->setEnabled(true);
    ClearControls(PageControl1);
    PagesBlanked = true;
    SetCaption(ProgramCaption + " - " + QFileInfo(Document.path()).fileName());
    if (!reload)
        PageControl1->setCurrentWidget(tsPartyInfo);
    LoadScreens();
    EnableDocumentCommands(true);
    AddRecentFile(Document.path());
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
    if ((Sender != mFileSave && !saveAs) || !Document.isOpen() || Document.isBusy())
        return;
    // A number still being typed into a box counts as entered.
    CommitPendingEdit();
    // Before any question: a name the game would not take is the user's to mend first.
    if (!CheckNames())
        return;

    WindowSaveQuestions questions(*this);
    SaveOutcome saved;
    if (saveAs) {
        if (!DefaultPath.isEmpty() && SaveDialog1.initialDir.isEmpty())
            SaveDialog1.initialDir = DefaultPath;
        if (!SaveDialog1.execute(this))
            return;
        saved = Document.saveAs(SaveDialog1.fileName, questions);
    } else {
        saved = Document.save(questions);
    }

    using Result = SaveOutcome::Result;
    switch (saved.result) {
    case Result::Saved:
        // The document now lives in the chosen file: the caption names it.
        if (saveAs)
            SetCaption(ProgramCaption + " - " + QFileInfo(Document.path()).fileName());
        break;
    case Result::Declined:
    case Result::Busy:
        break;
    case Result::Vanished:
        MessageBox::show(this, MessageBox::Kind::Error, DocumentMessages::FileGone(), MessageBox::Buttons::Ok);
        break;
    case Result::OtherFamily:
        MessageBox::show(this, MessageBox::Kind::Error,
                         QString("Couldn't Save As: %1 is not a %2 save state.  Save As writes only into a save "
                                 "state of the same emulator as the open one.")
                             .arg(QFileInfo(SaveDialog1.fileName).fileName(),
                                  FamilyName(Document.state().format.family)),
                         MessageBox::Buttons::Ok);
        break;
    case Result::WriteFailed:
        MessageBox::show(this, MessageBox::Kind::Error, DocumentMessages::WriteFailed(saved.detail, "\n"),
                         MessageBox::Buttons::Ok);
        break;
    }
}
