// The frame of the window: menus, status bar and hints, page keys, the About box, start and end.

#include "app/MainWindow.h"

#include "app/FileWatch.h"
#include "app/RecentFiles.h"
#include "app/StateFileFilter.h"

#include "pages/CharacterPage.h"
#include "pages/EquipmentPage.h"
#include "pages/PartyPage.h"
#include "pages/WeaponsPage.h"
#include "support/ColumnMenu.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QUndoStack>

namespace {

// The client area below the menu bar, status bar included.
constexpr int ClientWidth = 430;
constexpr int ClientHeight = 330;
constexpr int StatusBarHeight = 19;
// The status bar draws its message from 6 pixels in at the left to 12 in at the right.
constexpr int StatusMessageMargins = 6 + 12;

// What the window needs of the platform's look beyond the defaults: disabled menu items
// that can be highlighted, as on Windows, so that their hints show too; and tabs narrow
// enough for all six pages to fit the page control without scrolling.
class ShellStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The hint of the widget or of the nearest enclosing widget of its window that has one.
QString HintOf(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (!widget->statusTip().isEmpty())
            return widget->statusTip();
        if (widget->isWindow())
            break;
    }
    return {};
}

}  // namespace

TfmMain::TfmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName("fmMain");
    setAcceptDrops(true);
    setWindowTitle("Quernwick");
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont windowFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    windowFont.setPixelSize(11);  // an 8-point font on a 96 dpi screen, which the page layouts are made for
    setFont(windowFont);

    CreateMenus();
    CreateStatusBar();
    CreatePageControl();
    ApplyShellStyle();

    OpenDialog1.title = "Open ZSNES Save-State...";
    OpenDialog1.filter = StateFileFilter("ZSNES Save State Files");
    OpenDialog1.defaultExt = "*.ZS?";
    SaveDialog1.title = "Save ZST Save-State File...";
    SaveDialog1.filter = StateFileFilter("ZSNES Save-State Files");
    SaveDialog1.defaultExt = "*.ZS?";
    // A new battery save is made where none is; the chooser asks before a saved game is replaced.
    GameSaveDialog.title = "Save Party Into Game Save";
    GameSaveDialog.filter = "Secret of Mana saves|*.srm|All Files|*";
    GameSaveDialog.defaultExt = "srm";
    GameSaveDialog.overwritePrompt = false;

    Watch = new FileWatch(Document, this, [this] { return mFileReload->isEnabled() && !QuestionInFlight(); });
    ConnectCommands();

    FixClientSize();
    FormCreate();
}

TfmMain::~TfmMain()
{
    FormDestroy();
}

void TfmMain::FormCreate()
{
    mFileSave->setEnabled(false);
    // Hints and the page keys need to see the events of every control before the control does.
    qApp->installEventFilter(this);
    LoadWindowSettings();
}

void TfmMain::FormDestroy()
{
    qApp->removeEventFilter(this);
    SaveWindowSettings();
}

QWidget *TfmMain::findControl(const QString &name) const
{
    // Whoever looks a control up by name needs it to be there.
    const_cast<TfmMain *>(this)->BuildPages();
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls)
        if (control->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return control;
    return nullptr;
}

QMenu *TfmMain::AddMenu(const char *name, const char *caption)
{
    QMenu *menu = MainMenu1->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction *TfmMain::AddMenuItem(QMenu *menu, const char *name, const char *caption, const char *hint)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    item->setStatusTip(hint);
    return item;
}

QAction *TfmMain::AddSeparator(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

void TfmMain::CreateMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");

    mFile = AddMenu("mFile", "&File");
    mFileOpen = AddMenuItem(mFile, "mFileOpen", "&Open...", "Choose a Save-State to load...");
    mFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mFileOpenRunningGame = AddMenuItem(mFile, "mFileOpenRunningGame", "Open Running &Game (RetroArch)...",
                                       "Edit the party of the game RetroArch is running, through its network commands");
    mFileOtherSlot = AddMenuItem(mFile, "mFileOtherSlot", "Other S&lot...",
                                 "Choose another slot of the game's save to edit");
    mFileOtherSlot->setEnabled(false);
    mFileReload = AddMenuItem(mFile, "mFileReload", "&Reload", "Refresh the current data from the file");
    mFileReload->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    mFileReload->setEnabled(false);
    AddSeparator(mFile, "N2");
    mFileSave = AddMenuItem(mFile, "mFileSave", "&Save", "Save your changes to the file");
    mFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mFileSaveAs = AddMenuItem(mFile, "mFileSaveAs", "Save &As...", "Choose a new name and save the file there");
    mFileSaveAs->setEnabled(false);
    mFileSaveIntoGameSave = AddMenuItem(mFile, "mFileSaveIntoGameSave", "Save Party &Into Game Save...",
                                        "Put the party into a slot of the game's own save (.srm)");
    mFileSaveIntoGameSave->setEnabled(false);
    AddSeparator(mFile, "N1");
    // The list of recent files is empty until the settings are read.
    Recent = new RecentFiles(mFile);
    AddSeparator(mFile, "N4");
    mFileExit = AddMenuItem(mFile, "mFileExit", "E&xit", "Quits the program");
    connect(mFileExit, &QAction::triggered, this, &TfmMain::mFileExitClick);

    // Every edit of the party can be taken back, and made again.
    Edits = new QUndoStack(this);
    mEdit = AddMenu("mEdit", "&Edit");
    QAction *mEditUndo = Edits->createUndoAction(mEdit, "&Undo");
    mEditUndo->setObjectName("mEditUndo");
    mEditUndo->setShortcuts(QKeySequence::Undo);
    mEditUndo->setStatusTip("Takes back the last change");
    QAction *mEditRedo = Edits->createRedoAction(mEdit, "&Redo");
    mEditRedo->setObjectName("mEditRedo");
    mEditRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    mEditRedo->setStatusTip("Makes the change taken back again");
    mEdit->addActions({mEditUndo, mEditRedo});

    mGoodies = AddMenu("mGoodies", "&Goodies");
    mGoodies->menuAction()->setEnabled(false);
    const auto addOption = [this](const char *name, const char *caption, const char *hint, bool ticked) {
        QAction *item = AddMenuItem(mGoodies, name, caption, hint);
        item->setCheckable(true);
        item->setChecked(ticked);
        return item;
    };
    mGoodiesHPmax = addOption("mGoodiesHPmax", "HP max", "Restores all HP when you \"Apply goodies\"", true);
    mGoodiesMPmax = addOption("mGoodiesMPmax", "MP max", "Restores all MP when you \"Apply goodies\"", true);
    mGoodiesStatus =
        addOption("mGoodiesStatus", "Status", "Cures all status-ailments when you \"Apply goodies\"", true);
    mGoodiesItems = addOption("mGoodiesItems", "Item Refill",
                              "Replenishes all healing items when you \"Apply goodies\"", false);
    // Two items the menu has always had, never shown.
    for (const auto &[name, caption] : {std::pair{"mGoodiesWSkill", "Weapon Skill"}, {"mGoodiesMSkill", "Magic Skill"}}) {
        QAction *item = AddMenuItem(mGoodies, name, caption);
        item->setEnabled(false);
        item->setVisible(false);
    }
    AddSeparator(mGoodies, "N3");
    mGoodiesApply = AddMenuItem(mGoodies, "mGoodiesApply", "&Apply goodies", "Applies the selected goodies");
    mGoodiesApply->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));

    mOptions = AddMenu("mOptions", "&Options");
    mOptionsSettings = AddMenuItem(mOptions, "mOptionsSettings", "Se&ttings", "Edit the program's settings");
    mOptionsBackups = AddMenuItem(mOptions, "mOptionsBackups", "Open &Backup Folder",
                                  "Shows the copies kept of save states from before they were overwritten");

    mHelp = AddMenu("mHelp", "&Help");
    mHelpAbout = AddMenuItem(mHelp, "mHelpAbout", "&About", "About this program...");
    connect(mHelpAbout, &QAction::triggered, this, &TfmMain::mHelpAboutClick);
}

void TfmMain::CreateStatusBar()
{
    sBar = new QStatusBar(this);
    sBar->setObjectName("sBar");
    sBar->setSizeGripEnabled(false);
    sBar->setFixedHeight(StatusBarHeight);
    setStatusBar(sBar);
    // On the right: what the open document is, in the words quernwick-dump uses. A message
    // takes the whole bar while it is shown, and the format is back once it has gone.
    labFormat = new QLabel(sBar);
    labFormat->setObjectName("labFormat");
    labFormat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sBar->addPermanentWidget(labFormat, 1);
    connect(sBar, &QStatusBar::messageChanged, labFormat,
            [this](const QString &message) { labFormat->setVisible(message.isEmpty()); });
    sBar->showMessage("Ready.");
}

bool TfmMain::HintFits(const QString &hint) const
{
    return sBar->fontMetrics().horizontalAdvance(hint) <= sBar->width() - StatusMessageMargins;
}

void TfmMain::ShowFormat()
{
    // A slot is named as in the title: "Secret of Mana save, slot 2".
    QString format = Document.describe();
    if (!OpenSlot)
        format.replace(QStringLiteral(", "), QStringLiteral(" · "));
    labFormat->setText(Document.isOpen() ? format : QString());
}

void TfmMain::CreatePageControl()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);
    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(16, 8, 377, 289);
    tsPartyInfo = new PartyPage;
    tsArmor = new EquipmentPage;
    tsWeaponInfo = new WeaponsPage;
    for (const Character who : Characters)
        CharacterPages[IndexOf(who)] = new CharacterPage(who);
    PageControl1->addTab(tsPartyInfo, "Party Info");
    PageControl1->addTab(tsArmor, "Equipment");
    PageControl1->addTab(tsWeaponInfo, "Weapons");
    PageControl1->addTab(CharacterPages[0], "Boy");
    PageControl1->addTab(CharacterPages[1], "Girl");
    PageControl1->addTab(CharacterPages[2], "Sprite");
    PageControl1->setCurrentWidget(tsPartyInfo);
    BuildPage(tsPartyInfo);
    // Nothing can be edited until a save state is open.
    PageControl1->setEnabled(false);
}

void TfmMain::ApplyShellStyle()
{
    WindowStyle = new ShellStyle;
    WindowStyle->setParent(this);
    PageControl1->tabBar()->setStyle(WindowStyle);
    StylePopupMenus();
}

void TfmMain::StylePopupMenus()
{
    // Popups are windows of their own and do not take the window's font by themselves.
    const QList<QMenu *> menus = findChildren<QMenu *>();
    for (QMenu *menu : menus) {
        menu->setStyle(WindowStyle);
        menu->setFont(font());
    }
    const QList<ColumnMenu *> columnMenus = findChildren<ColumnMenu *>();
    for (ColumnMenu *menu : columnMenus)
        menu->setFont(font());
}

void TfmMain::FixClientSize()
{
    setFixedSize(ClientWidth, MainMenu1->sizeHint().height() + ClientHeight);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TfmMain::BelongsToWindow(const QWidget *widget) const
{
    for (; widget; widget = widget->parentWidget())
        if (widget == this)
            return true;
    return false;
}

bool TfmMain::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        if (widget->window() == this)
            SetApplicationHint(HintOf(widget));
        break;
    case QEvent::Leave:
        // The pointer is back in the parent (or out of the window); a sibling it moved
        // into gets its own Enter right after.
        if (widget->window() == this)
            SetApplicationHint(widget == this ? QString() : HintOf(widget->parentWidget()));
        break;
    case QEvent::StatusTip:
        if (BelongsToWindow(widget)) {
            // Highlighted menu items report their hints to their menu, the menu bar or the
            // window; the controls' own reports on entering and leaving are replaced by the
            // nearest enclosing hint above.
            if (widget == this || qobject_cast<QMenu *>(widget) || qobject_cast<QMenuBar *>(widget))
                SetApplicationHint(static_cast<QStatusTipEvent *>(event)->tip());
            return true;
        }
        break;
    case QEvent::ToolTip:
        // A hint the status bar cuts short is there whole in the control's tool tip, after
        // the control's own.
        if (widget->window() == this && !HintFits(HintOf(widget))) {
            const QString own = widget->toolTip();
            const QString hint = HintOf(widget);
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                               own.isEmpty() ? hint : own + QLatin1Char('\n') + hint, widget);
            return true;
        }
        break;
    case QEvent::KeyPress:
        // A key goes first to the focused control, then up its parents; look at it once.
        if (widget->window() == this && widget == (focusWidget() ? focusWidget() : this))
            FormKeyDown(static_cast<QKeyEvent *>(event)->key());
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmMain::SetApplicationHint(const QString &hint)
{
    if (hint == ApplicationHint)
        return;
    ApplicationHint = hint;
    AppHint();
}

void TfmMain::AppHint()
{
    sBar->showMessage(ApplicationHint);
}

void TfmMain::FormKeyDown(int key)
{
    if ((key != Qt::Key_PageUp && key != Qt::Key_PageDown) || !PageControl1->isEnabled())
        return;
    const int step = key == Qt::Key_PageDown ? 1 : -1;
    const int count = PageControl1->count();
    for (int distance = 1; distance < count; ++distance) {
        const int page = ((PageControl1->currentIndex() + step * distance) % count + count) % count;
        if (PageControl1->isTabVisible(page)) {
            PageControl1->setCurrentIndex(page);
            return;
        }
    }
}

void TfmMain::mFileExitClick()
{
    close();
}

void TfmMain::mHelpAboutClick()
{
    const QStringList lines{
        "Quernwick",
        "",
        "Version 1.0 (05/28/2000)",
        "",
        "",
        "Written by the Quernwick developers.",
        "",
        "For more information, visit my web site at https://quernwick.invalid/",
        "",
    };
    QString text;
    for (const QString &line : lines)
        text += line + "\r\n";
    MessageBox::show(this, MessageBox::Kind::Information, text, MessageBox::Buttons::Ok, "About this program.");
}
