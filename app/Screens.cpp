// The pages and the party model: each page built when it is first needed, every page filled
// from the open document and written back into it, Goodies, the skill dialog and the weapon
// repair.

#include "app/MainWindow.h"

#include "dialogs/dlSkill.h"
#include "pages/CharacterPage.h"
#include "pages/EquipmentPage.h"
#include "pages/PartyPage.h"
#include "pages/WeaponsPage.h"
#include "support/Controls.h"
#include "support/rsEdit.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

std::array<EditorPage *, 6> TfmMain::Pages() const
{
    return {tsPartyInfo, tsArmor, tsWeaponInfo, CharacterPages[0], CharacterPages[1], CharacterPages[2]};
}

void TfmMain::BuildPage(EditorPage *page)
{
    if (page->isBuilt())
        return;
    page->build();
    if (auto *weapons = qobject_cast<WeaponsPage *>(page))
        connect(weapons, &WeaponsPage::buttonClicked, this, &TfmMain::ButtonClick);
    if (auto *character = qobject_cast<CharacterPage *>(page))
        connect(character, &CharacterPage::buttonClicked, this, &TfmMain::ButtonClick);
    if (WindowStyle)
        StylePopupMenus();
    // As if it had been there all along.
    if (PagesBlanked)
        ClearControls(page);
    if (Document.isOpen())
        page->load(Party);
}

void TfmMain::BuildPages()
{
    for (EditorPage *page : Pages())
        BuildPage(page);
}

void TfmMain::LoadScreens()
{
    if (!Document.isOpen())
        return;
    Party = PartyModel::Read(Document.state());
    // An absent character has no page; the Boy is always there.
    PageControl1->setTabVisible(PageControl1->indexOf(CharacterPages[1]), Party.characters[1].present);
    PageControl1->setTabVisible(PageControl1->indexOf(CharacterPages[2]), Party.characters[2].present);
    // Only the pages built so far; the others fill themselves when they are built.
    for (EditorPage *page : Pages()) {
        if (page->isBuilt())
            page->load(Party);
    }
    // A reload keeps the page in front, so its skill buttons follow the new state here.
    PageControl1Change();
}

void TfmMain::SaveScreens()
{
    if (!Document.isOpen())
        return;
    CommitPendingEdit();
    // A page never shown still writes what it would have shown, limits and all.
    BuildPages();
    for (EditorPage *page : Pages())
        page->save(Party);
    Party.write(Document.state());
}

void TfmMain::CommitPendingEdit()
{
    auto *box = qobject_cast<TrsEdit *>(QApplication::focusWidget());
    if (box && BelongsToWindow(box) && !box->isReadOnly())
        box->commit();
}

void TfmMain::PageControl1Change()
{
    auto *front = qobject_cast<EditorPage *>(PageControl1->currentWidget());
    if (!front)
        return;
    BuildPage(front);
    auto *character = qobject_cast<CharacterPage *>(front);
    if (!character || !Document.isOpen())
        return;
    // Enabled again when the condition holds, so that a button disabled for one save state is
    // usable with the next. The Boy has no magic skills: his stays disabled.
    character->setSkillButtons(Party.hasAnyWeapon(), Party.hasMagicSkills(character->character()));
}

void TfmMain::ButtonClick(QPushButton *sender)
{
    if (!Document.isOpen())
        return;
    if (sender == tsWeaponInfo->repairButton()) {
        RepairWeaponLevels();
        return;
    }
    for (const CharacterPage *page : CharacterPages) {
        const std::optional<SkillKind> kind = page->skillsOf(sender);
        if (!kind)
            continue;
        TdlgSkill dialog(this);
        dialog.setSkillKind(*kind == SkillKind::Magic ? 1 : 0);
        dialog.setCharacter(page->character() + 1);
        dialog.setParty(&Party);
        // An accepted edit goes into the save state at once; no page shows skills.
        if (dialog.exec() == QDialog::Accepted)
            Party.writeSkills(Document.state(), page->character(), *kind);
        return;
    }
}

void TfmMain::RepairWeaponLevels()
{
    Party.repairWeaponLevels();
    Party.writeWeapons(Document.state());
    if (tsWeaponInfo->isBuilt())
        tsWeaponInfo->GetWeaponValues(Party);
}

void TfmMain::ApplyGoodiesClick()
{
    // A number still being typed would otherwise outlive the goodies put into its box.
    CommitPendingEdit();
    BuildPages();
    for (CharacterPage *page : CharacterPages) {
        if (mGoodiesHPmax->isChecked())
            page->restoreHitPoints();
        // The Boy has no magic points.
        if (mGoodiesMPmax->isChecked() && page->character() != 0)
            page->restoreMagicPoints();
        if (mGoodiesStatus->isChecked())
            page->cureAilments();
    }
    if (mGoodiesItems->isChecked())
        tsPartyInfo->refillItems();
}

bool TfmMain::CheckNames()
{
    // Stored, such a name would make the state unusable (the Boy) or drop the character from
    // the party and lose the name at the next save. A page never built shows the stored name.
    for (CharacterPage *page : CharacterPages) {
        const int c = page->character();
        if (!page->isBuilt() || !Document.isPresent(c)
            || NameKeepsCharacter(Document.state(), c, page->nameBox()->text()))
            continue;
        PageControl1->setCurrentWidget(page);
        page->nameBox()->setFocus();
        MessageBox::show(this, MessageBox::Kind::Warning,
                         "Couldn't Save: The " + page->nameBox()->statusTip() + " needs at least three letters.",
                         MessageBox::Buttons::Ok);
        return false;
    }
    return true;
}
