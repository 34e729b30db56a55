#pragma once
// The "Equipment" page: three groups of eleven armour slots, each a wearer letter and a
// button that opens the group's menu of armour. A slot holds the piece and its wearer; the
// captions and letters only show them.

#include "pages/EditorPage.h"

#include <array>
#include <span>
#include <string_view>

class ColumnMenu;
class QAction;
class QGroupBox;
class QIcon;
class QLabel;
class TrsFlyOverButton;

class EquipmentPage : public EditorPage {
    Q_OBJECT
public:
    explicit EquipmentPage(QWidget *parent = nullptr) : EditorPage("tsArmor", parent) {}

    void load(const PartyModel &party) override;
    void save(PartyModel &party) const override;

    // One armour group between the model and its eleven slots.
    void GetEquipmentValues(ArmorGroup group, const PartyModel &party);
    void PutEquipmentValues(ArmorGroup group, PartyModel &party) const;

protected:
    void create() override;

private:
    struct GroupDesign;
    using ArmorButtons = std::array<TrsFlyOverButton *, ArmorSlotsPerGroup>;
    using WearerLabels = std::array<QLabel *, ArmorSlotsPerGroup>;

    ColumnMenu *CreateArmorMenu(const char *name, std::span<const std::string_view> names, int firstTag,
                                QIcon (*picture)(int));
    QGroupBox *CreateArmorGroup(const GroupDesign &design, ColumnMenu *menu, WearerLabels &labels,
                                ArmorButtons &buttons);

    // The menu's popup event: remembers the slot (its tag, 1..33 across the page).
    void FlyOverPopup(TrsFlyOverButton *sender);
    // A menu entry chosen for the slot last popped up.
    void OnEquipChoose(QAction *entry);
    // A piece changed by hand is worn by nobody until the game puts it on.
    void EquipChange(TrsFlyOverButton *button);
    void ShowPiece(int slotTag);

    // The slot of a tag, 1..33 across the page; nullptr for another.
    ArmorPiece *Slot(int slotTag);
    TrsFlyOverButton *ArmorButton(int slotTag) const;
    QLabel *WearerLabel(int slotTag) const;

    std::array<std::array<ArmorPiece, ArmorSlotsPerGroup>, ArmorGroupCount> slots_{};
    // Tag of the armour button whose menu was opened last; 0 before the first.
    int CurrentArmorSlot = 0;

    std::array<WearerLabels, ArmorGroupCount> wearerLabels_{};  // labHG1Equipped.., labBA.., labWA..equipped
    std::array<ArmorButtons, ArmorGroupCount> buttons_{};       // flyHeadGear1.., flyBodyArmor.., flyWristArmor..
};
