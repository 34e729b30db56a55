// The "Party Info" page: gold, the four special items and the counts of the item ring.

#include "app/MainWindow.h"
#include "app/pictures/Pictures.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

// Builds the controls of tsPartyInfo; the count rows are placed below clbUtilItems, so the list
// must exist before they are made.
void TfmMain::CreatePartyPage()
{
    labGold = CreateLabel(tsPartyInfo, "labGold", "Gold:", {8, 8});
    // The gold box takes whole numbers up to 9999999, seven digits.
    eGold = CreateValueBox(tsPartyInfo,
                           {.name = "eGold",
                            .format = TrsEdit::Format::Integer,
                            .maxValue = 9999999,
                            .options = TrsEdit::soMinMaxUsed | TrsEdit::soShowZero,
                            .hint = "Gold Pieces"},
                           {8, 24, 56, 22});

    gpPartyItems = CreateGroupBox(tsPartyInfo, "gpPartyItems", "Utility Items", {8, 56, 129, 186});
    // The four entries keep this order; other code finds them by position.
    clbUtilItems = CreateCheckList(gpPartyItems, "clbUtilItems",
                                   {"Magic Rope", "Moogle Belt", "Midge Mallet", "Flammie Drum"}, {8, 16, 113, 56},
                                   "Shows which of these items the party has.");

    // Every count box takes one character, with 7 as its largest value.
    const auto count = [](const char *name, const char *hint) {
        return ValueBoxSpec{.name = name,
                            .format = TrsEdit::Format::Integer,
                            .maxValue = 7,
                            .maxChars = 1,
                            .options = TrsEdit::soMinMaxUsed,
                            .hint = hint};
    };
    // Two columns of four rows, below the list.
    const int top = clbUtilItems->geometry().bottom() + 6;
    // Positions are inside gpPartyItems: clbUtilItems ends at 16 + 56 - 1 = 71, so top is 77, and
    // at(1, 3) gives (12 + 58, 77 + 69) = (70, 146).
    const auto at = [top](int column, int row) { return QPoint(12 + 58 * column, top + 23 * row); };
    // The first column holds candy, chocolate, royal jam and herbs; the second holds walnut, cup,
    // barrels and the "?" item.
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

// Lays out one row from pos: the picture at +(0, 3), a bold green "X" at +(19, 4) and an 18 by 22
// count box at +(30, 0). Only the box is returned, for the caller to keep. For at(1, 3) the box
// spans (100, 146) to (118, 168), inside the group's height of 186.
TrsEdit *TfmMain::CreateItemRow(UtilityItem item, const char *pictureName, const char *markName,
                                const ValueBoxSpec &design, QPoint pos)
{
    CreatePicture(gpPartyItems, pictureName, UtilityItemPicture(item), pos + QPoint(0, 3));
    QLabel *mark = CreateLabel(gpPartyItems, markName, "X", pos + QPoint(19, 4));
    SetBold(mark);
    SetFontColor(mark, clGreen);
    // Sized after the font is set to bold, so the label fits the bold "X".
    mark->adjustSize();
    return CreateValueBox(gpPartyItems, design, QRect(pos + QPoint(30, 0), QSize(18, 22)));
}
