#pragma once
// The "Equipment" page: three groups of eleven armour slots, each a wearer letter and a
// button that opens the group's menu of armour. The party holds the piece and wearer of each
// slot; the captions and letters only show them.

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

protected:
    void create() override;
    void showParty(const PartyModel &party, Reading reading) override;

private:
    struct GroupDesign;
    using ArmorButtons = std::array<TrsFlyOverButton *, ArmorSlotsPerGroup>;
    using WearerLabels = std::array<QLabel *, ArmorSlotsPerGroup>;

    ColumnMenu *CreateArmorMenu(const char *name, std::span<const std::string_view> names, int firstTag,
                                QIcon (*picture)(int));
    QGroupBox *CreateArmorGroup(const GroupDesign &design, ColumnMenu *menu, WearerLabels &labels,
                                ArmorButtons &buttons);

    // One armour group of the party in its eleven slots.
    void GetEquipmentValues(ArmorGroup group, const PartyModel &party, Reading reading);
    // The menu's popup event: remembers the slot (its tag, 1..33 across the page).
    void FlyOverPopup(TrsFlyOverButton *sender);
    // A menu entry chosen for the slot last popped up.
    void OnEquipChoose(QAction *entry);
    // The slot's wearer takes the piece off.
    void EquipChange(TrsFlyOverButton *button);
    void ShowPiece(int slotTag, std::uint8_t number);

    TrsFlyOverButton *ArmorButton(int slotTag) const;
    QLabel *WearerLabel(int slotTag) const;
    // The party's value of the slot's piece, or of its wearer; the slot's tag must be 1..33.
    static const PartyValue &SlotValue(int slotTag, const QString &what = {});

    // Tag of the armour button whose menu was opened last; 0 before the first.
    int CurrentArmorSlot = 0;

    std::array<WearerLabels, ArmorGroupCount> wearerLabels_{};  // labHG1Equipped.., labBA.., labWA..equipped
    std::array<ArmorButtons, ArmorGroupCount> buttons_{};       // flyHeadGear1.., flyBodyArmor.., flyWristArmor..
};
