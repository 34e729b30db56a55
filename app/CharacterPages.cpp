// The pages of the Boy, the Girl and the Sprite: one layout, told apart by names and hints.

#include "app/MainWindow.h"

#include "game/FieldAccess.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Holds the texts and the one flag that set one character's page apart from the others. hasMagic
// decides whether the MP boxes, their labels and the Magic button are enabled, and whether the MP
// maximum is bold.
struct CharacterTexts {
    const char *who;  // the part of the control names that tells the characters apart
    // The object name given to the Personal Info group box, used as it stands for each character.
    const char *infoBox;
    // The object name given to the Skills group box.
    const char *skillsBox;
    // False only for the Boy. It disables every magic-point control and the Magic skills button on
    // his page.
    bool hasMagic;
    const char *nameHint;
    const char *levelHint;
    const char *expHint;
    const char *nextLevelHint;
    const char *hpHint;
    const char *hpMaxHint;
    // The three magic hints are empty for the Boy, whose magic controls stay disabled.
    const char *mpHint;
    const char *mpMaxHint;
    const char *magicSkillHint;
};

// Indexed by character number: 0 is the Boy, 1 the Girl and 2 the Sprite. CreateCharacterPages
// passes these same indexes together with the matching tab.
constexpr std::array<CharacterTexts, CharacterCount> Characters{{
    {"Boy", "gpBoyInfo", "gpBoySkills", false, "Boy's name", "Boy's Exp. Level", "Boy's Experience Points",
     "Experience required for next level.", "Boy's Current HP", "Boy's Maximum HP", "", "", ""},
    {"Girl", "GroupBox1", "gpGirlSkills", true, "Girl's name", "Girl'd Exp. Level", "Girl's Experience Points",
     "Experience required for next level.", "Girl's HP", "Girl's Maximum HP", "Girl's MP", "Girl's Maximum MP",
     "Magic skill-levels"},
    {"Sprite", "GroupBox2", "gpSpriteSkills", true, "Sprite's name", "Sprite's Exp. Level",
     "Sprite's Experience Points", "Experience required for next level", "Sprite's HP", "Sprite's Max. HP",
     "Sprite's MP", "Sprite's Max. MP", "Magic skill-levels"},
}};

}  // namespace

// Each index must go with its own tab, because the index chooses the names and hints used on that
// page.
void TfmMain::CreateCharacterPages()
{
    CharacterPages[0] = CreateCharacterPage(0, tsBoyInfo);
    CharacterPages[1] = CreateCharacterPage(1, tsGirlInfo);
    CharacterPages[2] = CreateCharacterPage(2, tsSpriteInfo);
}

// Builds one character's controls on the given page and returns pointers to them, and the caller
// stores these in CharacterPages. Every control is parented to the page or to one of its group
// boxes. Names join a prefix, who and a suffix: for character 1 the HP box is "eGirlHP" and its
// label is "labGirlHP".
TfmMain::TCharacterPage TfmMain::CreateCharacterPage(int character, QWidget *page)
{
    using Format = TrsEdit::Format;
    const CharacterTexts &texts = Characters[character];
    const QString who = texts.who;
    // Makes the bold "/" that stands between a current value and its maximum, sized to fit its
    // text. It returns the label so that the caller can disable the MP slash.
    const auto slash = [&who](QWidget *parent, const char *name, QPoint pos) {
        QLabel *label = CreateLabel(parent, "lab" + who + name, "/", pos);
        SetBold(label);
        label->adjustSize();
        return label;
    };
    TCharacterPage c{};

    // Personal info, in pairs: name and level, experience and what the next level needs,
    // then the hit points beside the magic points.
    c.gpInfo = CreateGroupBox(page, texts.infoBox, "Personal Info", {8, 8, 209, 161});
    // The group box seen as a plain parent widget, so the create helpers can take it.
    QWidget *info = c.gpInfo;
    CreateLabel(info, "lab" + who + "Name", "Name:", {8, 18});
    // At most 6 characters, the length of the name field.
    c.eName = CreateValueBox(info, {.name = "e" + who + "Name", .maxChars = 6, .hint = texts.nameHint},
                             {8, 32, 64, 22});
    // Only what the name slot can store; a space would end the name there.
    c.eName->setUpperCase(true);
    // IsNameLetter checks each character as it is typed, together with the upper-case setting
    // above.
    c.eName->setCharacterTest(IsNameLetter);
    SetFontColor(c.eName, clGreen);
    CreateLabel(info, "lab" + who + "Level", "Level:", {112, 18});
    // Disabled and bold, so it only shows the level, up to 99; the program works it out and the
    // user doesn't type it.
    c.eLevel = CreateValueBox(info,
                              {.name = "e" + who + "Level",
                               .format = Format::Integer,
                               .maxValue = 99,
                               .maxChars = 2,
                               .options = TrsEdit::soMinMaxUsed,
                               .enabled = false,
                               .bold = true,
                               .hint = texts.levelHint},
                              {112, 32, 28, 22});

    CreateLabel(info, "lab" + who + "Exp", "Experience:", {8, 62});
    // The only editable number in the top pair: up to 9999999, seven digits, digits only.
    c.eExp = CreateValueBox(info,
                            {.name = "e" + who + "Exp",
                             .format = Format::Integer,
                             .maxValue = 9999999,
                             .maxChars = 7,
                             .options = TrsEdit::soMinMaxUsed | TrsEdit::soShowZero | TrsEdit::soNumericOnly,
                             .hint = texts.expHint},
                            {8, 76, 64, 22});
    CreateLabel(info, "lab" + who + "NextLevel", "For Next Level:", {112, 62});
    // Has no maximum and is disabled. It shows what the level table still asks for beyond the
    // experience typed in.
    c.eNextLevel = CreateValueBox(info,
                                  {.name = "e" + who + "NextLevel",
                                   .format = Format::Integer,
                                   .maxChars = 8,
                                   .options = TrsEdit::soShowZero,
                                   .enabled = false,
                                   .bold = true,
                                   .hint = texts.nextLevelHint},
                                  {112, 76, 72, 22});

    CreateLabel(info, "lab" + who + "HP", "HP", {8, 106});
    // The current HP can be edited from 0 to 999.
    c.eHP = CreateValueBox(info,
                           {.name = "e" + who + "HP",
                            .format = Format::Integer,
                            .maxValue = 999,
                            .maxChars = 3,
                            .options = TrsEdit::soMinMaxUsed | TrsEdit::soShowZero | TrsEdit::soNumericOnly,
                            .hint = texts.hpHint},
                           {8, 120, 32, 22});
    slash(info, "HPslash", {43, 124});
    CreateLabel(info, "lab" + who + "HPmax", "Max", {52, 106});
    // Disabled and bold like the level box: the maximum is shown here but can't be edited.
    c.eHPmax = CreateValueBox(info,
                              {.name = "e" + who + "HPmax",
                               .format = Format::Integer,
                               .maxValue = 999,
                               .maxChars = 3,
                               .options = TrsEdit::soMinMaxUsed,
                               .enabled = false,
                               .bold = true,
                               .hint = texts.hpMaxHint},
                              {52, 120, 32, 22});

    // The Boy has no magic points: his boxes stay empty and disabled, in a regular font.
    const TrsEdit::Options mpOptions = texts.hasMagic
                                           ? TrsEdit::soMinMaxUsed | TrsEdit::soShowZero | TrsEdit::soNumericOnly
                                           : TrsEdit::Options(TrsEdit::soMinMaxUsed);
    // Kept in a variable so that the loop below can disable it for the Boy.
    QLabel *mpLabel = CreateLabel(info, "lab" + who + "MP", "MP", {112, 106});
    // Editable only when the character has magic; for the Boy it only takes soMinMaxUsed.
    c.eMP = CreateValueBox(info,
                           {.name = "e" + who + "MP",
                            .format = Format::Integer,
                            .maxValue = 99,
                            .maxChars = 2,
                            .options = mpOptions,
                            .enabled = texts.hasMagic,
                            .hint = texts.mpHint},
                           {112, 120, 28, 22});
    QLabel *mpSlash = slash(info, "MPslash", {143, 124});
    QLabel *mpMaxLabel = CreateLabel(info, "lab" + who + "MPmax", "Max", {152, 106});
    // Always disabled, and bold only when the character has magic, so the Boy's box keeps the
    // regular font.
    c.eMPmax = CreateValueBox(info,
                              {.name = "e" + who + "MPmax",
                               .format = Format::Integer,
                               .maxValue = 99,
                               .maxChars = 2,
                               .options = TrsEdit::soMinMaxUsed,
                               .enabled = false,
                               .bold = texts.hasMagic,
                               .hint = texts.mpMaxHint},
                              {152, 120, 28, 22});
    // These labels are dimmed together with the Boy's disabled MP boxes.
    for (QLabel *label : {mpLabel, mpSlash, mpMaxLabel})
        label->setEnabled(texts.hasMagic);

    c.gpSkills = CreateGroupBox(page, texts.skillsBox, "Skills", {8, 175, 209, 65});
    // Enabled when it is made, with the same hint for every character.
    c.btnWSkill = CreateButton(c.gpSkills, "btn" + who + "WSkill", "Weapon...", {16, 24, 81, 25}, "Weapon skill-levels");
    c.btnMSkill = CreateButton(c.gpSkills, "btn" + who + "MSkill", "Magic...", {112, 24, 81, 25}, texts.magicSkillHint);
    // Disabled from the start for the Boy; the other two start out enabled.
    c.btnMSkill->setEnabled(texts.hasMagic);

    CreateLabel(page, "lab" + who + "Status", "Status:", {232, 8});
    // The checklist rows follow the order of StatusNames, so a row's index matches its position in
    // that table.
    QStringList ailments;
    for (const std::string_view ailment : StatusNames)
        ailments << ToQString(ailment);
    c.clbStatus = CreateCheckList(page, "clb" + who + "Status", ailments, {232, 24, 113, 160});

    // Tab moves through the controls in this order, which puts each maximum just before its
    // current value.
    SetTabChain({c.eName, c.eLevel, c.eExp, c.eNextLevel, c.eHPmax, c.eHP, c.eMPmax, c.eMP, c.btnWSkill, c.btnMSkill,
                 c.clbStatus});
    // Returned by value; the pointers it holds still point to the controls owned by the page.
    return c;
}
