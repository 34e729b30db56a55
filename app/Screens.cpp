// The two page passes: the open save state into every page, and every page back into it.

#include "app/MainWindow.h"

#include "game/FieldAccess.h"
#include "support/Controls.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>

void TfmMain::ConnectPageHandlers()
{
    connect(mGoodiesApply, &QAction::triggered, this, &TfmMain::ApplyGoodiesClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfmMain::PageControl1Change);
}

void TfmMain::LoadScreens()
{
    BuildHiddenPages();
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
    const TCharacterFields &boyFields = CharacterFields[0];
    const TCharacterFields &girlFields = CharacterFields[1];
    const TCharacterFields &spriteFields = CharacterFields[2];
    const std::pair<TrsEdit *, int> points[] = {
        {boy.eHP, boyFields.hitPoints},        {boy.eHPmax, boyFields.maxHitPoints},
        {girl.eHP, girlFields.hitPoints},      {girl.eHPmax, girlFields.maxHitPoints},
        {sprite.eHP, spriteFields.hitPoints},  {sprite.eHPmax, spriteFields.maxHitPoints},
        {girl.eMP, girlFields.magicPoints},    {girl.eMPmax, girlFields.maxMagicPoints},
        {sprite.eMP, spriteFields.magicPoints}, {sprite.eMPmax, spriteFields.maxMagicPoints},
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
    for (int c = 0; c < CharacterCount; ++c)
        PutField(state, static_cast<std::uint32_t>(CharacterPages[c].eHP->intValue()), 0,
                 CharacterFields[c].hitPoints);
    for (int c = 1; c < CharacterCount; ++c)  // the Boy has no magic points
        PutField(state, static_cast<std::uint32_t>(CharacterPages[c].eMP->intValue()), 0,
                 CharacterFields[c].magicPoints);

    PutStatusValues();
}

void TfmMain::CommitPendingEdit()
{
    auto *box = qobject_cast<TrsEdit *>(QApplication::focusWidget());
    if (box && BelongsToWindow(box) && !box->isReadOnly())
        box->commit();
}
