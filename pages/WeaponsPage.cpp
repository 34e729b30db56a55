/*
 * Builds and refreshes the weapons page. create makes the shared holder menu first, then eight
 * rows of holder picture, name label and level box, a wrapped note and the repair button. Every
 * holder picture opens the same menu, so each picture writes its row into popupRow_ as it pops up,
 * and OnWeaponEquipChoose commits the chosen holder code for that row. showParty enables the Girl
 * and Sprite choices by party presence, then GetWeaponValues redraws each row: an unowned weapon
 * has its picture hidden, while an owned one is blanked and has its holder's picture painted over
 * it.
 */
#include "pages/WeaponsPage.h"

#include "pages/pictures/Pictures.h"
#include "pages/PageKit.h"
#include "support/MenuPicture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

using namespace PageKit;

namespace {

// Row captions until a save state names the weapons.
constexpr std::array<const char *, WeaponCount> WeaponCaptions{
    "Claw:", "Sword:", "Axe:", "Spear:", "Whip:", "Bow:", "Boomerang:", "Javelin:",
};
// What a holder picture shows, in words: by holder code (0 nobody, 1 Boy, 2 Girl, 3 Sprite).
QString HolderTitle(int code)
{
    // Code 0 reads "nobody", and codes 1 to 3 index CharacterTitles at code - 1, so code 2 picks
    // entry 1.
    return code == 0 ? QStringLiteral("nobody") : ToQString(CharacterTitles[std::size_t(code - 1)]);
}

}  // namespace

void WeaponsPage::create()
{
    // The menu must exist before the loop, since every picture is given pWeapons.
    CreateWeaponsMenu();
    QGroupBox *gpWeapons = CreateGroupBox(this, "gpWeapons", "Weapons Ring", {8, 8, 305, 193});
    for (int w = 0; w < WeaponCount; ++w) {
        const QString n = QString::number(w + 1);
        // Odd rows in the left column, even rows in the right one.
        const QPoint pos(8 + 146 * (w % 2), 28 + 40 * (w / 2));
        // "Claw", as the row's controls are named to a screen reader and its edits in the Edit menu.
        const QString weapon = QString(WeaponCaptions[std::size_t(w)]).chopped(1);

        // The holder's picture opens the holder menu: a right click, or from the keyboard.
        auto *picture = new MenuPicture(gpWeapons);
        picture->setObjectName("imgW" + n + "Equipped");
        picture->move(pos + QPoint(0, 2));
        // Until a party is shown, every row shows holder code 0.
        picture->setPixmap(EquipPicture(0).pixmap(16, 16));
        picture->setPictureText(HolderTitle(0));
        picture->setStatusTip("Right-click to change \"equipped\" status");
        picture->setAccessibleName(weapon + QStringLiteral(" holder"));
        picture->setMenu(pWeapons);
        // The menu's actions carry only a holder code, so the row has to be remembered here, at
        // popup time.
        connect(picture, &MenuPicture::popup, this, [this, w] { popupRow_ = w; });

        // Wide enough for the longest weapon name with its colon.
        QLabel *name = CreateLabel(gpWeapons, "labW" + n + "Name", WeaponCaptions[std::size_t(w)], pos + QPoint(22, 4));
        name->resize(100, name->height());

        TrsEdit *level = CreateValueBox(gpWeapons,
                                       {.name = "eLevWeapon" + n,
                                        .format = TrsEdit::Format::Integer,
                                        .maxChars = 1,
                                        .options = TrsEdit::soMinMaxUsed,
                                        .hint = "The level of each weapon."},
                                       QRect(pos + QPoint(124, 0), QSize(17, 22)));
        bindNumber(level, WeaponValue(w, QStringLiteral("level")));
        level->setAccessibleName(weapon + QStringLiteral(" level"));
        // Shows 1 until showParty supplies the party's level.
        level->setValue(1);
        WeaponRows[std::size_t(w)] = {picture, name, level};
    }

    auto *note = new QLabel("Note:  Changes to these values will confuse the forging process.  The '!' button fixes.",
                            this);
    note->setObjectName("Label1");
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setFont(FixedPitchFont());
    SetFontColor(note, clMaroon);
    // The height comes from heightForWidth, so the wrapped note fits its 305-pixel width.
    note->setGeometry(8, 205, 305, note->heightForWidth(305));

    btnWeaponFix = CreateButton(this, "btnWeaponFix", "!", {321, 176, 25, 25},
                                "This will restore the weapon levels to their actual values.");
    SetBold(btnWeaponFix);
    // The click is passed on with the button as sender; this page does not do the repair itself.
    connect(btnWeaponFix, &QPushButton::clicked, this, [this] { emit buttonClicked(btnWeaponFix); });

    // Down the left column, then down the right one: the levels, the holders, then the repair.
    SetTabChain({WeaponRows[0].eLev, WeaponRows[2].eLev, WeaponRows[4].eLev, WeaponRows[6].eLev, WeaponRows[1].eLev,
                 WeaponRows[3].eLev, WeaponRows[5].eLev, WeaponRows[7].eLev, WeaponRows[0].imgEquipped,
                 WeaponRows[2].imgEquipped, WeaponRows[4].imgEquipped, WeaponRows[6].imgEquipped,
                 WeaponRows[1].imgEquipped, WeaponRows[3].imgEquipped, WeaponRows[5].imgEquipped,
                 WeaponRows[7].imgEquipped, btnWeaponFix});
}

// Each action stores its holder code (0 to 3) in its data, and that value is what
// OnWeaponEquipChoose commits. The Girl and Sprite actions are kept in fields so showParty can
// enable them.
void WeaponsPage::CreateWeaponsMenu()
{
    pWeapons = new QMenu(this);
    pWeapons->setObjectName("pWeapons");
    const auto addHolder = [this](const char *name, const char *caption, int wearer) {
        QAction *item = pWeapons->addAction(EquipPicture(wearer), caption);
        item->setObjectName(name);
        item->setData(wearer);
        connect(item, &QAction::triggered, this, [this, item] { OnWeaponEquipChoose(item); });
        return item;
    };
    addHolder("pWeaponNotEquipped", "<&Not equipped>", 0);
    addHolder("pWeaponEquippedBoy", "&Boy", 1);
    pWeaponEquippedGirl = addHolder("pWeaponEquippedGirl", "&Girl", 2);
    pWeaponEquippedSprite = addHolder("pWeaponEquippedSprite", "&Sprite", 3);
    // Until a save state says who is in the party.
    pWeaponEquippedGirl->setEnabled(false);
    pWeaponEquippedSprite->setEnabled(false);
}

void WeaponsPage::showParty(const PartyModel &party, Reading)
{
    // A holder can only be chosen for a character whose present flag is set.
    pWeaponEquippedGirl->setEnabled(party.character(Character::Girl).present);
    pWeaponEquippedSprite->setEnabled(party.character(Character::Sprite).present);
    GetWeaponValues(party);
}

void WeaponsPage::GetWeaponValues(const PartyModel &party)
{
    for (int w = 0; w < WeaponCount; ++w) {
        const PartyWeapon &weapon = party.weapons[std::size_t(w)];
        const TWeaponRow &row = WeaponRows[std::size_t(w)];
        // An unowned weapon hides its holder picture, which also blocks OnWeaponEquipChoose for
        // that row. Its level is set to 0 and disabled, and its name becomes a maroon placeholder.
        if (!weapon.owned) {
            row.imgEquipped->hide();
            row.eLev->setValue(0);
            row.eLev->setEnabled(false);
            row.labName->setText("< Don't Have >");
            SetFontColor(row.labName, clMaroon);
            continue;
        }
        row.eLev->setEnabled(true);
        // Blanking first matters because DrawWearerImage paints over the current pixmap. Without
        // it, the previous holder's picture would show through wherever the new picture is
        // transparent.
        BlankWearerImage(row.imgEquipped);
        row.imgEquipped->show();
        showNumber(row.eLev, weapon.level);
        // The name follows the level: a level-1 weapon asks WeaponName for entry 0. The colon is
        // added back to match the default captions.
        row.labName->setText(ToQString(WeaponName(w, weapon.level - 1)) + ":");
        SetFontColor(row.labName, clBlack);
        DrawWearerImage(row.imgEquipped, weapon.holder);
        // Only the low two bits choose the title, so holder 5 reads as 1, which is
        // CharacterTitles[0].
        row.imgEquipped->setPictureText(HolderTitle(weapon.holder & 3));
    }
}

void WeaponsPage::OnWeaponEquipChoose(QAction *entry)
{
    // A choice is ignored until some picture has opened the menu, and also when that row's weapon
    // is unowned (its picture is hidden).
    if (popupRow_ < 0 || WeaponRows[std::size_t(popupRow_)].imgEquipped->isHidden())
        return;
    // The party lets the new holder go of the weapon they held; the pictures follow it.
    commit(WeaponValue(popupRow_, QStringLiteral("holder")), std::int64_t(entry->data().toInt()),
           WeaponRows[std::size_t(popupRow_)].imgEquipped->accessibleName());
}

// Builds a plain pixmap in the palette's button colour at the label's device pixel ratio. For
// example, 16 by 16 contents at ratio 2 give a 32 by 32 pixmap, so later drawing stays sharp.
void WeaponsPage::BlankWearerImage(QLabel *image)
{
    const qreal ratio = image->devicePixelRatioF();
    QPixmap face(image->contentsRect().size() * ratio);
    face.setDevicePixelRatio(ratio);
    face.fill(image->palette().color(QPalette::Button));
    image->setPixmap(face);
}

void WeaponsPage::DrawWearerImage(QLabel *image, int code)
{
    // Paints on a copy of the label's pixmap, at the same logical size and pixel ratio, and hands
    // the copy back.
    QPixmap canvas = image->pixmap();
    QPainter painter(&canvas);
    const QSize size = canvas.deviceIndependentSize().toSize();
    painter.drawPixmap(QPoint(0, 0), EquipPicture(code).pixmap(size, canvas.devicePixelRatio()));
    // Painting must end before the canvas is set back on the label.
    painter.end();
    image->setPixmap(canvas);
}
