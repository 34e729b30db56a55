// The "Weapons" page: the eight weapons of the ring with holder, name and level, the
// holder menu and the repair button.

#include "app/MainWindow.h"
#include "app/pictures/Pictures.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// Row captions until a save state names the weapons.
constexpr std::array<const char *, WeaponCount> WeaponCaptions{
    "Claw:", "Sword:", "Axe:", "Spear:", "Whip:", "Bow:", "Boomerang:", "Javelin:",
};

}  // namespace

void TfmMain::CreateWeaponsPage()
{
    // The menu is made first, so pWeapons is set before any row's right-click can pop it up.
    CreateWeaponsMenu();
    gpWeapons = CreateGroupBox(tsWeaponInfo, "gpWeapons", "Weapons Ring", {8, 8, 305, 193});
    for (int w = 0; w < WeaponCount; ++w) {
        const QString n = QString::number(w + 1);
        // Odd rows in the left column, even rows in the right one.
        const QPoint pos(8 + 146 * (w % 2), 28 + 40 * (w / 2));

        // Each row is placed from pos. For w = 3 that is (154, 68): x = 8 + 146·1 and y = 28 +
        // 40·1. The picture sits 2 px below pos, the name 22 px right of it and the level box 124
        // px right of it.
        auto *picture = new QLabel(gpWeapons);
        picture->setObjectName("imgW" + n + "Equipped");
        picture->setGeometry(QRect(pos + QPoint(0, 2), QSize(18, 18)));
        picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        picture->setLineWidth(1);
        picture->setAlignment(Qt::AlignCenter);
        picture->setAutoFillBackground(true);
        picture->setBackgroundRole(QPalette::Button);
        // The picture starts as EquipPicture(0) with tag 0, the same code the menu's "<Not
        // equipped>" item carries. The tag is what the page logic reads as the weapon's holder.
        picture->setPixmap(EquipPicture(0).pixmap(16, 16));
        picture->setProperty("tag", 0);
        picture->setStatusTip("Right-click to change \"equipped\" status");
        // With a custom policy, a right-click emits customContextMenuRequested with a point in the
        // picture's own coordinates. The lambda maps that point to the screen for popup.
        picture->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(picture, &QWidget::customContextMenuRequested, this,
                [this, picture](const QPoint &at) { pWeapons->popup(picture->mapToGlobal(at)); });

        // Wide enough for the longest weapon name with its colon.
        QLabel *name = CreateLabel(gpWeapons, "labW" + n + "Name", WeaponCaptions[w], pos + QPoint(22, 4));
        // Only the width is fixed, and CreateLabel's height is kept. 22 + 100 = 122 ends before
        // the level box at 124.
        name->resize(100, name->height());

        // The box takes one digit, bounded to 1..9.
        TrsEdit *level = CreateValueBox(gpWeapons,
                                       {.name = "eLevWeapon" + n,
                                        .format = TrsEdit::Format::Integer,
                                        .minValue = 1,
                                        .maxValue = 9,
                                        .maxChars = 1,
                                        .options = TrsEdit::soMinMaxUsed,
                                        .hint = "The level of each weapon."},
                                       QRect(pos + QPoint(124, 0), QSize(17, 22)));
        // The box shows level 1 until a save state is read into the page.
        level->setValue(1);
        // The three controls are kept per weapon index, so the logic can reach row w directly.
        WeaponRows[w] = {picture, name, level};
    }

    Label1 = new QLabel("Note:  Changes to these values will confuse the forging process.  The '!' button fixes.",
                        tsWeaponInfo);
    // The font is set before the height is measured, so heightForWidth wraps the note in the
    // fixed-pitch font it is drawn in.
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setFont(FixedPitchFont());
    SetFontColor(Label1, clMaroon);
    // The label is as tall as the wrapped note needs at the group box's width of 305.
    Label1->setGeometry(8, 205, 305, Label1->heightForWidth(305));

    // The button sits just right of the group box (8 + 305 = 313 < 321). Its bottom edge lines up
    // with the box's: 176 + 25 = 201 = 8 + 193.
    btnWeaponFix = CreateButton(tsWeaponInfo, "btnWeaponFix", "!", {321, 176, 25, 25},
                                "This will restore the weapon levels to their actual values.");
    SetBold(btnWeaponFix);

    // Down the left column, then down the right one.
    SetTabChain({WeaponRows[0].eLev, WeaponRows[2].eLev, WeaponRows[4].eLev, WeaponRows[6].eLev, WeaponRows[1].eLev,
                 WeaponRows[3].eLev, WeaponRows[5].eLev, WeaponRows[7].eLev, btnWeaponFix});
}

void TfmMain::CreateWeaponsMenu()
{
    pWeapons = new QMenu(this);
    pWeapons->setObjectName("pWeapons");
    // Each item's data holds its holder code, 0 to 3, which the choice handler reads back. Its
    // icon is the picture drawn on a row with that holder.
    const auto addHolder = [this](const char *name, const char *caption, int wearer) {
        QAction *item = pWeapons->addAction(EquipPicture(wearer), caption);
        item->setObjectName(name);
        item->setData(wearer);
        return item;
    };
    pWeaponNotEquipped = addHolder("pWeaponNotEquipped", "<&Not equipped>", 0);
    pWeaponEquippedBoy = addHolder("pWeaponEquippedBoy", "&Boy", 1);
    pWeaponEquippedGirl = addHolder("pWeaponEquippedGirl", "&Girl", 2);
    pWeaponEquippedSprite = addHolder("pWeaponEquippedSprite", "&Sprite", 3);
    // Until a save state says who is in the party.
    pWeaponEquippedGirl->setEnabled(false);
    pWeaponEquippedSprite->setEnabled(false);
}
