#pragma once
// TfmMain: the editor's single window with its menus, status bar and six pages. It holds one
// document (the open save state with its party) and the history of the edits made to it; it
// asks the questions and shows the messages.
//
// The class is defined over several files, one per concern: MainWindowShell.cpp (menus,
// status bar, page keys, start and end), Screens.cpp (the pages, Goodies, the skill dialog,
// the weapon repair), DocumentLife.cpp (open, reload, save, and the question before edits
// would be lost), FileDrop.cpp, SettingsGlue.cpp and BackupFolder.cpp. The recent files and the
// watch for the file being rewritten are classes of their own (RecentFiles, FileWatch), and so
// are the pages (pages/).

#include "document/SaveStateDocument.h"
#include "support/Dialogs.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>

class CharacterPage;
class EditorPage;
class EquipmentPage;
class FileWatch;
class PartyPage;
class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QStyle;
class QTabWidget;
class QUndoStack;
class RecentFiles;
class WeaponsPage;

class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    // Only the page in front is built with the window; the others when they are first shown,
    // when something needs their controls, or by BuildPages.
    explicit TfmMain(QWidget *parent = nullptr);
    ~TfmMain() override;

    // Builds every page not built yet, filled from the open document.
    void BuildPages();

    // The child control of that name, letter case ignored, its page built first; nullptr if
    // there is none.
    QWidget *findControl(const QString &name) const;

    // The open save state, its file and its party with the edits made since it was read.
    const SaveStateDocument &document() const { return Document; }
    // Where the copies of save states go before they are overwritten.
    void setBackupFolder(const QString &folder);

    // Takes the number or name still being typed into the focused box, as leaving it would.
    void CommitPendingEdit();

    // Recent files: at most four full paths, the most recently opened first.
    const QStringList &MRUList() const;
    // Puts a file just opened at the front of the list and of the File menu.
    void AddRecentFile(const QString &path);

    // Settings: the default folder for save states and whether the end of the run stores them;
    // where RetroArch was last reached ("HOST:PORT").
    QString DefaultPath;
    bool SaveSettingsOnExit = true;
    QString RunningGameAddress;

public slots:
    // File > Open without its dialog: a file named on the command line, dropped on the window
    // or chosen from the recent files. Asks first when edits would be lost. The game's battery
    // save, told by its content, opens the slot chosen in the slot chooser.
    void openFile(const QString &path);
    // File > Other Slot: another slot of the open game's save, through the chooser; asks first
    // when edits would be lost.
    void openOtherSlot();
    // File > Save Party Into Game Save: the party of the open save state or running game into
    // a slot of a battery save, existing or new, chosen in a save dialog and the chooser; asks
    // before it replaces a saved game. True when the save was written.
    bool saveIntoGameSave();
    // File > Open Running Game: the game RetroArch runs, as a document; asks first when edits
    // would be lost.
    void openRunningGame();
    // Reads the document's file, or the running game, again; asks first when edits would be lost.
    void reload();
    // Reads it again dropping the edits, which the user chose to lose.
    void reloadLosingEdits();
    // File > Save and File > Save As; true when the file was written.
    bool save();
    bool saveAs();
    // The watch for the file being rewritten from outside, and the program's activation.
    void Timer1Timer();
    void AppActivate();
    void AppDeActivate();

protected:
    // Sees every event of the application first: hints and page keys.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A save state dropped on the window opens as a recent file would.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Closing asks first when edits would be lost.
    void closeEvent(QCloseEvent *event) override;

private slots:
    void mFileOpenClick();
    void mFileExitClick();
    void mHelpAboutClick();
    void AppHint();
    void mOptionsSettingsClick();
    void mOptionsBackupsClick();

private:
    // Shell
    void FormCreate();
    void FormDestroy();
    void FormKeyDown(int key);
    void CreateMenus();
    void CreateStatusBar();
    void CreatePageControl();
    void ApplyShellStyle();
    // The shell's style and the window's font for every popup menu built so far.
    void StylePopupMenus();
    void FixClientSize();
    QAction *AddMenuItem(QMenu *menu, const char *name, const char *caption, const char *hint = "");
    QAction *AddSeparator(QMenu *menu, const char *name);
    QMenu *AddMenu(const char *name, const char *caption);
    bool BelongsToWindow(const QWidget *widget) const;
    void SetApplicationHint(const QString &hint);
    // The status bar's right-hand side names what the open document is.
    void ShowFormat();
    // Whether the status bar shows the hint whole.
    bool HintFits(const QString &hint) const;

    // Pages
    // Builds the page if it is not built yet, blanks it as the others were blanked, and shows
    // the open document's party on it.
    void BuildPage(EditorPage *page);
    std::array<EditorPage *, 6> Pages() const;
    // Every built page shows the document's party: after a reading, or after an edit.
    void LoadScreens();
    void RefreshScreens(PartyMove move = PartyMove::ByUser);
    // An edit of the party, made where the user made it; one step of Undo.
    void PushEdit(const QString &what, const PartyModel &after);
    // Sets the skill buttons of the character page brought to the front.
    void PageControl1Change();
    // The repair button and the six skill buttons of the character pages.
    void ButtonClick(QPushButton *sender);
    void RepairWeaponLevels();
    void ApplyGoodiesClick();
    // False, after a warning naming the box and with the focus in it, when the name of a
    // character in the party would no longer show them as present once stored.
    bool CheckNames();

    // Document life
    // Whether a question of the window is open or a document operation runs: the watch and a
    // drop then wait, so that nothing overtakes it.
    bool QuestionInFlight() const;
    // Whether the document may make way for another reading: no unsaved edits, or the user saved
    // or discarded them when asked.
    bool MaySetDocumentAside();
    // Reads the document (open or reload) with the pages left as they are until it is done.
    LoadOutcome ReadDocument(const std::function<LoadOutcome()> &read);
    // Shows the outcome of a reading that failed; the document open before stays.
    // subject: the file, or "RetroArch at HOST:PORT"; gameSave: the file is the game's battery save.
    void ShowLoadFailure(const LoadOutcome &loaded, const QString &subject, bool reloading, bool gameSave = false);
    // openFile, and a recent file (whose entry is offered for removal when its file is gone).
    void OpenFile(const QString &path, bool recent);
    // "no such file"; recentEntry: the recent files' entry that named it, if one did.
    void ShowMissingFile(const QString &file, const QString &recentEntry);
    // The document just read is shown: the caption, the pages, the commands.
    void ShowLoadedDocument(bool reloading);
    // Opens a slot of the game's battery save at path (absolute, native) chosen in the chooser,
    // which comes with the slot given chosen, or the one the game loaded last.
    void OpenGameSave(const QString &path, std::optional<int> chosen);
    // Runs the file dialog, which starts in the default folder until it has been elsewhere.
    bool ChooseFile(TFileDialog &dialog);
    bool FinishSave(const SaveOutcome &saved, const QString &target);
    void EnableDocumentCommands(bool enabled);
    void SetCaption(const QString &caption);
    void ConnectCommands();

    // Settings: read from the store at start (a store that cannot be read is reported), stored
    // at the end of the run when SaveSettingsOnExit is set.
    void LoadWindowSettings();
    void SaveWindowSettings();
    // Where RetroArch was reached, stored at once.
    void RememberRunningGameAddress();

    SaveStateDocument Document;
    // The edits made since the document was read, to take back and make again.
    QUndoStack *Edits = nullptr;
    RecentFiles *Recent = nullptr;
    FileWatch *Watch = nullptr;
    // Once the pages have been blanked, a page built later is blanked too.
    bool PagesBlanked = false;
    // While the document is being read.
    bool ReadingDocument = false;

    QMenuBar *MainMenu1 = nullptr;
    QMenu *mFile = nullptr;
    QAction *mFileOpen = nullptr;
    QAction *mFileOpenRunningGame = nullptr;
    QAction *mFileOtherSlot = nullptr;
    QAction *mFileReload = nullptr;
    QAction *mFileSave = nullptr;
    QAction *mFileSaveAs = nullptr;
    QAction *mFileSaveIntoGameSave = nullptr;
    QAction *mFileExit = nullptr;
    QMenu *mEdit = nullptr;
    QMenu *mGoodies = nullptr;
    QAction *mGoodiesHPmax = nullptr;
    QAction *mGoodiesMPmax = nullptr;
    QAction *mGoodiesStatus = nullptr;
    QAction *mGoodiesItems = nullptr;
    QAction *mGoodiesApply = nullptr;
    QMenu *mOptions = nullptr;
    QAction *mOptionsSettings = nullptr;
    QAction *mOptionsBackups = nullptr;
    QMenu *mHelp = nullptr;
    QAction *mHelpAbout = nullptr;

    QStatusBar *sBar = nullptr;
    QLabel *labFormat = nullptr;
    QTabWidget *PageControl1 = nullptr;
    PartyPage *tsPartyInfo = nullptr;
    EquipmentPage *tsArmor = nullptr;
    WeaponsPage *tsWeaponInfo = nullptr;
    std::array<CharacterPage *, CharacterCount> CharacterPages{};  // tsBoyInfo, tsGirlInfo, tsSpriteInfo

    TFileDialog OpenDialog1{TFileDialog::Mode::Open};
    TFileDialog SaveDialog1{TFileDialog::Mode::Save};
    // The battery save a party goes into: an existing one or a new file.
    TFileDialog GameSaveDialog{TFileDialog::Mode::Save};
    // The slot of the game's battery save that is the document (0 to 3); none for a save state
    // or a running game.
    std::optional<int> OpenSlot;

    // What the status bar follows: the hint under the mouse or of the highlighted menu item.
    QString ApplicationHint;
    QStyle *WindowStyle = nullptr;

    friend class TestMainWindowSettings;
};
