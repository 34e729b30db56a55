// The character pages' values: experience, level, the next level's need and the status
// ailments; and which skill buttons can be used.

#include "app/MainWindow.h"

#include "game/FieldAccess.h"
#include "support/Dialogs.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

void TfmMain::GetCharacterValues()
{
    const bool present[CharacterCount] = {true, GirlPresent, SpritePresent};
    for (int c = 0; c < CharacterCount; ++c) {
        if (!present[c])
            continue;
        const TCharacterPage &page = CharacterPages[c];
        page.eExp->setValue(static_cast<double>(GetFieldNumber(*Buffer, CharacterFields[c].experience)));
        // The game counts levels from 0; the box shows them from 1 and stops at 99.
        page.eLevel->setValue(static_cast<double>(GetFieldNumber(*Buffer, CharacterFields[c].level) + 1));
        const long long level = page.eLevel->intValue();
        // Negative once the experience has passed the table's entry: shown as it is.
        page.eNextLevel->setValue(level >= 0 && level < static_cast<long long>(ExpTable.size())
                                      ? ExpTable[static_cast<std::size_t>(level)] - page.eExp->value()
                                      : 0);
    }
}

void TfmMain::PutCharacterValues()
{
    // An absent character's hidden box is not written: the stored experience stays.
    const bool present[CharacterCount] = {true, GirlPresent, SpritePresent};
    for (int c = 0; c < CharacterCount; ++c) {
        if (present[c])
            PutField(*Buffer, static_cast<std::uint32_t>(CharacterPages[c].eExp->intValue()), 0,
                     CharacterFields[c].experience);
    }
}

void TfmMain::GetStatusValues()
{
    // The other two lists arrive blank from the load.
    for (int entry = 0; entry < CharacterPages[0].clbStatus->count(); ++entry)
        CharacterPages[0].clbStatus->item(entry)->setCheckState(Qt::Unchecked);
    for (int c = 0; c < CharacterCount; ++c) {
        const std::uint16_t word = ReadWordAt(*Buffer, StatusWordAddress(c));
        for (int entry = 0; entry < StatusCount; ++entry)
            if (word & StatusMasks[entry])
                CharacterPages[c].clbStatus->item(entry)->setCheckState(Qt::Checked);
    }
}

void TfmMain::PutStatusValues()
{
    // Written for the absent characters too: their hidden lists hold what was loaded.
    for (int c = 0; c < CharacterCount; ++c) {
        std::uint16_t word = ReadWordAt(*Buffer, StatusWordAddress(c)) & KeptStatusBits;
        for (int entry = 0; entry < StatusCount; ++entry)
            if (CharacterPages[c].clbStatus->item(entry)->checkState() == Qt::Checked)
                word |= StatusMasks[entry];
        WriteWordAt(*Buffer, StatusWordAddress(c), word);
    }
}

void TfmMain::PageControl1Change()
{
    if (!Buffer)
        return;
    const QWidget *front = PageControl1->currentWidget();
    const QWidget *characterPages[CharacterCount] = {tsBoyInfo, tsGirlInfo, tsSpriteInfo};
    for (int c = 0; c < CharacterCount; ++c) {
        if (front != characterPages[c])
            continue;
        // Enabled again when the condition holds, so that a button disabled for one save
        // state is usable with the next. The Boy has no magic skills: his stays disabled.
        CharacterPages[c].btnWSkill->setEnabled(HasAnyWeapon(*Buffer));
        CharacterPages[c].btnMSkill->setEnabled(HasMagicSkills(*Buffer, c + 1));
    }
}

bool TfmMain::CheckNames()
{
    // Stored, such a name would make the state unusable (the Boy) or drop the character from
    // the party and lose the name at the next save.
    const bool present[CharacterCount] = {BoyPresent, GirlPresent, SpritePresent};
    StateBuffer stored = *Buffer;
    for (int c = 0; c < CharacterCount; ++c) {
        TrsEdit *name = CharacterPages[c].eName;
        PutField(stored, name->text(), 0, NameField(c));
        if (!present[c] || IsCharacterPresent(stored, c))
            continue;
        PageControl1->setCurrentWidget(CharacterPages[c].gpInfo->parentWidget());
        name->setFocus();
        MessageBox::show(this, MessageBox::Kind::Warning,
                         "Couldn't Save: The " + name->statusTip() + " needs at least three letters.",
                         MessageBox::Buttons::Ok);
        return false;
    }
    return true;
}
