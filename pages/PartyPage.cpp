// The "Party Info" page: gold, the four key items and the counts of the item ring.

#include "pages/PartyPage.h"

#include "app/pictures/Pictures.h"
#include "pages/PageKit.h"
#include "support/Controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

using namespace PageKit;

namespace {

// The entry of clbUtilItems for key item 6..9, whose order differs from the list's
// (Magic Rope, Moogle Belt, Midge Mallet, Flammie Drum).
constexpr int UtilItemEntry(int item)
{
    constexpr int entries[] = {0, 3, 1, 2};  // Magic Rope, Flammie Drum, Moogle Belt, Midge Mallet
    return entries[item - 6];
}

}  // namespace

void PartyPage::create()
{
    CreateLabel(this, "labGold", "Gold:", {8, 8});
    eGold = CreateValueBox(this,
                           {.name = "eGold",
                            .format = TrsEdit::Format::Integer,
                            .maxValue = PartyLimits::Gold,
                            .options = TrsEdit::soMinMaxUsed | TrsEdit::soShowZero,
                            .hint = "Gold Pieces"},
                           {8, 24, 56, 22});

    gpPartyItems = CreateGroupBox(this, "gpPartyItems", "Utility Items", {8, 56, 129, 186});
    clbUtilItems = CreateCheckList(gpPartyItems, "clbUtilItems",
                                   {"Magic Rope", "Moogle Belt", "Midge Mallet", "Flammie Drum"}, {8, 16, 113, 56},
                                   "Shows which of these items the party has.");

    const auto count = [](const char *name, const char *hint) {
        return ValueBoxSpec{.name = name,
                            .format = TrsEdit::Format::Integer,
                            .maxValue = PartyLimits::ItemCount,
                            .maxChars = 1,
                            .options = TrsEdit::soMinMaxUsed,
                            .hint = hint};
    };
    // Two columns of four rows, below the list.
    const int top = clbUtilItems->geometry().bottom() + 6;
    const auto at = [top](int column, int row) { return QPoint(12 + 58 * column, top + 23 * row); };
    eCandy = CreateItemRow(UtilityItem::Candy, "imgCandy", "labXCandy", count("eCandy", "Candies (100 HP)"),
                           at(0, 0));
    eChocolate = CreateItemRow(UtilityItem::Chocolate, "imgChocolate", "labXChocolate",
                               count("eChocolate", "Chocolate Bars (250 HP)"), at(0, 1));
    eRoyalJam = CreateItemRow(UtilityItem::RoyalJam, "imgRoyalJam", "labXRoyalJam",
                              count("eRoyalJam", "Royal Jam jars (Maximum HP)"), at(0, 2));
    eMedHerbs = CreateItemRow(UtilityItem::MedicalHerb, "imgMedicalHerb", "labXMedicalHerb",
                              count("eMedHerbs", "Medical Herbs (Cures status)"), at(0, 3));
    eWalnut = CreateItemRow(UtilityItem::Walnut, "imgWalnut", "labXWalnut", count("eWalnut", "Faerie Walnuts (50 MP)"),
                            at(1, 0));
    eCupOfWishes = CreateItemRow(UtilityItem::CupOfWishes, "imgCupWishes", "labXCupWishes",
                                 count("eCupOfWishes", "Cups of Wishes (Restores Life)"), at(1, 1));
    eBarrels = CreateItemRow(UtilityItem::Barrel, "imgBarrel", "labXBarrel",
                             count("eBarrels", "Barrels (Protects against damage for a limited time)"), at(1, 2));
    eUnknownUtil = CreateItemRow(
        UtilityItem::Unknown, "imgItemX", "labXItemX",
        count("eUnknownUtil",
              "? (Can't normally get these.  Not sure exactly what they do... some kind of Healing?)"),
        at(1, 3));

    // The counts row by row, left before right.
    SetTabChain({eGold, clbUtilItems, eCandy, eWalnut, eChocolate, eCupOfWishes, eRoyalJam, eBarrels, eMedHerbs,
                 eUnknownUtil});
}

TrsEdit *PartyPage::CreateItemRow(UtilityItem item, const char *pictureName, const char *markName,
                                  const ValueBoxSpec &design, QPoint pos)
{
    CreatePicture(gpPartyItems, pictureName, UtilityItemPicture(item), pos + QPoint(0, 3));
    QLabel *mark = CreateLabel(gpPartyItems, markName, "X", pos + QPoint(19, 4));
    SetBold(mark);
    SetFontColor(mark, clGreen);
    mark->adjustSize();
    return CreateValueBox(gpPartyItems, design, QRect(pos + QPoint(30, 0), QSize(18, 22)));
}

TrsEdit *PartyPage::ItemCountBox(int item) const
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

void PartyPage::load(const PartyModel &party)
{
    ClearControls(this);
    for (int item = 0; item < ItemKinds; ++item) {
        const int count = party.itemCounts[std::size_t(item)];
        if (IsKeyItem(item))
            SetTicked(clbUtilItems, UtilItemEntry(item), count > 0);
        else
            ItemCountBox(item)->setValue(count);
    }
    eGold->setValue(party.gold);
}

void PartyPage::save(PartyModel &party) const
{
    for (int item = 0; item < ItemKinds; ++item) {
        int &count = party.itemCounts[std::size_t(item)];
        if (IsKeyItem(item)) {
            count = TickedEntries(clbUtilItems) & (1u << UtilItemEntry(item)) ? 1 : 0;
        } else {
            // The text, not the value: an emptied box counts as none.
            bool isNumber = false;
            const int typed = ItemCountBox(item)->text().toInt(&isNumber);
            count = isNumber ? typed % 256 : 0;
        }
    }
    party.gold = static_cast<std::uint32_t>(eGold->intValue());
}

void PartyPage::refillItems()
{
    // The healing items only: not the "?" item, nor the four of the list.
    for (TrsEdit *box : {eCandy, eChocolate, eRoyalJam, eWalnut, eMedHerbs, eCupOfWishes, eBarrels})
        box->setValue(4);
}
