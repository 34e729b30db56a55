#pragma once
// The "Weapons" page: the eight weapons of the ring with holder, name and level, the holder
// menu and the repair button. The party holds each weapon's holder; the pictures show it.

#include "pages/EditorPage.h"

#include <array>

class MenuPicture;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TrsEdit;

class WeaponsPage : public EditorPage {
    Q_OBJECT
public:
    explicit WeaponsPage(QWidget *parent = nullptr) : EditorPage("tsWeaponInfo", parent) {}

    QPushButton *repairButton() const { return btnWeaponFix; }

signals:
    // The repair button was pressed.
    void buttonClicked(QPushButton *sender);

protected:
    void create() override;
    void showParty(const PartyModel &party, Reading reading) override;

private:
    // The eight rows of the party's weapon ring.
    void GetWeaponValues(const PartyModel &party);
    void CreateWeaponsMenu();
    void OnWeaponEquipChoose(QAction *entry);
    void BlankWearerImage(QLabel *image);
    void DrawWearerImage(QLabel *image, int code);

    // Row n = w + 1 of weapon w (claw, sword, axe, spear, whip, bow, boomerang, javelin).
    struct TWeaponRow {
        MenuPicture *imgEquipped;  // imgW<n>Equipped
        QLabel *labName;      // labW<n>Name
        TrsEdit *eLev;        // eLevWeapon<n>
    };
    std::array<TWeaponRow, WeaponCount> WeaponRows{};
    // The row whose picture pWeapons was opened on last; -1 before the first.
    int popupRow_ = -1;

    QPushButton *btnWeaponFix = nullptr;
    QMenu *pWeapons = nullptr;
    QAction *pWeaponEquippedGirl = nullptr;
    QAction *pWeaponEquippedSprite = nullptr;
};
