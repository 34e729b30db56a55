/*
 * Runs the armour page: three menus, one shared by every slot of its group, and eleven buttons per
 * group, tagged 1..33 across the page. Opening a button's menu records its tag. Choosing an entry
 * turns the menu tag into an armour number, redraws the caption and commits the number through the
 * slot's party value. Clicking a button commits the slot's wearer as 0. showParty redraws every
 * caption and wearer letter from the party.
 */
#include "pages/EquipmentPage.h"

#include "pages/pictures/Pictures.h"
#include "pages/PageKit.h"
#include "support/ColumnMenu.h"
#include "support/rsFlyover.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>

using namespace PageKit;

namespace {

// What tells the three groups apart.
struct GroupFacts {
    int base;  // armour number of name-table entry 1
    std::span<const std::string_view> names;
    int firstMenuTag;  // tag of the menu's "<nothing>" entry
    int firstSlotTag;  // tag of the group's first button
};

// Ordered as ArmorGroup, since showParty, ShowPiece and SlotValue index it by group number; first
// slot tags 1, 12 and 23 step by one group's eleven slots.
const std::array<GroupFacts, ArmorGroupCount> Groups{{
    {HeadGearBase, HeadGearNames, 1, 1},
    {BodyArmorBase, BodyArmorNames, 101, 12},
    {WristArmorBase, WristArmorNames, 201, 23},
}};

// The group whose menu has the tag; -1 for none.
int GroupOfMenuTag(int tag)
{
    for (int g = 0; g < ArmorGroupCount; ++g) {
        const GroupFacts &group = Groups[std::size_t(g)];
        // Half-open range: the body menu's tags run from 101 up to, but not including, 101 plus
        // its name count.
        if (tag >= group.firstMenuTag && tag < group.firstMenuTag + int(group.names.size()))
            return g;
    }
    return -1;
}

// The name-table entry of an armour number, or 0 when the group has no name for it.
int EntryOfNumber(const GroupFacts &group, int number)
{
    // The number base gives entry 1 and base+2 gives entry 3; entry 0 is the "<nothing>" name, so
    // a number below base or past the table gives 0.
    const int entry = number - group.base + 1;
    return entry >= 1 && entry < int(group.names.size()) ? entry : 0;
}

}  // namespace

struct EquipmentPage::GroupDesign {
    const char *name;
    const char *caption;
    int x;
    const char *labelName;  // %1: the slot number
    const char *buttonPrefix;
    int firstTag;
};

void EquipmentPage::create()
{
    // Menus are made first because each group's buttons are handed their menu; one menu serves
    // eleven slots, so the slot that opened it comes from the popup signal.
    ColumnMenu *pHeadGear = CreateArmorMenu("pHeadGear", HeadGearNames, 1, HeadGearPicture);
    ColumnMenu *pBodyArmor = CreateArmorMenu("pBodyArmor", BodyArmorNames, 101, BodyArmorPicture);
    ColumnMenu *pWristArmor = CreateArmorMenu("pWristArmor", WristArmorNames, 201, WristArmorPicture);
    CreateArmorGroup({"gpHeadGear", "HeadGear", 2, "labHG%1Equipped", "flyHeadGear", 1}, pHeadGear,
                     wearerLabels_[0], buttons_[0]);
    CreateArmorGroup({"gpBodyArmor", "Body Armor", 124, "labBA%1Equipped", "flyBodyArmor", 12}, pBodyArmor,
                     wearerLabels_[1], buttons_[1]);
    CreateArmorGroup({"gpWristArmor", "Wrist Armor", 246, "labWA%1equipped", "flyWristArmor", 23}, pWristArmor,
                     wearerLabels_[2], buttons_[2]);

    for (const ArmorButtons &group : buttons_) {
        for (TrsFlyOverButton *button : group) {
            connect(button, &TrsFlyOverButton::popup, this, &EquipmentPage::FlyOverPopup);
            connect(button, &QAbstractButton::clicked, this, [this, button] { EquipChange(button); });
        }
    }
    // Slot by slot, group by group.
    QList<QWidget *> chain;
    for (const ArmorButtons &group : buttons_)
        chain.append(QList<QWidget *>(group.begin(), group.end()));
    // Chains only the buttons, so Tab steps through slots 1..33 and skips the wearer labels.
    for (qsizetype k = 1; k < chain.size(); ++k)
        setTabOrder(chain[k - 1], chain[k]);

    for (const ColumnMenu *menu : {pHeadGear, pBodyArmor, pWristArmor}) {
        const QList<QAction *> entries = menu->actions();
        for (QAction *entry : entries)
            connect(entry, &QAction::triggered, this, [this, entry] { OnEquipChoose(entry); });
    }
}

ColumnMenu *EquipmentPage::CreateArmorMenu(const char *name, std::span<const std::string_view> names, int firstTag,
                                           QIcon (*picture)(int))
{
    auto *menu = new ColumnMenu(this);
    menu->setObjectName(name);
    menu->setRowsPerColumn(11);
    // Entry k is tagged firstTag+k, so entry 0 is the empty choice; OnEquipChoose undoes this by
    // subtracting firstMenuTag.
    for (int entry = 0; entry < int(names.size()); ++entry) {
        auto *item = new QAction(picture(entry), ToQString(names[std::size_t(entry)]), menu);
        item->setObjectName(name + QString::number(entry + 1));
        item->setData(firstTag + entry);
        menu->addAction(item);
    }
    return menu;
}

QGroupBox *EquipmentPage::CreateArmorGroup(const GroupDesign &design, ColumnMenu *menu, WearerLabels &labels,
                                           ArmorButtons &buttons)
{
    QGroupBox *box = CreateGroupBox(this, design.name, design.caption, {design.x, 4, 121, 249});
    for (int k = 0; k < ArmorSlotsPerGroup; ++k) {
        // Rows are 20 pixels apart from 17, so the eleventh button spans 217..234, inside the
        // 249-high box.
        const int y = 17 + 20 * k;
        // A placeholder letter until showParty sets the real mark.
        auto *wearer = new QLabel("B", box);
        wearer->setObjectName(QString(design.labelName).arg(k + 1));
        wearer->setGeometry(8, y + 1, 7, 14);
        wearer->setFont(FixedPitchFont());
        SetFontColor(wearer, clNavy);
        labels[std::size_t(k)] = wearer;

        auto *button = new TrsFlyOverButton(box);
        button->setObjectName(design.buttonPrefix + QString::number(k + 1));
        button->setGeometry(24, y, 89, 17);
        button->setFontColor(Qt::black);
        button->setTag(design.firstTag + k);
        button->setPopupMenu(menu);
        // This name also names the edit for the Edit menu, for example "Wrist Armor slot 4".
        button->setAccessibleName(QStringLiteral("%1 slot %2").arg(QLatin1String(design.caption)).arg(k + 1));
        buttons[std::size_t(k)] = button;
    }
    return box;
}

void EquipmentPage::showParty(const PartyModel &party, Reading reading)
{
    for (const ArmorGroup g : ArmorGroups)
        GetEquipmentValues(g, party, reading);
}

void EquipmentPage::GetEquipmentValues(ArmorGroup group, const PartyModel &party, Reading reading)
{
    const auto g = std::size_t(group);
    for (int k = 0; k < ArmorSlotsPerGroup; ++k) {
        const ArmorPiece &piece = party.group(group)[std::size_t(k)];
        // For the body group, k = 2 gives slot tag 14.
        const int slotTag = Groups[g].firstSlotTag + k;
        ShowPiece(slotTag, piece.number);
        const char letter = WearerLetter(piece.wearer);
        // Nobody is a space as read, and an empty mark once the piece was changed by hand.
        QLabel *mark = WearerLabel(slotTag);
        if (letter)
            mark->setText(QChar(letter));
        else if (reading == Reading::Anew)
            mark->setText(QStringLiteral(" "));
        else if (mark->text() != QLatin1String(" "))
            mark->setText(QString());
    }
}

void EquipmentPage::ShowPiece(int slotTag, std::uint8_t number)
{
    // Slot tag 12 gives 11 / 11 = group 1, body armour; tag 11 gives group 0.
    const GroupFacts &group = Groups[std::size_t(slotTag - 1) / ArmorSlotsPerGroup];
    TrsFlyOverButton *button = ArmorButton(slotTag);
    if (number == EmptySlot) {
        button->setText(ToQString(group.names[0]));
    } else if (const int entry = EntryOfNumber(group, number); entry > 0) {
        button->setText(ToQString(group.names[std::size_t(entry)]));
    } else {
        // No name in this group: shown by number and kept as stored.
        button->setText("#" + QString::number(number));
    }
    // Green marks a slot holding a piece, black an empty one.
    button->setFontColor(number != EmptySlot ? QColor(clGreen) : QColor(Qt::black));
}

void EquipmentPage::FlyOverPopup(TrsFlyOverButton *sender)
{
    // OnEquipChoose reads this, since the shared menu's entries do not know which button opened
    // them.
    CurrentArmorSlot = sender->tag();
}

void EquipmentPage::OnEquipChoose(QAction *entry)
{
    const int tag = entry->data().toInt();
    const int g = GroupOfMenuTag(tag);
    // A tag outside all three groups' ranges is ignored.
    if (g < 0)
        return;
    const GroupFacts &group = Groups[std::size_t(g)];
    // Before any popup CurrentArmorSlot is 0, so k is -1 and the choice is dropped.
    const int k = CurrentArmorSlot - group.firstSlotTag;
    // Only a slot of the menu's own group takes the choice.
    if (k < 0 || k >= ArmorSlotsPerGroup)
        return;
    const int index = tag - group.firstMenuTag;
    // Body tag 103 gives index 2 and number base+1, which EntryOfNumber maps back to entry 2 of
    // the same table.
    const std::uint8_t number = index == 0 ? EmptySlot : static_cast<std::uint8_t>(group.base + index - 1);
    TrsFlyOverButton *button = ArmorButton(CurrentArmorSlot);
    // A piece changed by hand is worn by nobody until the game puts it on: its mark goes.
    if (number != shown().group(ArmorGroup(g))[std::size_t(k)].number)
        WearerLabel(CurrentArmorSlot)->setText(QString());
    ShowPiece(CurrentArmorSlot, number);
    // Draws the new caption at once. If commit refuses the number or finds it unchanged, it
    // reloads the shown party, which puts the old caption back.
    button->repaint();
    // The edit is named as the slot is to a screen reader: "Body Armor slot 3".
    commit(SlotValue(CurrentArmorSlot), std::int64_t(number), button->accessibleName());
}

void EquipmentPage::EquipChange(TrsFlyOverButton *button)
{
    const int slotTag = button->tag();
    // Only tags 1..33 reach SlotValue and the widget arrays.
    if (slotTag < 1 || slotTag > ArmorGroupCount * ArmorSlotsPerGroup)
        return;
    WearerLabel(slotTag)->setText(QString());
    // The wearer is committed as 0 under the value named "wearer". A refused change reloads the
    // party, which puts back any wearer's letter.
    commit(SlotValue(slotTag, QStringLiteral("wearer")), std::int64_t(0), button->accessibleName());
}

const PartyValue &EquipmentPage::SlotValue(int slotTag, const QString &what)
{
    // Tag 23 gives index 22, group 2, slot 0.
    const auto index = slotTag - 1;
    return ArmorSlotValue(ArmorGroup(index / ArmorSlotsPerGroup), index % ArmorSlotsPerGroup, what);
}

TrsFlyOverButton *EquipmentPage::ArmorButton(int slotTag) const
{
    // This uses the same mapping as SlotValue but does no range check; callers pass tags 1..33.
    const auto index = std::size_t(slotTag - 1);
    return buttons_[index / ArmorSlotsPerGroup][index % ArmorSlotsPerGroup];
}

QLabel *EquipmentPage::WearerLabel(int slotTag) const
{
    const auto index = std::size_t(slotTag - 1);
    return wearerLabels_[index / ArmorSlotsPerGroup][index % ArmorSlotsPerGroup];
}
