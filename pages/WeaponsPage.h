#pragma once
// The "Weapons" page: the eight weapons of the ring with holder, name and level, the holder
// menu and the repair button. Each row's holder is kept here; the pictures only show it.

#include "pages/EditorPage.h"

#include <array>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TrsEdit;

class WeaponsPage : public EditorPage {
    Q_OBJECT
public:
    explicit WeaponsPage(QWidget *parent = nullptr) : EditorPage("tsWeaponInfo", parent) {}

    void load(const PartyModel &party) override;
    void save(PartyModel &party) const override;

    // The eight rows between the model and the page.
    void GetWeaponValues(const PartyModel &party);
    void PutWeaponValues(PartyModel &party) const;

    QPushButton *repairButton() const { return btnWeaponFix; }

signals:
    // The repair button was pressed.
    void buttonClicked(QPushButton *sender);

protected:
    void create() override;

private:
    void CreateWeaponsMenu();
    void OnWeaponEquipChoose(QAction *entry);
    // Takes the holder off every row that shows it; 0 takes nobody off.
    void ReleaseWearer(int code);
    void BlankWearerImage(QLabel *image);
    void DrawWearerImage(QLabel *image, int code);

    // Row n = w + 1 of weapon w (claw, sword, axe, spear, whip, bow, boomerang, javelin).
    struct TWeaponRow {
        QLabel *imgEquipped;  // imgW<n>Equipped
        QLabel *labName;      // labW<n>Name
        TrsEdit *eLev;        // eLevWeapon<n>
    };
    std::array<TWeaponRow, WeaponCount> WeaponRows{};
    // Who holds each weapon: 0 nobody, 1 Boy, 2 Girl, 3 Sprite.
    std::array<int, WeaponCount> holders_{};
    // The row whose picture pWeapons was opened on last; -1 before the first.
    int popupRow_ = -1;

    QPushButton *btnWeaponFix = nullptr;
    QMenu *pWeapons = nullptr;
    QAction *pWeaponEquippedGirl = nullptr;
    QAction *pWeaponEquippedSprite = nullptr;
};
