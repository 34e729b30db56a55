// The "Equipment" page: three groups of eleven armour slots, each a wearer letter and a
// button that opens the group's menu of armour.

#include "app/MainWindow.h"
#include "app/pictures/Pictures.h"
#include "support/ColumnMenu.h"
#include "support/rsFlyover.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>

// Builds the armour page's widgets: three popup menus of armour names and three group boxes side
// by side, each holding a column of slots made of a wearer label and a fly-over button. Each
// button gets its group's menu as its popup and a slot tag, and each menu entry gets a tag of its
// own, so the page's logic can tell which slot and which piece a choice concerns. The labels and
// buttons go into the window's arrays, where that logic finds them.
struct TfmMain::ArmorGroupSpec {
    const char *name;
    const char *caption;
    int x;
    const char *labelName;  // %1: the slot number
    const char *buttonPrefix;
    int firstTag;
};

// The menus are made first because each group hands its menu to its buttons. Menu tags start at 1,
// 101 and 201 and slot tags at 1, 12 and 23, so that the slot tags run on across the page; these
// numbers must match ArmorGroups in the page's logic.
void TfmMain::CreateEquipmentPage()
{
    pHeadGear = CreateArmorMenu("pHeadGear", HeadGearNames, 1, HeadGearPicture);
    pBodyArmor = CreateArmorMenu("pBodyArmor", BodyArmorNames, 101, BodyArmorPicture);
    pWristArmor = CreateArmorMenu("pWristArmor", WristArmorNames, 201, WristArmorPicture);
    gpHeadGear = CreateArmorGroup({"gpHeadGear", "HeadGear", 2, "labHG%1Equipped", "flyHeadGear", 1},
                                  pHeadGear, labHGEquipped, flyHeadGear);
    gpBodyArmor =
        CreateArmorGroup({"gpBodyArmor", "Body Armor", 124, "labBA%1Equipped", "flyBodyArmor", 12},
                         pBodyArmor, labBAEquipped, flyBodyArmor);
    gpWristArmor = CreateArmorGroup(
        {"gpWristArmor", "Wrist Armor", 246, "labWA%1equipped", "flyWristArmor", 23}, pWristArmor,
        labWAEquipped, flyWristArmor);
}

// Name-table entry i becomes an action with tag firstTag + i and an object name ending in i + 1,
// laid out eleven rows to a column.
ColumnMenu *TfmMain::CreateArmorMenu(const char *name, std::span<const std::string_view> names, int firstTag,
                                     QIcon (*picture)(int))
{
    auto *menu = new ColumnMenu(this);
    menu->setObjectName(name);
    menu->setRowsPerColumn(11);
    for (int entry = 0; entry < int(names.size()); ++entry) {
        auto *item = new QAction(picture(entry), ToQString(names[entry]), menu);
        item->setObjectName(name + QString::number(entry + 1));
        item->setData(firstTag + entry);
        menu->addAction(item);
    }
    return menu;
}

// Row k sits 20 pixels below row k − 1, starting at y 17, so row 10's button ends at 234, inside
// the 249-high box. The wearer letter reads "B" until values are loaded.
QGroupBox *TfmMain::CreateArmorGroup(const ArmorGroupSpec &design, ColumnMenu *menu, WearerLabels &labels,
                                     ArmorButtons &buttons)
{
    QGroupBox *box = CreateGroupBox(tsArmor, design.name, design.caption, {design.x, 4, 121, 249});
    for (int k = 0; k < ArmorSlotsPerGroup; ++k) {
        const int y = 17 + 20 * k;
        auto *wearer = new QLabel("B", box);
        wearer->setObjectName(QString(design.labelName).arg(k + 1));
        wearer->setGeometry(8, y + 1, 7, 14);
        wearer->setFont(FixedPitchFont());
        SetFontColor(wearer, clNavy);
        labels[k] = wearer;

        auto *button = new TrsFlyOverButton(box);
        button->setObjectName(design.buttonPrefix + QString::number(k + 1));
        button->setGeometry(24, y, 89, 17);
        button->setFontColor(Qt::black);
        button->setTag(design.firstTag + k);
        button->setPopupMenu(menu);
        buttons[k] = button;
    }
    return box;
}
