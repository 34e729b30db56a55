#pragma once
// TfmMain: the editor's single window with its menus, status bar and six pages.
// The class is defined over several files, one per concern: MainWindowShell.cpp,
// MainWindowControls.cpp (what the pages share), the pages (PartyPage, EquipmentPage,
// WeaponsPage, CharacterPages, each with its *Logic.cpp), Screens.cpp (the page passes),
// DocumentLife.cpp, FileWatch.cpp, FileDrop.cpp, RecentFiles.cpp, SettingsGlue.cpp and
// BackupFolder.cpp.

#include "game/GameDefs.h"
#include "state/StateBackups.h"
#include "state/StateFile.h"
#include "support/Dialogs.h"
#include "support/rsEdit.h"

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <array>
#include <optional>
#include <span>
#include <string_view>

class ColumnMenu;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QStyle;
class QTabWidget;
class QTimer;
class TrsFlyOverButton;
enum class UtilityItem;

// True while the window's own modal dialog (the skill dialog, the reload question) is open,
// so that the check for outside changes keeps quiet.
inline bool ModalBusy = false;

class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    // The pages not in front at start (equipment, weapons and the three characters): built
    // with the window, or left for BuildHiddenPages, which the program's start calls once
    // the window is on the screen and anything that needs them calls before.
    enum class HiddenPages { AtOnce, Later };
    explicit TfmMain(QWidget *parent = nullptr, HiddenPages hiddenPages = HiddenPages::AtOnce);
    ~TfmMain() override;

    void BuildHiddenPages();

    // The child control of that name, letter case ignored; nullptr if there is none.
    QWidget *findControl(const QString &name) const;

    // Document: the open save state's bytes (none while no file is open) and who is in the party.
    std::optional<::StateBuffer> Buffer;
    bool BoyPresent = false;
    bool GirlPresent = false;
    bool SpritePresent = false;

    // Page passes: every page filled from Buffer after an open, and written back into it
    // before a save. The edits live in the controls in between.
    void LoadScreens();
    void SaveScreens();
    // Takes the number still being typed into the focused value box, as leaving the box would.
    void CommitPendingEdit();

protected:
    // Sees every event of the application first: hints and page keys.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A save state dropped on the window opens as File > Open would open it.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    // Shell
    void mFileExitClick();
    void mHelpAboutClick();
    void AppHint();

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
    QAction *mGoodiesWSkill = nullptr;
    QAction *mGoodiesMSkill = nullptr;
    QAction *mGoodiesApply = nullptr;
    QMenu *mOptions = nullptr;
    QAction *mOptionsSettings = nullptr;
    QAction *mOptionsBackups = nullptr;
    QMenu *mHelp = nullptr;
    QAction *mHelpAbout = nullptr;

    QStatusBar *sBar = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *tsPartyInfo = nullptr;
    QWidget *tsArmor = nullptr;
    QWidget *tsWeaponInfo = nullptr;
    QWidget *tsBoyInfo = nullptr;
    QWidget *tsGirlInfo = nullptr;
    QWidget *tsSpriteInfo = nullptr;

    TFileDialog OpenDialog1{TFileDialog::Mode::Open};
    TFileDialog SaveDialog1{TFileDialog::Mode::Save};
    QTimer *Timer1 = nullptr;

    // What the status bar follows: the hint under the mouse or of the highlighted menu item.
    QString ApplicationHint;
    QStyle *WindowStyle = nullptr;
    bool HiddenPagesBuilt = false;

    // Building the pages
    static constexpr QRgb clGreen = 0x008000;
    static constexpr QRgb clNavy = 0x000080;
    static constexpr QRgb clMaroon = 0x800000;
    static QFont FixedPitchFont();
    static void SetFontColor(QWidget *control, QRgb color);
    static void SetBold(QWidget *control, bool bold = true);
    static void SetTabChain(std::initializer_list<QWidget *> controls);
    static QLabel *CreateLabel(QWidget *parent, const QString &name, const QString &caption, QPoint pos);
    static QLabel *CreatePicture(QWidget *parent, const QString &name, const QIcon &picture, QPoint pos);
    static QGroupBox *CreateGroupBox(QWidget *parent, const QString &name, const QString &caption,
                                     const QRect &geometry);
    static QListWidget *CreateCheckList(QWidget *parent, const QString &name, const QStringList &items,
                                        const QRect &geometry, const QString &hint = {});
    static QPushButton *CreateButton(QWidget *parent, const QString &name, const QString &caption,
                                     const QRect &geometry, const QString &hint = {});

    // What a value box holds and how it looks when the window starts.
    struct ValueBoxSpec {
        QString name;
        TrsEdit::Format format = TrsEdit::Format::Text;
        double minValue = 0;
        double maxValue = 0;
        int maxChars = 0;
        TrsEdit::Options options{};  // besides soShowGray and soEnterToTab, which every box has
        bool enabled = true;
        bool bold = false;
        QString hint;
    };
    static TrsEdit *CreateValueBox(QWidget *parent, const ValueBoxSpec &design, const QRect &geometry);

    // Party page
    void CreatePartyPage();
    TrsEdit *CreateItemRow(UtilityItem item, const char *pictureName, const char *markName,
                           const ValueBoxSpec &design, QPoint pos);

    QLabel *labGold = nullptr;
    TrsEdit *eGold = nullptr;
    QGroupBox *gpPartyItems = nullptr;
    QListWidget *clbUtilItems = nullptr;
    TrsEdit *eCandy = nullptr;
    TrsEdit *eChocolate = nullptr;
    TrsEdit *eRoyalJam = nullptr;
    TrsEdit *eMedHerbs = nullptr;
    TrsEdit *eWalnut = nullptr;
    TrsEdit *eCupOfWishes = nullptr;
    TrsEdit *eBarrels = nullptr;
    TrsEdit *eUnknownUtil = nullptr;

    // The count box of item number 0..5, 10 or 11; nullptr for the four items of
    // clbUtilItems and for numbers that have no control.
    TrsEdit *ItemCountBox(int item) const;
    void LoadItemRing();
    void SaveItemRing();
    void ApplyGoodiesClick();

    // Equipment page
    static constexpr int ArmorSlotsPerGroup = 11;
    using ArmorButtons = std::array<TrsFlyOverButton *, ArmorSlotsPerGroup>;
    using WearerLabels = std::array<QLabel *, ArmorSlotsPerGroup>;
    void CreateEquipmentPage();
    ColumnMenu *CreateArmorMenu(const char *name, std::span<const std::string_view> names, int firstTag,
                                QIcon (*picture)(int));
    struct ArmorGroupSpec;
    QGroupBox *CreateArmorGroup(const ArmorGroupSpec &design, ColumnMenu *menu, WearerLabels &labels,
                                ArmorButtons &buttons);

    QGroupBox *gpHeadGear = nullptr;
    QGroupBox *gpBodyArmor = nullptr;
    QGroupBox *gpWristArmor = nullptr;
    WearerLabels labHGEquipped{};  // labHG1Equipped..labHG11Equipped
    WearerLabels labBAEquipped{};  // labBA1Equipped..labBA11Equipped
    WearerLabels labWAEquipped{};  // labWA1equipped..labWA11equipped
    ArmorButtons flyHeadGear{};    // tags 1..11
    ArmorButtons flyBodyArmor{};   // tags 12..22
    ArmorButtons flyWristArmor{};  // tags 23..33
    ColumnMenu *pHeadGear = nullptr;
    ColumnMenu *pBodyArmor = nullptr;
    ColumnMenu *pWristArmor = nullptr;

public:
    // One armour group between the open save state and its eleven slots; firstField picks the
    // group: 4 head gear, 15 body armour, 26 wrist armour. Saving packs the pieces to the front.
    void GetEquipmentValues(int firstField);
    void PutEquipmentValues(int firstField);

private:
    // The armour number the caption names in the group that starts at firstField; 255 for none.
    static std::uint8_t MatchArmorName(const QString &caption, int firstField);
    void FlyOverPopup(TrsFlyOverButton *sender);
    void OnEquipChoose(QAction *entry);
    void EquipChange(TrsFlyOverButton *button);
    // The button and wearer label of a slot by its tag (1..33 across the page); nullptr for another.
    TrsFlyOverButton *ArmorButton(int slotTag) const;
    QLabel *WearerLabel(int slotTag) const;
    void ConnectEquipmentPage();

    // Tag of the armour button whose menu was opened last; 0 before the first.
    int CurrentArmorSlot = 0;
    // By slot tag - 1: the stored number of a piece that has no name in its group, which a save
    // writes back until a choice from the menu replaces it.
    std::array<std::optional<std::uint8_t>, 3 * ArmorSlotsPerGroup> UnnamedArmor{};

    // Weapons page
    void CreateWeaponsPage();
    void CreateWeaponsMenu();

    // Row n = w + 1 of weapon w (claw, sword, axe, spear, whip, bow, boomerang, javelin).
    struct TWeaponRow {
        QLabel *imgEquipped;  // imgW<n>Equipped; its property "tag" holds the WearerCode
        QLabel *labName;      // labW<n>Name
        TrsEdit *eLev;        // eLevWeapon<n>
    };
    std::array<TWeaponRow, WeaponCount> WeaponRows{};
    QGroupBox *gpWeapons = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *btnWeaponFix = nullptr;
    QMenu *pWeapons = nullptr;
    QAction *pWeaponNotEquipped = nullptr;
    QAction *pWeaponEquippedBoy = nullptr;
    QAction *pWeaponEquippedGirl = nullptr;
    QAction *pWeaponEquippedSprite = nullptr;

public:
    // The eight rows between the open save state and the page.
    void GetWeaponValues();
    void PutWeaponValues();
    // Sets each owned weapon's stored level to what its forge counters give and fills the rows
    // again, dropping unsaved changes on the page.
    void RepairWeaponLevels();

private:
    void OnWeaponEquipChoose(QAction *entry);
    // Takes the wearer off every holder picture that shows it; 0 takes nobody off.
    void ReleaseWearer(int code);
    void BlankWearerImage(QLabel *image);
    void DrawWearerImage(QLabel *image, int code);
    // The repair button and the six skill buttons of the character pages.
    void ButtonClick(QPushButton *sender);
    void ConnectWeaponsPage();

    // The holder picture pWeapons was opened on last.
    QLabel *WeaponsPopupComponent = nullptr;

    // Character pages
    struct TCharacterPage {
        QGroupBox *gpInfo;    // gpBoyInfo, GroupBox1, GroupBox2
        QGroupBox *gpSkills;  // gpBoySkills, gpGirlSkills, gpSpriteSkills
        TrsEdit *eName;
        TrsEdit *eLevel;
        TrsEdit *eExp;
        TrsEdit *eNextLevel;
        TrsEdit *eHP;
        TrsEdit *eHPmax;
        TrsEdit *eMP;
        TrsEdit *eMPmax;
        QPushButton *btnWSkill;
        QPushButton *btnMSkill;
        QListWidget *clbStatus;
    };
    void CreateCharacterPages();
    TCharacterPage CreateCharacterPage(int character, QWidget *page);

    // Index 0 Boy, 1 Girl, 2 Sprite.
    std::array<TCharacterPage, CharacterCount> CharacterPages{};

    // Experience, level and what the next level needs; the status ailments.
    void GetCharacterValues();
    void PutCharacterValues();
    void GetStatusValues();
    void PutStatusValues();
    // Sets the skill buttons of the character page brought to the front.
    void PageControl1Change();
    // False, after a warning naming the box and with the focus in it, when the name of a
    // character in the party would no longer show them as present once stored.
    bool CheckNames();
    // The Goodies menu's and the page control's handlers, connected at the first load:
    // until then both are disabled.
    void ConnectPageHandlers();

    // Document life
public:
    // The file that Save writes and the watch looks at. It differs from the open dialog's
    // file name, which Reload reads, only after Save As.
    QString StateFilePath;
    // The file's modification time when it was last read or written; none when it could
    // not be had.
    std::optional<FileTime> StateFileTime;

    // The copies of save states made before a save first overwrites them.
    StateBackups Backups;

    // Sets the three presence flags from the buffer; a save state is usable only with the Boy.
    bool CheckParty();
    // Opens a file named on the command line or dropped on the window, with the checks and
    // messages of File > Open, the way a recent file is opened.
    void OpenNamedFile(const QString &path);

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

private slots:
    void mOptionsBackupsClick();

private:
    void ConnectDocumentCommands();
    void ConnectBackupCommands();
    void ConnectFileWatch();
    void CloseDocument();
    void EnableDocumentCommands(bool enabled);
    void SetCaption(const QString &caption);

    // Recent files
public:
    // At most four full paths, the most recently opened first.
    QStringList MRUList;
    // Puts a file just opened at the front of the list and of the File menu.
    void AddRecentFile(const QString &path);

private slots:
    void mFileMRUclearClick();

private:
    // Item N shows entry N and is enabled exactly when the list holds at least N entries;
    // Clear List is enabled while the list is not empty.
    void RefreshRecentFileMenu();

    // Settings
public:
    // The default folder for save states and whether the end of the run stores the settings.
    QString DefaultPath;
    bool SaveSettingsOnExit = true;

private slots:
    void mOptionsSettingsClick();

private:
    // Options, Settings and File, Clear List.
    void ConnectSettingsCommands();
    // Reads the stored settings into the window; a store that cannot be read is reported.
    void LoadWindowSettings();
    // Stores them at the end of the run when SaveSettingsOnExit is set.
    void SaveWindowSettings();

    friend class TestMainWindowSettings;
};
