#pragma once
// The dialog that edits one character's weapon or magic skill levels and progress,
// reading and writing the open save state directly.

#include <QDialog>
#include <QString>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
struct StateBuffer;

class TdlgSkill : public QDialog {
    Q_OBJECT

public:
    static constexpr int ItemCount = 8;

    explicit TdlgSkill(QWidget *parent = nullptr);

    // 0 weapon skills, 1 magic skills.
    void setSkillKind(int skillKind);
    // 1 Boy, 2 Girl, 3 Sprite.
    void setCharacter(int character);
    // The open document's bytes; OK writes into them at once.
    void setStateBuffer(StateBuffer *stateBuffer);

    // "0:" and the progress with at least two digits.
    static QString FormatProgress(int progress);
    // The box text with its first character replaced by the level, cut to 4 characters.
    static QString SetLevelDigit(int level, const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // First field numbers of one character's skills of one kind.
    struct SkillFields {
        int levelPairs;
        int progress;
        int spirits;  // 0 for weapon skills, whose ownership comes from the weapon ring
    };

    std::optional<SkillFields> WeaponFields() const;
    std::optional<SkillFields> MagicFields() const;

    void FormShow();
    void ButtonClick(QPushButton *sender);
    void LoadWeaponSkills();
    bool SaveWeaponSkills();
    void LoadMagicSkills();
    bool SaveMagicSkills();

    void LoadItem(int item, bool shown, const QString &name, const SkillFields &fields);
    bool SaveSkills(const SkillFields &fields);
    // Index of the first shown box without all three digits, or -1.
    int FirstIncompleteBox() const;
    void FocusFirstBox();

    int SkillKind = 0;
    int Character = 0;
    StateBuffer *StateBuffer_ = nullptr;
    QString CharacterName;

    std::array<QLineEdit *, ItemCount> eSkills{};
    std::array<QLabel *, ItemCount> labNames{};
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
