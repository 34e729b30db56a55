#pragma once
// The dialog that edits one character's weapon or magic skill levels and progress in the
// party model; whoever opens it puts an accepted edit into the save state.

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
struct PartyModel;
struct Skill;

class TdlgSkill : public QDialog {
    Q_OBJECT

public:
    static constexpr int ItemCount = 8;

    explicit TdlgSkill(QWidget *parent = nullptr);

    // 0 weapon skills, 1 magic skills.
    void setSkillKind(int skillKind);
    // 1 Boy, 2 Girl, 3 Sprite.
    void setCharacter(int character);
    // The party as stored: the dialog shows its skills, and OK writes the shown ones back.
    void setParty(PartyModel *party);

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
    std::array<Skill, 8> *Skills() const;
    void LoadItem(int item, bool shown, const QString &name);
    // Writes the shown boxes into the character's skills of the dialog's kind; false, with a
    // warning, when a shown box is not complete.
    bool SaveSkills();
    // Index of the first shown box without all three digits, or -1.
    int FirstIncompleteBox() const;
    void FocusFirstBox();

    int SkillKind = 0;
    int Character = 0;
    PartyModel *Party = nullptr;
    QString CharacterName;

    std::array<QLineEdit *, ItemCount> eSkills{};
    std::array<QLabel *, ItemCount> labNames{};
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
