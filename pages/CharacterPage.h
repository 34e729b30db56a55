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
    // character: 0 Boy, 1 Girl, 2 Sprite.
    CharacterPage(int character, QWidget *parent = nullptr);

    int character() const { return character_; }

    void load(const PartyModel &party) override;
    void save(PartyModel &party) const override;

    // Experience, level and what the next level needs; only for a character in the party.
    void GetCharacterValues(const PartyModel &party);
    void PutCharacterValues(PartyModel &party) const;
    void GetStatusValues(const PartyModel &party);
    void PutStatusValues(PartyModel &party) const;

    // Usable when the party owns a weapon, and when the character knows magic.
    void setSkillButtons(bool anyWeapon, bool magic);
    // Goodies: hit and magic points to their maxima, every ailment cured.
    void restoreHitPoints();
    void restoreMagicPoints();
    void cureAilments();

    TrsEdit *nameBox() const { return eName; }
    // The skills the button opens, when it is one of this page's two.
    std::optional<SkillKind> skillsOf(const QPushButton *button) const;

signals:
    // One of the two skill buttons was pressed.
    void buttonClicked(QPushButton *sender);

protected:
    void create() override;

private:
    int character_;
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
