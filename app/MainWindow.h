#pragma once
// TfmMain: the editor's single window with its menus, status bar and six pages.
// The class is defined over several files, one per concern: MainWindowShell.cpp,
// MainWindowControls.cpp (what the pages share), PartyPage.cpp, EquipmentPage.cpp,
// WeaponsPage.cpp and CharacterPages.cpp.

#include "game/GameDefs.h"
#include "support/Dialogs.h"
#include "support/rsEdit.h"

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <array>
#include <span>
#include <string_view>

class ColumnMenu;
class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class TrsFlyOverButton;
enum class UtilityItem;

class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(QWidget *parent = nullptr);
    ~TfmMain() override;

    // The child control of that name, letter case ignored; nullptr if there is none.
    QWidget *findControl(const QString &name) const;

protected:
    // Sees every event of the application first: hints and page keys.
    bool eventFilter(QObject *watched, QEvent *event) override;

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
        int digits = 0;  // precision of a real box; 0 keeps the box's own
        double minValue = 0;
        double maxValue = 0;
        int maxChars = 0;
        TrsEdit::Options options;  // besides soShowGray and soEnterToTab, which every box has
        bool enabled = true;
        bool bold = false;
        QString hint;
    };
    static TrsEdit *CreateValueBox(QWidget *parent, const ValueBoxSpec &spec, const QRect &geometry);

    // Party page
    void CreatePartyPage();
    TrsEdit *CreateItemRow(UtilityItem item, const char *pictureName, const char *markName,
                           const ValueBoxSpec &spec, QPoint pos);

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

    // Equipment page
    static constexpr int ArmorSlotsPerGroup = 11;
    using ArmorButtons = std::array<TrsFlyOverButton *, ArmorSlotsPerGroup>;
    using WearerLabels = std::array<QLabel *, ArmorSlotsPerGroup>;
    void CreateEquipmentPage();
    ColumnMenu *CreateArmorMenu(const char *name, std::span<const std::string_view> names, int firstTag,
                                QIcon (*picture)(int));
    struct ArmorGroupSpec;
    QGroupBox *CreateArmorGroup(const ArmorGroupSpec &spec, ColumnMenu *menu, WearerLabels &labels,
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

    // Document life

    // Recent files

    // Settings
};
