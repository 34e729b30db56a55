#pragma once
// TfmMain: the editor's single window with its menus, status bar and six pages. It holds one
// document (the open save state) and the party model its pages load from and save into; it
// asks the questions and shows the messages.
//
// The class is defined over several files, one per concern: MainWindowShell.cpp (menus,
// status bar, page keys, start and end), Screens.cpp (the pages and the model: loading,
// saving, Goodies, the skill dialog, the weapon repair), DocumentLife.cpp (open, reload,
// save), FileWatch.cpp, FileDrop.cpp, RecentFiles.cpp, SettingsGlue.cpp and
// BackupFolder.cpp. The pages are classes of their own in pages/.

#include "document/SaveStateDocument.h"
#include "game/PartyModel.h"
#include "support/Dialogs.h"

#include <QMainWindow>

#include <array>

class CharacterPage;
class EditorPage;
class EquipmentPage;
class PartyPage;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QStyle;
class QTabWidget;
class QTimer;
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

    // The open save state, its file and who is in the party.
    const SaveStateDocument &document() const { return Document; }
    // Where the copies of save states go before they are overwritten.
    void setBackupFolder(const QString &folder);

    // Page passes: every page filled from the document after an open, and written back into
    // it before a save. The edits live in the controls in between.
    void LoadScreens();
    void SaveScreens();
    // Takes the number still being typed into the focused value box, as leaving the box would.
    void CommitPendingEdit();

    // Opens a file named on the command line or dropped on the window, with the checks and
    // messages of File > Open, the way a recent file is opened.
    void OpenNamedFile(const QString &path);

    // Recent files: at most four full paths, the most recently opened first.
    QStringList MRUList;
    // Puts a file just opened at the front of the list and of the File menu.
    void AddRecentFile(const QString &path);

    // Settings: the default folder for save states and whether the end of the run stores them.
    QString DefaultPath;
    bool SaveSettingsOnExit = true;

public slots:
    // The one load routine; the sender says which: mFileOpen, mFileReload or a recent file.
    void mFileOpenClick(QObject *Sender);
    // Save when the sender is mFileSave, Save As when it is mFileSaveAs.
    void SaveFile(QObject *Sender);
    // The watch for the file being rewritten from outside.
    void Timer1Timer();
    void AppActivate();
    void AppDeActivate();
    // Opens the recent file of the sender's entry.
    void MRUclick(QObject *Sender);

protected:
    // Sees every event of the application first: hints and page keys.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A save state dropped on the window opens as File > Open would open it.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void mFileExitClick();
    void mHelpAboutClick();
    void AppHint();
    void mOptionsSettingsClick();
    void mOptionsBackupsClick();
    void mFileMRUclearClick();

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

    // Pages
    // Builds the page if it is not built yet, blanks it as the others were blanked, and fills
    // it from the open document.
    void BuildPage(EditorPage *page);
    std::array<EditorPage *, 6> Pages() const;
    // Sets the skill buttons of the character page brought to the front.
    void PageControl1Change();
    // The repair button and the six skill buttons of the character pages.
    void ButtonClick(QPushButton *sender);
    // Sets each owned weapon's stored level to what its forge counters give and fills the
    // weapons page again, dropping unsaved changes there.
    void RepairWeaponLevels();
    void ApplyGoodiesClick();
    // False, after a warning naming the box and with the focus in it, when the name of a
    // character in the party would no longer show them as present once stored.
    bool CheckNames();

    // Document life
    // Whether a question of the window is open or a document operation runs: the watch and a
    // drop then wait, so that nothing overtakes it.
    bool QuestionInFlight() const;
    void CloseDocument();
    void EnableDocumentCommands(bool enabled);
    void SetCaption(const QString &caption);
    void ConnectCommands();
    void ConnectFileWatch();

    // Recent files: item N shows entry N and is enabled exactly when the list holds at least
    // N entries; Clear List is enabled while the list is not empty.
    void RefreshRecentFileMenu();

    // Settings: read from the store at start (a store that cannot be read is reported), stored
    // at the end of the run when SaveSettingsOnExit is set.
    void LoadWindowSettings();
    void SaveWindowSettings();

    SaveStateDocument Document;
    // The open document's party as the pages last loaded or saved it.
    PartyModel Party;
    // Once the pages have been blanked, a page built later is blanked too.
    bool PagesBlanked = false;

    QMenuBar *MainMenu1 = nullptr;
    QMenu *mFile = nullptr;
    QAction *mFileOpen = nullptr;
    QAction *mFileReload = nullptr;
    QAction *mFileSave = nullptr;
    QAction *mFileSaveAs = nullptr;
    std::array<QAction *, 4> mFileMRU{};  // mFileMRU1..mFileMRU4
    QAction *mFileMRUclear = nullptr;
    QAction *mFileExit = nullptr;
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
    QTabWidget *PageControl1 = nullptr;
    PartyPage *tsPartyInfo = nullptr;
    EquipmentPage *tsArmor = nullptr;
    WeaponsPage *tsWeaponInfo = nullptr;
    std::array<CharacterPage *, CharacterCount> CharacterPages{};  // tsBoyInfo, tsGirlInfo, tsSpriteInfo

    TFileDialog OpenDialog1{TFileDialog::Mode::Open};
    TFileDialog SaveDialog1{TFileDialog::Mode::Save};
    QTimer *Timer1 = nullptr;

    // What the status bar follows: the hint under the mouse or of the highlighted menu item.
    QString ApplicationHint;
    QStyle *WindowStyle = nullptr;

    friend class TestMainWindowSettings;
};
