#pragma once
// The page of the Boy, the Girl or the Sprite: one layout, told apart by names and hints.
// Name, level, experience and what the next level needs, hit and magic points, the skill
// buttons and the status ailments.

#include "pages/EditorPage.h"

#include <optional>

class QGroupBox;
class QListWidget;
class QPushButton;
class TrsEdit;

class CharacterPage : public EditorPage {
    Q_OBJECT
public:
    CharacterPage(Character who, QWidget *parent = nullptr);

    Character character() const { return who_; }

    // Usable when the party owns a weapon, and when the character knows magic.
    void setSkillButtons(bool anyWeapon, bool magic);

    TrsEdit *nameBox() const { return eName; }
    // The skills the button opens, when it is one of this page's two.
    std::optional<SkillKind> skillsOf(const QPushButton *button) const;

signals:
    // One of the two skill buttons was pressed.
    void buttonClicked(QPushButton *sender);

protected:
    void create() override;
    void showParty(const PartyModel &party, Reading reading) override;

private:
    // Experience, level and, for a party read anew, what the next level needs; only for a
    // character in the party.
    void GetCharacterValues(const PartyCharacter &character, Reading reading);
    void GetStatusValues(const PartyCharacter &character);
    // The ailments ticked, as the status word's bits.
    std::uint16_t TickedAilments() const;

    Character who_;
    TrsEdit *eName = nullptr;
    TrsEdit *eLevel = nullptr;
    TrsEdit *eExp = nullptr;
    TrsEdit *eNextLevel = nullptr;
    TrsEdit *eHP = nullptr;
    TrsEdit *eHPmax = nullptr;
    TrsEdit *eMP = nullptr;
    TrsEdit *eMPmax = nullptr;
    QPushButton *btnWSkill = nullptr;
    QPushButton *btnMSkill = nullptr;
    QListWidget *clbStatus = nullptr;
};
