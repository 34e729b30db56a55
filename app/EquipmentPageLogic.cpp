// The "Equipment" page at work: armour slots filled from the save state and written back,
// and the menus that change the piece in a slot.

#include "app/MainWindow.h"
#include "game/FieldAccess.h"
#include "support/ColumnMenu.h"
#include "support/rsFlyover.h"

#include <QAction>
#include <QLabel>

namespace {

// Ties a group's first save field and armour numbering to the tags set on the page: the menu entry
// tags and the slot tags.
struct ArmorGroup {
    int firstField;
    int base;  // armour number of name-table entry 1
    std::span<const std::string_view> names;
    int firstMenuTag;  // tag of the menu's "<nothing>" entry
    int firstSlotTag;  // tag of the group's first button
};

// These must match what CreateEquipmentPage builds: menu tags 1, 101 and 201, and first slot tags
// 1, 12 and 23.
const std::array<ArmorGroup, 3> ArmorGroups{{
    {FirstHeadGearField, HeadGearBase, HeadGearNames, 1, 1},
    {FirstBodyArmorField, BodyArmorBase, BodyArmorNames, 101, 12},
    {FirstWristArmorField, WristArmorBase, WristArmorNames, 201, 23},
}};

// Only a group's exact first field matches; any other field gives nullptr, which the callers
// report or treat as empty.
const ArmorGroup *GroupOfField(int firstField)
{
    for (const ArmorGroup &group : ArmorGroups)
        if (group.firstField == firstField)
            return &group;
    return nullptr;
}

// A tag belongs to a group when it runs from firstMenuTag up to one below firstMenuTag plus the
// table's size, so 105 is the body group's entry 4 when that table has at least five names.
const ArmorGroup *GroupOfMenuTag(int tag)
{
    for (const ArmorGroup &group : ArmorGroups)
        if (tag >= group.firstMenuTag && tag < group.firstMenuTag + int(group.names.size()))
            return &group;
    return nullptr;
}

// The name-table entry of an armour number, or 0 when the group has no name for it.
int EntryOfNumber(const ArmorGroup &group, int number)
{
    // An armour number equal to base gives entry 1. Entry 0 is the empty slot's name, so it and
    // numbers past the table both give 0.
    const int entry = number - group.base + 1;
    return entry >= 1 && entry < int(group.names.size()) ? entry : 0;
}

// The control of a slot tag (1..33 across the page) from the three groups' arrays; nullptr for
// another tag.
template <typename Control, std::size_t Slots>
Control *SlotControl(int slotTag, const std::array<Control *, Slots> &head, const std::array<Control *, Slots> &body,
                     const std::array<Control *, Slots> &wrist)
{
    if (slotTag < 1 || slotTag > int(3 * Slots))
        return nullptr;
    // Tags are numbered across the three groups in turn: with Slots 11, tag 14 gives index 13,
    // group 13 / 11 = 1 (body) and slot 13 % 11 = 2.
    const auto index = std::size_t(slotTag - 1);
    const std::array<Control *, Slots> *groups[] = {&head, &body, &wrist};
    return (*groups[index / Slots])[index % Slots];
}

}  // namespace

void TfmMain::GetEquipmentValues(int firstField)
{
    const ArmorGroup *group = GroupOfField(firstField);
    if (!group) {
        MessageBox::show(this, MessageBox::Kind::Error,
                         "Unexpected equipment index value in GetEquipmentValues: " + QString::number(firstField),
                         MessageBox::Buttons::Ok);
        return;
    }
    if (!Buffer)
        return;
    for (int k = 0; k < ArmorSlotsPerGroup; ++k) {
        const int slotTag = group->firstSlotTag + k;
        const ArmorSlot slot = DecodeArmorSlot(GetFieldText(*Buffer, firstField + k));
        const int entry = EntryOfNumber(*group, slot.number);
        TrsFlyOverButton *button = ArmorButton(slotTag);
        // Reset for every slot, so a number kept from an earlier reading does not outlive it.
        std::optional<std::uint8_t> &unnamed = UnnamedArmor[std::size_t(slotTag - 1)];
        unnamed.reset();
        // Three cases: the empty slot shows entry 0, a number with a name shows that name, and any
        // other number shows "#n".
        if (slot.number == EmptySlot) {
            button->setText(ToQString(group->names[0]));
        } else if (entry > 0) {
            button->setText(ToQString(group->names[std::size_t(entry)]));
        } else {
            // No name in this group: shown by number and kept as stored.
            button->setText("#" + QString::number(slot.number));
            unnamed = slot.number;
        }
        // Green for any piece, unnamed ones included; black for the empty slot.
        button->setFontColor(slot.number != EmptySlot ? QColor(clGreen) : QColor(Qt::black));
        const char letter = WearerLetter(slot.wearer);
        // A wearer that has no letter shows a space.
        WearerLabel(slotTag)->setText(QChar(letter ? letter : ' '));
    }
}

void TfmMain::PutEquipmentValues(int firstField)
{
    const ArmorGroup *group = GroupOfField(firstField);
    if (!group) {
        MessageBox::show(this, MessageBox::Kind::Error,
                         "Unexpected equipment index value in PutEquipmentValues: " + QString::number(firstField),
                         MessageBox::Buttons::Ok);
        return;
    }
    if (!Buffer)
        return;
    // Pieces are written packed, each into the next free field. With slot 1 empty and slot 2
    // filled, slot 2's piece goes into the group's first field, and the fields left over are
    // cleared below.
    int written = 0;
    for (int k = 0; k < ArmorSlotsPerGroup; ++k) {
        const int slotTag = group->firstSlotTag + k;
        const std::optional<std::uint8_t> unnamed = UnnamedArmor[std::size_t(slotTag - 1)];
        // A kept unnamed number wins over the caption, because "#n" matches no name and would be
        // stored as an empty slot.
        const std::uint8_t number = unnamed ? *unnamed : MatchArmorName(ArmorButton(slotTag)->text(), firstField);
        if (number == EmptySlot)
            continue;
        const QString mark = WearerLabel(slotTag)->text();
        // The first character of the wearer mark is stored as the wearer; an empty mark stores 0.
        const auto letter = static_cast<std::uint8_t>(mark.isEmpty() ? 0 : mark.front().toLatin1());
        PutField(*Buffer, number, letter, firstField + written);
        ++written;
    }
    // Fields left after the packed pieces get EmptySlot as both number and wearer.
    for (int j = written; j < ArmorSlotsPerGroup; ++j)
        PutField(*Buffer, EmptySlot, EmptySlot, firstField + j);
}

// The inverse of EntryOfNumber: entry e of the table is armour number base + e − 1. A caption that
// matches no name, or an unknown field, gives EmptySlot.
std::uint8_t TfmMain::MatchArmorName(const QString &caption, int firstField)
{
    const ArmorGroup *group = GroupOfField(firstField);
    if (!group)
        return EmptySlot;
    // Entry 0, "<nothing>", is the empty slot and never matches.
    for (std::size_t entry = 1; entry < group->names.size(); ++entry)
        if (caption == ToQString(group->names[entry]))
            return static_cast<std::uint8_t>(group->base + int(entry) - 1);
    return EmptySlot;
}

void TfmMain::FlyOverPopup(TrsFlyOverButton *sender)
{
    // Records the slot whose menu is opening. OnEquipChoose depends on this, since all of a
    // group's buttons share one menu.
    CurrentArmorSlot = sender->tag();
}

void TfmMain::OnEquipChoose(QAction *entry)
{
    const int tag = entry->data().toInt();
    const ArmorGroup *group = GroupOfMenuTag(tag);
    if (!group)
        return;
    // If a head-gear entry is chosen while CurrentArmorSlot is 14, k is 13 and the choice is
    // dropped.
    const int k = CurrentArmorSlot - group->firstSlotTag;
    // Only a slot of the menu's own group takes the choice.
    if (k < 0 || k >= ArmorSlotsPerGroup)
        return;
    TrsFlyOverButton *button = ArmorButton(CurrentArmorSlot);
    const QString oldCaption = button->text();
    // Index 0 is "<nothing>": it empties the slot and shows it in black.
    const int index = tag - group->firstMenuTag;
    button->setText(ToQString(group->names[std::size_t(index)]));
    button->setFontColor(index != 0 ? QColor(clGreen) : QColor(Qt::black));
    button->repaint();
    // The caption now names the piece, so PutEquipmentValues must stop using a number kept for an
    // unnamed one.
    UnnamedArmor[std::size_t(CurrentArmorSlot - 1)].reset();
    // Only a real change clears the wearer; choosing the piece already shown keeps it.
    if (button->text() != oldCaption)
        EquipChange(button);
}

// Also runs when the button is clicked. A tag outside the page gives no label, and then nothing
// happens.
void TfmMain::EquipChange(TrsFlyOverButton *button)
{
    // A piece changed by hand is worn by nobody until the game puts it on.
    if (QLabel *mark = WearerLabel(button->tag()))
        mark->setText(QString());
}

// Buttons and labels share one tag mapping, so a slot's button and its wearer label always belong
// together.
TrsFlyOverButton *TfmMain::ArmorButton(int slotTag) const
{
    return SlotControl(slotTag, flyHeadGear, flyBodyArmor, flyWristArmor);
}

QLabel *TfmMain::WearerLabel(int slotTag) const
{
    return SlotControl(slotTag, labHGEquipped, labBAEquipped, labWAEquipped);
}

// Must run after CreateEquipmentPage, because only the actions already in the menus get connected,
// each to its own entry.
void TfmMain::ConnectEquipmentPage()
{
    for (const ArmorButtons *group : {&flyHeadGear, &flyBodyArmor, &flyWristArmor}) {
        for (TrsFlyOverButton *button : *group) {
            connect(button, &TrsFlyOverButton::popup, this, &TfmMain::FlyOverPopup);
            connect(button, &QAbstractButton::clicked, this, [this, button] { EquipChange(button); });
        }
    }
    for (const ColumnMenu *menu : {pHeadGear, pBodyArmor, pWristArmor}) {
        const QList<QAction *> entries = menu->actions();
        for (QAction *entry : entries)
            connect(entry, &QAction::triggered, this, [this, entry] { OnEquipChoose(entry); });
    }
}
