#pragma once
// The dialog that edits one character's weapon or magic skill levels and progress in a copy of
// the party; whoever opens it takes the edited party when it is accepted.

#include "game/PartyModel.h"

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TdlgSkill : public QDialog {
    Q_OBJECT

public:
    static constexpr int ItemCount = 8;

    explicit TdlgSkill(QWidget *parent = nullptr);

    void setSkillKind(SkillKind kind);
    void setCharacter(Character who);
    // The party whose skills the dialog shows; OK puts the shown ones into it.
    void setParty(const PartyModel &party);
    // The party with the skills as OK took them.
    const PartyModel &party() const { return Party; }

    // "0:" and the progress with at least two digits.
    static QString FormatProgress(int progress);
    // The box text with its first character replaced by the level, cut to 4 characters.
    static QString SetLevelDigit(int level, const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void ButtonClick(QPushButton *sender);
    void LoadWeaponSkills();
    void LoadMagicSkills();

    // The character's skills of the dialog's kind; nullptr when there are none.
    std::array<Skill, 8> *Skills();
    void LoadItem(int item, bool shown, const QString &name);
    // Writes the shown boxes into the character's skills of the dialog's kind; false, with a
    // warning, when a shown box is not complete.
    bool SaveSkills();
    // Index of the first shown box without all three digits, or -1.
    int FirstIncompleteBox() const;
    void FocusFirstBox();

    SkillKind Kind = SkillKind::Weapon;
    Character Who = Character::Boy;
    PartyModel Party;
    QString CharacterName;

    std::array<QLineEdit *, ItemCount> eSkills{};
    std::array<QLabel *, ItemCount> labNames{};
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
