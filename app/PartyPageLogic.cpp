// The party's item ring on the "Party Info" page, and the Goodies menu.

#include "app/MainWindow.h"

#include "game/FieldAccess.h"

#include <QAction>
#include <QListWidget>

namespace {

constexpr int RingSlots = 12;
// Item numbers 0..11 have a control; 12..14 and the empty slot's 15 have none.
constexpr int ItemsShown = 12;

// The entry of clbUtilItems for item number 6..9, whose order differs from the list's
// (Magic Rope, Moogle Belt, Midge Mallet, Flammie Drum); -1 for the other numbers.
constexpr int UtilItemEntry(int item)
{
    switch (item) {
    case 6: return 0;  // Magic Rope
    case 7: return 3;  // Flammie Drum
    case 8: return 1;  // Moogle Belt
    case 9: return 2;  // Midge Mallet
    default: return -1;
    }
}

}  // namespace

TrsEdit *TfmMain::ItemCountBox(int item) const
{
    switch (item) {
    case 0: return eCandy;
    case 1: return eChocolate;
    case 2: return eRoyalJam;
    case 3: return eWalnut;
    case 4: return eMedHerbs;
    case 5: return eCupOfWishes;
    case 10: return eBarrels;
    case 11: return eUnknownUtil;
    default: return nullptr;
    }
}

void TfmMain::LoadItemRing()
{
    // Slot by slot, so that an item held in two slots shows the later one.
    for (int slot = 0; slot < RingSlots; ++slot) {
        const ItemSlot held = DecodeItemSlot(GetFieldText(*Buffer, FirstItemRingField + slot));
        if (TrsEdit *box = ItemCountBox(held.item))
            box->setValue(held.count);
        else if (const int entry = UtilItemEntry(held.item); entry >= 0)
            clbUtilItems->item(entry)->setCheckState(held.count > 0 ? Qt::Checked : Qt::Unchecked);
    }
}

void TfmMain::SaveItemRing()
{
    // Rebuilt in item order from the first slot on, without gaps; what has no control is lost.
    int slot = 0;
    for (int item = 0; item < ItemsShown; ++item) {
        int count = 0;
        if (const int entry = UtilItemEntry(item); entry >= 0) {
            count = clbUtilItems->item(entry)->checkState() == Qt::Checked ? 1 : 0;
        } else {
            // The text, not the value: an emptied box counts as none.
            bool isNumber = false;
            const int typed = ItemCountBox(item)->text().toInt(&isNumber);
            count = isNumber ? typed % 256 : 0;
        }
        if (count != 0)
            PutField(*Buffer, static_cast<std::uint32_t>(count), static_cast<std::uint8_t>(item),
                     FirstItemRingField + slot++);
    }
    // A count of 0 stores an empty slot.
    for (; slot < RingSlots; ++slot)
        PutField(*Buffer, 0, static_cast<std::uint8_t>(slot), FirstItemRingField + slot);
}

void TfmMain::ApplyGoodiesClick()
{
    // A number still being typed would otherwise outlive the goodies put into its box.
    CommitPendingEdit();
    if (mGoodiesHPmax->isChecked()) {
        for (const TCharacterPage &page : CharacterPages)
            page.eHP->setValue(page.eHPmax->value());
    }
    if (mGoodiesMPmax->isChecked()) {
        // The Boy has no magic points.
        for (const TCharacterPage &page : {CharacterPages[1], CharacterPages[2]})
            page.eMP->setValue(page.eMPmax->value());
    }
    if (mGoodiesStatus->isChecked()) {
        for (const TCharacterPage &page : CharacterPages)
            for (int entry = 0; entry < page.clbStatus->count(); ++entry)
                page.clbStatus->item(entry)->setCheckState(Qt::Unchecked);
    }
    if (mGoodiesItems->isChecked()) {
        // The healing items only: not the "?" item, nor the four of the list.
        for (TrsEdit *box : {eCandy, eChocolate, eRoyalJam, eWalnut, eMedHerbs, eCupOfWishes, eBarrels})
            box->setValue(4);
    }
}
