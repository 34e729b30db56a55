// The "Weapons" page at work: the weapon ring filled from the save state and written back,
// the holder menu, the level repair, and the buttons that open the skill dialog.

#include "app/MainWindow.h"
#include "app/pictures/Pictures.h"
#include "dialogs/dlSkill.h"
#include "game/FieldAccess.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

// The name colour of a held weapon; maroon marks an empty slot.
constexpr QRgb clBlack = 0x000000;

// The holder code is kept in the picture's "tag" property. An unset property converts to 0, the
// "not equipped" code.
int TagOf(const QLabel *picture)
{
    return picture->property("tag").toInt();
}

// Keeps ModalBusy set while a modal dialog runs, however it ends.
class ModalBusyGuard {
public:
    ModalBusyGuard() { ModalBusy = true; }
    ~ModalBusyGuard() { ModalBusy = false; }
    ModalBusyGuard(const ModalBusyGuard &) = delete;
    ModalBusyGuard &operator=(const ModalBusyGuard &) = delete;
};

}  // namespace

// Fills the eight rows from the ring fields FirstWeaponRingField + w. Without a Buffer, the page
// is left as it is.
void TfmMain::GetWeaponValues()
{
    if (!Buffer)
        return;
    for (int w = 0; w < WeaponCount; ++w) {
        const WeaponSlot slot = DecodeWeaponSlot(GetFieldText(*Buffer, FirstWeaponRingField + w));
        const TWeaponRow &row = WeaponRows[std::size_t(w)];
        // An empty slot gets tag 0 and a disabled box. PutWeaponValues reads a disabled box back
        // as EmptySlot, and ReleaseWearer sees no holder here.
        if (slot.levelIndex == EmptySlot) {
            row.imgEquipped->setProperty("tag", 0);
            row.imgEquipped->hide();
            row.eLev->setValue(0);
            row.eLev->setEnabled(false);
            row.labName->setText("< Don't Have >");
            SetFontColor(row.labName, clMaroon);
            continue;
        }
        // A level index the game never writes is shown, and saved, as the box's highest level.
        const int levelIndex = std::min<int>(slot.levelIndex, HighestLevelIndex);
        row.eLev->setEnabled(true);
        // The picture is blanked first because DrawWearerImage paints over whatever pixmap the
        // label already has.
        BlankWearerImage(row.imgEquipped);
        row.imgEquipped->show();
        // The box shows the one-based level: index 0 shows as 1.
        row.eLev->setValue(levelIndex + 1);
        row.labName->setText(ToQString(WeaponName(w, levelIndex)) + ":");
        SetFontColor(row.labName, clBlack);
        row.imgEquipped->setProperty("tag", int(slot.wearer));
        DrawWearerImage(row.imgEquipped, slot.wearer);
    }
}

void TfmMain::PutWeaponValues()
{
    if (!Buffer)
        return;
    for (int w = 0; w < WeaponCount; ++w) {
        const TWeaponRow &row = WeaponRows[std::size_t(w)];
        // The box's own state: the page itself may be disabled while the window has no file.
        constexpr long long HighestLevel = HighestLevelIndex + 1;
        const auto level = row.eLev->isEnabledTo(row.eLev->parentWidget())
                               ? static_cast<std::uint8_t>(std::clamp<long long>(row.eLev->intValue(), 1, HighestLevel))
                               : EmptySlot;
        // The holder comes from the tag, narrowed to a byte; the codes 0 to 3 fit.
        PutField(*Buffer, level, static_cast<std::uint8_t>(TagOf(row.imgEquipped)), FirstWeaponRingField + w);
    }
}

// For each weapon, takes the smaller of its two forge counters as the level index. A count of 2
// writes level 3, the same one-based level PutWeaponValues writes, and the slot's wearer is kept.
// The rows are then read back from the Buffer.
void TfmMain::RepairWeaponLevels()
{
    if (!Buffer)
        return;
    for (int w = 0; w < WeaponCount; ++w) {
        const std::int64_t forged = std::min(GetFieldNumber(*Buffer, FirstForgeCounterAField + w),
                                             GetFieldNumber(*Buffer, FirstForgeCounterBField + w));
        const WeaponSlot slot = DecodeWeaponSlot(GetFieldText(*Buffer, FirstWeaponRingField + w));
        // Repairing never hands the party a weapon it has not found.
        if (slot.levelIndex == EmptySlot)
            continue;
        const auto level = forged <= HighestLevelIndex ? static_cast<std::uint8_t>(forged + 1) : EmptySlot;
        PutField(*Buffer, level, slot.wearer, FirstWeaponRingField + w);
    }
    GetWeaponValues();
}

// Acts on the picture last right-clicked, which ConnectWeaponsPage records. A hidden picture is an
// empty slot and takes no holder. Choosing the current holder changes nothing.
void TfmMain::OnWeaponEquipChoose(QAction *entry)
{
    QLabel *image = WeaponsPopupComponent;
    if (!image || image->isHidden())
        return;
    const int code = entry->data().toInt();
    if (code == TagOf(image))
        return;
    // The chosen holder is released everywhere first, so one character holds at most one weapon.
    // For example, with the Girl (2) on the Sword, choosing her for the Axe sets the Sword's tag
    // to 0 and blanks its picture, then gives the Axe tag 2.
    ReleaseWearer(code);
    BlankWearerImage(image);
    image->setProperty("tag", code);
    DrawWearerImage(image, code);
}

void TfmMain::ReleaseWearer(int code)
{
    // Code 0 is "not equipped", which any number of rows may share.
    if (code == 0)
        return;
    for (const TWeaponRow &row : WeaponRows) {
        if (TagOf(row.imgEquipped) == code) {
            row.imgEquipped->setProperty("tag", 0);
            BlankWearerImage(row.imgEquipped);
        }
    }
}

// The pixmap is made in device pixels and marked with the label's ratio. A 16x16 contents area at
// ratio 2 gets a 32x32 pixmap that lays out as 16x16. It is filled with the Button colour, the
// label's background role.
void TfmMain::BlankWearerImage(QLabel *image)
{
    const qreal ratio = image->devicePixelRatioF();
    QPixmap face(image->contentsRect().size() * ratio);
    face.setDevicePixelRatio(ratio);
    face.fill(image->palette().color(QPalette::Button));
    image->setPixmap(face);
}

// Paints the holder's picture over the label's current pixmap, at its size and ratio. That pixmap
// must come from BlankWearerImage to have the right size.
void TfmMain::DrawWearerImage(QLabel *image, int code)
{
    QPixmap canvas = image->pixmap();
    QPainter painter(&canvas);
    const QSize size = canvas.deviceIndependentSize().toSize();
    painter.drawPixmap(QPoint(0, 0), EquipPicture(code).pixmap(size, canvas.devicePixelRatio()));
    // Painting ends before the pixmap is handed back to the label.
    painter.end();
    image->setPixmap(canvas);
}

// The repair button is checked first. Otherwise the sender is matched against each character's two
// skill buttons. The dialog gets the character as c + 1, and kind 1 for the magic button or 0 for
// the weapon button.
void TfmMain::ButtonClick(QPushButton *sender)
{
    if (sender == btnWeaponFix) {
        RepairWeaponLevels();
        return;
    }
    for (int c = 0; c < CharacterCount; ++c) {
        const TCharacterPage &page = CharacterPages[std::size_t(c)];
        if (sender != page.btnWSkill && sender != page.btnMSkill)
            continue;
        // The Buffer is checked only once a skill button has matched.
        if (!Buffer)
            return;
        const ModalBusyGuard busy;
        // Declared after the guard, so the dialog is gone before ModalBusy is cleared.
        const auto dialog = std::make_unique<TdlgSkill>(this);
        dialog->setSkillKind(sender == page.btnMSkill ? 1 : 0);
        dialog->setCharacter(c + 1);
        dialog->setStateBuffer(&*Buffer);
        // The dialog writes an accepted edit into the save state itself; no page shows skills.
        dialog->exec();
        return;
    }
}

// This slot and the one in CreateWeaponsPage both hang on the same signal. QMenu::popup returns at
// once, so the picture is recorded before any item can be chosen, whichever of the two runs first.
void TfmMain::ConnectWeaponsPage()
{
    for (const TWeaponRow &row : WeaponRows) {
        QLabel *picture = row.imgEquipped;
        connect(picture, &QWidget::customContextMenuRequested, this,
                [this, picture] { WeaponsPopupComponent = picture; });
    }
    // Each item passes itself, so the handler can read its holder code from data().
    for (QAction *entry : {pWeaponNotEquipped, pWeaponEquippedBoy, pWeaponEquippedGirl, pWeaponEquippedSprite})
        connect(entry, &QAction::triggered, this, [this, entry] { OnWeaponEquipChoose(entry); });
    const auto connectButton = [this](QPushButton *button) {
        connect(button, &QPushButton::clicked, this, [this, button] { ButtonClick(button); });
    };
    connectButton(btnWeaponFix);
    for (const TCharacterPage &page : CharacterPages) {
        connectButton(page.btnWSkill);
        connectButton(page.btnMSkill);
    }
}
