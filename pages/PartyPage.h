#pragma once
// The "Party Info" page: gold, the four key items and the counts of the item ring.

#include "pages/EditorPage.h"

#include <array>

class QListWidget;
class QPoint;
class TrsEdit;
enum class UtilityItem;
namespace PageKit {
struct ValueBoxSpec;
}

class PartyPage : public EditorPage {
    Q_OBJECT
public:
    explicit PartyPage(QWidget *parent = nullptr) : EditorPage("tsPartyInfo", parent) {}

    void load(const PartyModel &party) override;
    void save(PartyModel &party) const override;
    // Goodies' "Item Refill": four of each healing item.
    void refillItems();

protected:
    void create() override;

private:
    TrsEdit *CreateItemRow(UtilityItem item, const char *pictureName, const char *markName,
                           const PageKit::ValueBoxSpec &design, QPoint pos);
    // The count box of item number 0..5, 10 or 11; nullptr for the key items.
    TrsEdit *ItemCountBox(int item) const;

    TrsEdit *eGold = nullptr;
    QWidget *gpPartyItems = nullptr;
    QListWidget *clbUtilItems = nullptr;
    TrsEdit *eCandy = nullptr;
    TrsEdit *eChocolate = nullptr;
    TrsEdit *eRoyalJam = nullptr;
    TrsEdit *eMedHerbs = nullptr;
    TrsEdit *eWalnut = nullptr;
    TrsEdit *eCupOfWishes = nullptr;
    TrsEdit *eBarrels = nullptr;
    TrsEdit *eUnknownUtil = nullptr;
};
