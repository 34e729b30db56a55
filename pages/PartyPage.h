#pragma once
// The "Party Info" page: gold, the four key items and the counts of the item ring.

#include "pages/EditorPage.h"

#include <array>

class QListWidget;
class QPoint;
class TrsEdit;
namespace PageKit {
struct ValueBoxSpec;
}

class PartyPage : public EditorPage {
    Q_OBJECT
public:
    explicit PartyPage(QWidget *parent = nullptr) : EditorPage("tsPartyInfo", parent) {}

protected:
    void create() override;
    void showParty(const PartyModel &party, Reading reading) override;

private:
    TrsEdit *CreateItemRow(int item, const char *pictureName, const char *markName, const PageKit::ValueBoxSpec &design,
                           QPoint pos);

    TrsEdit *eGold = nullptr;
    QWidget *gpPartyItems = nullptr;
    QListWidget *clbUtilItems = nullptr;
    // By item number: the count boxes of items 0..5, 10 and 11; none for the key items.
    std::array<TrsEdit *, ItemKinds> countBoxes_{};
};
