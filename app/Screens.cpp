// The pages and the document's party: each page built when it is first needed and showing the
// party, every edit made on a page or by a command put into the party as one step of Undo,
// Goodies, the skill dialog and the weapon repair.

#include "app/MainWindow.h"

#include "app/PartyEdit.h"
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
#include <QUndoStack>

std::array<EditorPage *, 6> TfmMain::Pages() const
{
    return {tsPartyInfo, tsArmor, tsWeaponInfo, CharacterPages[0], CharacterPages[1], CharacterPages[2]};
}

void TfmMain::BuildPage(EditorPage *page)
{
    if (page->isBuilt())
        return;
    page->build();
    connect(page, &EditorPage::edited, this, &TfmMain::PushEdit);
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
        page->load(Document.party());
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
    const PartyModel &party = Document.party();
    // An absent character has no page; the Boy is always there.
    PageControl1->setTabVisible(PageControl1->indexOf(CharacterPages[1]), party.character(Character::Girl).present);
    PageControl1->setTabVisible(PageControl1->indexOf(CharacterPages[2]), party.character(Character::Sprite).present);
    // Only the pages built so far; the others fill themselves when they are built.
    for (EditorPage *page : Pages()) {
        if (page->isBuilt())
            page->load(party, EditorPage::Reading::Anew);
    }
    // A reload keeps the page in front, so its skill buttons follow the new state here.
    PageControl1Change();
}

void TfmMain::RefreshScreens(PartyMove move)
{
    if (!Document.isOpen() || ReadingDocument)
        return;
    const auto reading = move == PartyMove::ByGame ? EditorPage::Reading::GameRan : EditorPage::Reading::Edited;
    for (EditorPage *page : Pages()) {
        if (page->isBuilt())
            page->load(Document.party(), reading);
    }
    PageControl1Change();
}

void TfmMain::PushEdit(const QString &what, const PartyModel &after)
{
    if (!Document.isOpen() || after == Document.party())
        return;
    Edits->push(new PartyEdit(Document, what, Document.party(), after));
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
    const PartyModel &party = Document.party();
    character->setSkillButtons(party.hasAnyWeapon(), party.hasMagicSkills(character->character()));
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
        dialog.setSkillKind(*kind);
        dialog.setCharacter(page->character());
        dialog.setParty(Document.party());
        if (dialog.exec() == QDialog::Accepted)
            PushEdit(QStringLiteral("%1 skills of the %2")
                         .arg(*kind == SkillKind::Weapon ? "Weapon" : "Magic",
                              ToQString(CharacterTitles[IndexOf(page->character())])),
                     dialog.party());
        return;
    }
}

void TfmMain::RepairWeaponLevels()
{
    // The weapons as stored, with the levels the forging gives: unsaved level and holder
    // changes give way, as they always have.
    PartyModel repaired = Document.party();
    repaired.weapons = Document.savedParty().weapons;
    repaired.repairWeaponLevels();
    PushEdit(QStringLiteral("Repair weapon levels"), repaired);
}

void TfmMain::ApplyGoodiesClick()
{
    // A number still being typed would otherwise outlive the goodies put into its box.
    CommitPendingEdit();
    PartyModel given = Document.party();
    ApplyGoodies(given, {.hitPoints = mGoodiesHPmax->isChecked(),
                         .magicPoints = mGoodiesMPmax->isChecked(),
                         .status = mGoodiesStatus->isChecked(),
                         .items = mGoodiesItems->isChecked()});
    PushEdit(QStringLiteral("Apply goodies"), given);
}

bool TfmMain::CheckNames()
{
    // Stored, such a name would make the state unusable (the Boy) or drop the character from
    // the party and lose the name at the next save.
    const std::optional<Character> who = Document.party().nameThatLosesItsOwner(Document.state());
    if (!who)
        return true;
    CharacterPage *page = CharacterPages[IndexOf(*who)];
    PageControl1->setCurrentWidget(page);
    page->nameBox()->setFocus();
    MessageBox::show(this, MessageBox::Kind::Warning,
                     "Couldn't Save: The " + page->nameBox()->statusTip() + " needs at least three letters.",
                     MessageBox::Buttons::Ok);
    return false;
}
