// The "Party Info" page: gold, the four key items and the counts of the item ring.

#include "pages/PartyPage.h"

#include "pages/pictures/Pictures.h"
#include "pages/PageKit.h"
#include "support/Controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

using namespace PageKit;

namespace {

// The key items in the order of clbUtilItems, which differs from their numbers.
constexpr std::array<int, 4> KeyItemsListed{6, 8, 9, 7};  // Magic Rope, Moogle Belt, Midge Mallet, Flammie Drum

// Looks up the party value keyed by the item's definition key, so the check list and the count
// boxes reach each item's value through its item number. The item must index ItemDefs.
const PartyValue &ItemValue(int item)
{
    return PartyValueNamed(ToQString(ItemDefs[std::size_t(item)].key));
}

}  // namespace

// Builds the controls top to bottom: gold, the key-item check list, then the eight count rows
// placed under the list. The tab chain is set last because it needs every control it names to
// exist.
void PartyPage::create()
{
    CreateLabel(this, "labGold", "Gold:", {8, 8});
    eGold = CreateValueBox(this,
                           {.name = "eGold",
                            .format = TrsEdit::Format::Integer,
                            .options = TrsEdit::soMinMaxUsed | TrsEdit::soShowZero,
                            .hint = "Gold Pieces"},
                           {8, 24, 56, 22});
    bindNumber(eGold, PartyValueNamed(QStringLiteral("gold")));
    eGold->setAccessibleName(QStringLiteral("Gold"));

    gpPartyItems = CreateGroupBox(this, "gpPartyItems", "Utility Items", {8, 56, 129, 186});
    QStringList keyItems;
    for (const int item : KeyItemsListed)
        keyItems << ToQString(ItemDefs[std::size_t(item)].name);
    clbUtilItems = CreateCheckList(gpPartyItems, "clbUtilItems", keyItems, {8, 16, 113, 56},
                                   "Shows which of these items the party has.");
    // Ticking or unticking an entry commits 1 or 0 to that key item's value, with the entry's text
    // passed along.
    connect(clbUtilItems, &QListWidget::itemChanged, this, [this](QListWidgetItem *entry) {
        // The list row is mapped back through KeyItemsListed because rows are not item numbers:
        // row 2 is item 9, not item 2.
        const int item = KeyItemsListed[std::size_t(clbUtilItems->row(entry))];
        commit(ItemValue(item), std::int64_t(entry->checkState() == Qt::Checked ? 1 : 0), entry->text());
    });

    // Every count box shares this design, an integer of at most one character with soMinMaxUsed;
    // only the name and hint differ.
    const auto count = [](const char *name, const char *hint) {
        return ValueBoxSpec{.name = name,
                            .format = TrsEdit::Format::Integer,
                            .maxChars = 1,
                            .options = TrsEdit::soMinMaxUsed,
                            .hint = hint};
    };
    // Two columns of four rows, below the list.
    const int top = clbUtilItems->geometry().bottom() + 6;
    // Columns are 58 pixels apart and rows 23 apart, so at(1, 2) is (70, top + 46).
    const auto at = [top](int column, int row) { return QPoint(12 + 58 * column, top + 23 * row); };
    // The item number comes first and does not follow screen order. Walnut (3) sits at column 1
    // row 0 and the herbs (4) at column 0 row 3, so countBoxes_ is filled by number, not by
    // position.
    TrsEdit *eCandy = CreateItemRow(0, "imgCandy", "labXCandy", count("eCandy", "Candies (100 HP)"), at(0, 0));
    TrsEdit *eChocolate = CreateItemRow(1, "imgChocolate", "labXChocolate",
                                        count("eChocolate", "Chocolate Bars (250 HP)"), at(0, 1));
    TrsEdit *eRoyalJam = CreateItemRow(2, "imgRoyalJam", "labXRoyalJam",
                                       count("eRoyalJam", "Royal Jam jars (Maximum HP)"), at(0, 2));
    TrsEdit *eMedHerbs = CreateItemRow(4, "imgMedicalHerb", "labXMedicalHerb",
                                       count("eMedHerbs", "Medical Herbs (Cures status)"), at(0, 3));
    TrsEdit *eWalnut = CreateItemRow(3, "imgWalnut", "labXWalnut", count("eWalnut", "Faerie Walnuts (50 MP)"),
                                     at(1, 0));
    TrsEdit *eCupOfWishes = CreateItemRow(5, "imgCupWishes", "labXCupWishes",
                                          count("eCupOfWishes", "Cups of Wishes (Restores Life)"), at(1, 1));
    TrsEdit *eBarrels = CreateItemRow(10, "imgBarrel", "labXBarrel",
                                      count("eBarrels", "Barrels (Protects against damage for a limited time)"),
                                      at(1, 2));
    TrsEdit *eUnknownUtil = CreateItemRow(
        UnknownItem, "imgItemX", "labXItemX",
        count("eUnknownUtil",
              "? (Can't normally get these.  Not sure exactly what they do... some kind of Healing?)"),
        at(1, 3));

    // The counts row by row, left before right.
    SetTabChain({eGold, clbUtilItems, eCandy, eWalnut, eChocolate, eCupOfWishes, eRoyalJam, eBarrels, eMedHerbs,
                 eUnknownUtil});
}

// Lays out one row inside the group box. The picture goes 3 pixels below pos, a bold green "X" 19
// pixels to the right, and an 18 by 22 value box 30 pixels to the right. The box is stored under
// its item number so showParty can reach it.
TrsEdit *PartyPage::CreateItemRow(int item, const char *pictureName, const char *markName, const ValueBoxSpec &design,
                                  QPoint pos)
{
    // The picture and its box are named by the item, on the screen and to a screen reader.
    const QString itemName = ToQString(ItemDefs[std::size_t(item)].name);
    QLabel *picture = CreatePicture(gpPartyItems, pictureName, ItemPicture(item), pos + QPoint(0, 3));
    picture->setToolTip(itemName);
    QLabel *mark = CreateLabel(gpPartyItems, markName, "X", pos + QPoint(19, 4));
    SetBold(mark);
    SetFontColor(mark, clGreen);
    // Sized after bolding and colouring, so the label fits the bold text.
    mark->adjustSize();
    TrsEdit *box = CreateValueBox(gpPartyItems, design, QRect(pos + QPoint(30, 0), QSize(18, 22)));
    box->setToolTip(itemName);
    box->setAccessibleName(itemName);
    bindNumber(box, ItemValue(item));
    countBoxes_[std::size_t(item)] = box;
    return box;
}

// Walks every item number. Key items tick their list entry when their count is above zero (a count
// of 3 still just ticks it). Every other item shows its count in the box create stored under that
// number.
void PartyPage::showParty(const PartyModel &party, Reading)
{
    for (int item = 0; item < ItemKinds; ++item) {
        const int count = party.itemCounts[std::size_t(item)];
        if (IsKeyItem(item)) {
            // This is the item's position in KeyItemsListed: item 9 gives 2, so row 2 is ticked.
            const auto entry = std::find(KeyItemsListed.begin(), KeyItemsListed.end(), item) - KeyItemsListed.begin();
            SetTicked(clbUtilItems, int(entry), count > 0);
        } else {
            // Relies on create having stored a box under every non-key item number.
            showNumber(countBoxes_[std::size_t(item)], count);
        }
    }
    showNumber(eGold, party.gold);
}
