// The two page passes: the open save state into every page, and every page back into it.

#include "app/MainWindow.h"

#include "game/FieldAccess.h"
#include "support/Controls.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>

namespace {

constexpr int FirstHeadGearField = 4;
constexpr int FirstBodyArmorField = 15;
constexpr int FirstWristArmorField = 26;
constexpr int GoldField = 57;

// Name field of character c is c + 1.
constexpr int NameField(int c) { return c + 1; }

}  // namespace

void TfmMain::ConnectPageHandlers()
{
    connect(mGoodiesApply, &QAction::triggered, this, &TfmMain::ApplyGoodiesClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfmMain::PageControl1Change);
}

void TfmMain::LoadScreens()
{
    if (!Buffer)
        return;
    const StateBuffer &state = *Buffer;

    ClearControls(tsPartyInfo);
    for (int c = 0; c < CharacterCount; ++c)
        CharacterPages[c].eName->setText(GetFieldText(state, NameField(c)));

    // An absent character has no page; the Boy is always there.
    PageControl1->setTabVisible(PageControl1->indexOf(tsGirlInfo), GirlPresent);
    PageControl1->setTabVisible(PageControl1->indexOf(tsSpriteInfo), SpritePresent);
    pWeaponEquippedGirl->setEnabled(GirlPresent);
    pWeaponEquippedSprite->setEnabled(SpritePresent);

    LoadItemRing();
    GetEquipmentValues(FirstHeadGearField);
    GetEquipmentValues(FirstBodyArmorField);
    GetEquipmentValues(FirstWristArmorField);
    GetWeaponValues();
    eGold->setValue(static_cast<double>(GetFieldNumber(state, GoldField)));
    GetCharacterValues();

    // Hit points of all three, then the magic points of the two who have them.
    const TCharacterPage &boy = CharacterPages[0];
    const TCharacterPage &girl = CharacterPages[1];
    const TCharacterPage &sprite = CharacterPages[2];
    const std::pair<TrsEdit *, int> points[] = {
        {boy.eHP, 75},      {boy.eHPmax, 76},
        {girl.eHP, 91},     {girl.eHPmax, 92},
        {sprite.eHP, 129},  {sprite.eHPmax, 130},
        {girl.eMP, 93},     {girl.eMPmax, 94},
        {sprite.eMP, 131},  {sprite.eMPmax, 132},
    };
    for (const auto &[box, field] : points)
        box->setValue(static_cast<double>(GetFieldNumber(state, field)));

    GetStatusValues();
    // A reload keeps the page in front, so its skill buttons follow the new state here.
    PageControl1Change();
}

void TfmMain::SaveScreens()
{
    if (!Buffer)
        return;
    CommitPendingEdit();
    StateBuffer &state = *Buffer;

    for (int c = 0; c < CharacterCount; ++c)
        PutField(state, CharacterPages[c].eName->text(), 0, NameField(c));
    SaveItemRing();
    PutEquipmentValues(FirstHeadGearField);
    PutEquipmentValues(FirstBodyArmorField);
    PutEquipmentValues(FirstWristArmorField);
    PutWeaponValues();
    PutField(state, static_cast<std::uint32_t>(eGold->intValue()), 0, GoldField);
    PutCharacterValues();

    // Only the current points: the maxima are the game's to work out.
    const std::pair<TrsEdit *, int> points[] = {
        {CharacterPages[0].eHP, 75}, {CharacterPages[1].eHP, 91}, {CharacterPages[2].eHP, 129},
        {CharacterPages[1].eMP, 93}, {CharacterPages[2].eMP, 131},
    };
    for (const auto &[box, field] : points)
        PutField(state, static_cast<std::uint32_t>(box->intValue()), 0, field);

    PutStatusValues();
}

void TfmMain::CommitPendingEdit()
{
    auto *box = qobject_cast<TrsEdit *>(QApplication::focusWidget());
    if (box && BelongsToWindow(box) && !box->isReadOnly())
        box->commit();
}
