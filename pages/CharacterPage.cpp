// The pages of the Boy, the Girl and the Sprite.

#include "pages/CharacterPage.h"

#include "game/FieldAccess.h"
#include "pages/PageKit.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace PageKit;

namespace {

// The per-character strings of a page: control and group box names plus the status tips of its
// boxes.
struct CharacterTexts {
    const char *who;  // the part of the control names that tells the characters apart
    const char *infoBox;
    const char *skillsBox;
    const char *nameHint;
    const char *levelHint;
    const char *expHint;
    const char *nextLevelHint;
    const char *hpHint;
    const char *hpMaxHint;
    const char *mpHint;
    const char *mpMaxHint;
    const char *magicSkillHint;
};

// Indexed by IndexOf(who) in the order Boy, Girl, Sprite. The Boy's three magic hints are empty
// because his magic boxes stay disabled.
constexpr std::array<CharacterTexts, CharacterCount> PageTexts{{
    {"Boy", "gpBoyInfo", "gpBoySkills", "Boy's name", "Boy's Exp. Level", "Boy's Experience Points",
     "Experience required for next level.", "Boy's Current HP", "Boy's Maximum HP", "", "", ""},
    {"Girl", "GroupBox1", "gpGirlSkills", "Girl's name", "Girl'd Exp. Level", "Girl's Experience Points",
     "Experience required for next level.", "Girl's HP", "Girl's Maximum HP", "Girl's MP", "Girl's Maximum MP",
     "Magic skill-levels"},
    {"Sprite", "GroupBox2", "gpSpriteSkills", "Sprite's name", "Sprite's Exp. Level",
     "Sprite's Experience Points", "Experience required for next level", "Sprite's HP", "Sprite's Max. HP",
     "Sprite's MP", "Sprite's Max. MP", "Magic skill-levels"},
}};

}  // namespace

// The page's own name is "ts" + who + "Info", so the Boy's page is "tsBoyInfo".
CharacterPage::CharacterPage(Character who, QWidget *parent)
    : EditorPage(QStringLiteral("ts%1Info").arg(QLatin1String(PageTexts[IndexOf(who)].who)), parent), who_(who)
{
}

// Uses the boxes that create() makes, so create() runs first.
void CharacterPage::showParty(const PartyModel &party, Reading reading)
{
    const PartyCharacter &shown = party.character(who_);
    // The name box is overwritten only when the party's name differs and the user is not typing in
    // it, so a read of the game does not undo an edit in progress.
    if (eName->text() != shown.name && !keepsTyping(eName))
        eName->setText(shown.name);
    GetCharacterValues(shown, reading);
    // Hit points for all; magic points for the two who have them.
    showNumber(eHP, shown.hitPoints);
    showNumber(eHPmax, shown.maxHitPoints);
    // For the Boy the magic boxes are never written, so they stay blank.
    if (HasMagic(who_)) {
        showNumber(eMP, shown.magicPoints);
        showNumber(eMPmax, shown.maxMagicPoints);
    }
    GetStatusValues(shown);
}

// The Boy's boxes are always filled. The Girl's and the Sprite's are filled only while the
// character is present.
void CharacterPage::GetCharacterValues(const PartyCharacter &shown, Reading reading)
{
    // An absent character's boxes stay blank.
    if (who_ != Character::Boy && !shown.present)
        return;
    showNumber(eExp, shown.experience);
    // The game counts levels from 0; the box shows them from 1 and stops at 99.
    showNumber(eLevel, shown.shownLevel());
    // Worked out as the party is read, not as the experience is edited; negative once the
    // experience has passed the table's entry.
    if (reading == Reading::Anew)
        eNextLevel->setValue(
            static_cast<double>(shown.experienceToNextLevel(static_cast<std::uint32_t>(eExp->intValue()))));
}

// Each entry is ticked when any bit of its mask is set in the status word, so an entry's tick and
// StatusMasks share one index.
void CharacterPage::GetStatusValues(const PartyCharacter &shown)
{
    for (int entry = 0; entry < StatusCount; ++entry)
        SetTicked(clbStatus, entry, (shown.status & StatusMasks[std::size_t(entry)]) != 0);
}

// Reverse of GetStatusValues: bit n of TickedEntries stands for entry n, which is why StatusCount
// must stay at 32 or below. Status bits that no entry's mask covers come out as zero. Example:
// entries 0 and 2 ticked give StatusMasks[0] | StatusMasks[2].
std::uint16_t CharacterPage::TickedAilments() const
{
    std::uint16_t word = 0;
    const unsigned ticked = TickedEntries(clbStatus);
    for (int entry = 0; entry < StatusCount; ++entry)
        if (ticked & (1u << entry))
            word |= StatusMasks[std::size_t(entry)];
    return word;
}

// The caller decides. The magic button is also disabled at creation for a character without magic.
void CharacterPage::setSkillButtons(bool anyWeapon, bool magic)
{
    btnWSkill->setEnabled(anyWeapon);
    btnMSkill->setEnabled(magic);
}

// Maps a button sent through buttonClicked back to its skill kind. Any other button gives nullopt.
std::optional<SkillKind> CharacterPage::skillsOf(const QPushButton *button) const
{
    if (button == btnWSkill)
        return SkillKind::Weapon;
    if (button == btnMSkill)
        return SkillKind::Magic;
    return std::nullopt;
}

// Builds every control of the page and binds the editable ones to the party's values. The control
// names follow "e"/"lab"/"btn"/"clb" + who + field, for example "eGirlHP".
void CharacterPage::create()
{
    using Format = TrsEdit::Format;
    const CharacterTexts &texts = PageTexts[IndexOf(who_)];
    // The Boy has no magic points; his empty boxes take what the others' do.
    const Character withMagic = HasMagic(who_) ? who_ : Character::Girl;
    const QString who = texts.who;
    // A bold "/" between a current value and its maximum, named "lab" + who + name (for example
    // "labBoyHPslash"), sized to its text.
    const auto slash = [&who](QWidget *parent, const char *name, QPoint pos) {
        QLabel *label = CreateLabel(parent, "lab" + who + name, "/", pos);
        SetBold(label);
        label->adjustSize();
        return label;
    };
    // Personal info, in pairs: name and level, experience and what the next level needs,
    // then the hit points beside the magic points.
    QGroupBox *info = CreateGroupBox(this, texts.infoBox, "Personal Info", {8, 8, 209, 161});
    CreateLabel(info, "lab" + who + "Name", "Name:", {8, 18});
    const PartyValue &name = PartyValueOf(who_, QStringLiteral("name"));
    // The box takes no more characters than the name slot's highest value allows.
    eName = CreateValueBox(info, {.name = "e" + who + "Name", .maxChars = int(name.highest), .hint = texts.nameHint},
                           {8, 32, 64, 22});
    // The commit carries the box's status tip as the words that describe the change.
    connect(eName, &TrsEdit::committed, this,
            [this, &name] { commit(name, eName->text(), eName->statusTip()); });
    // Only what the name slot can store; a space would end the name there.
    eName->setUpperCase(true);
    eName->setCharacterTest(IsNameLetter);
    SetFontColor(eName, clGreen);
    CreateLabel(info, "lab" + who + "Level", "Level:", {112, 18});
    // Display only: the level is shown, never committed from here.
    eLevel = CreateValueBox(info,
                              {.name = "e" + who + "Level",
                               .format = Format::Integer,
                               .maxValue = double(PartyValueOf(who_, QStringLiteral("level")).highest),
                               .maxChars = 2,
                               .options = TrsEdit::soMinMaxUsed,
                               .enabled = false,
                               .bold = true,
                               .hint = texts.levelHint},
                              {112, 32, 28, 22});

    CreateLabel(info, "lab" + who + "Exp", "Experience:", {8, 62});
    eExp = CreateValueBox(info,
                            {.name = "e" + who + "Exp",
                             .format = Format::Integer,
                             .maxChars = 7,
                             .options = TrsEdit::soMinMaxUsed | TrsEdit::soShowZero | TrsEdit::soNumericOnly,
                             .hint = texts.expHint},
                            {8, 76, 64, 22});
    // The experience box is editable and bound, but the next-level box is not recomputed while it
    // is edited.
    bindNumber(eExp, PartyValueOf(who_, QStringLiteral("exp")));
    CreateLabel(info, "lab" + who + "NextLevel", "For Next Level:", {112, 62});
    // Disabled and unbound; GetCharacterValues sets it on each fresh read. soShowZero lets an
    // exact level-up show 0.
    eNextLevel = CreateValueBox(info,
                                  {.name = "e" + who + "NextLevel",
                                   .format = Format::Integer,
                                   .maxChars = 8,
                                   .options = TrsEdit::soShowZero,
                                   .enabled = false,
                                   .bold = true,
                                   .hint = texts.nextLevelHint},
                                  {112, 76, 72, 22});

    CreateLabel(info, "lab" + who + "HP", "HP", {8, 106});
    eHP = CreateValueBox(info,
                           {.name = "e" + who + "HP",
                            .format = Format::Integer,
                            .maxChars = 3,
                            .options = TrsEdit::soMinMaxUsed | TrsEdit::soShowZero | TrsEdit::soNumericOnly,
                            .hint = texts.hpHint},
                           {8, 120, 32, 22});
    bindNumber(eHP, PartyValueOf(who_, QStringLiteral("hp")));
    slash(info, "HPslash", {43, 124});
    CreateLabel(info, "lab" + who + "HPmax", "Max", {52, 106});
    // The maximum HP is shown but never committed from this page.
    eHPmax = CreateValueBox(info,
                              {.name = "e" + who + "HPmax",
                               .format = Format::Integer,
                               .maxValue = double(PartyValueOf(who_, QStringLiteral("hp-max")).highest),
                               .maxChars = 3,
                               .options = TrsEdit::soMinMaxUsed,
                               .enabled = false,
                               .bold = true,
                               .hint = texts.hpMaxHint},
                              {52, 120, 32, 22});

    // The Boy has no magic points: his boxes stay empty and disabled, in a regular font.
    const TrsEdit::Options mpOptions = HasMagic(who_)
                                           ? TrsEdit::soMinMaxUsed | TrsEdit::soShowZero | TrsEdit::soNumericOnly
                                           : TrsEdit::Options(TrsEdit::soMinMaxUsed);
    QLabel *mpLabel = CreateLabel(info, "lab" + who + "MP", "MP", {112, 106});
    eMP = CreateValueBox(info,
                           {.name = "e" + who + "MP",
                            .format = Format::Integer,
                            .maxValue = double(PartyValueOf(withMagic, QStringLiteral("mp")).highest),
                            .maxChars = 2,
                            .options = mpOptions,
                            .enabled = HasMagic(who_),
                            .hint = texts.mpHint},
                           {112, 120, 28, 22});
    // Only the characters with magic get an MP binding, so nothing is ever committed for the Boy's
    // MP.
    if (HasMagic(who_))
        bindNumber(eMP, PartyValueOf(who_, QStringLiteral("mp")));
    QLabel *mpSlash = slash(info, "MPslash", {143, 124});
    QLabel *mpMaxLabel = CreateLabel(info, "lab" + who + "MPmax", "Max", {152, 106});
    eMPmax = CreateValueBox(info,
                              {.name = "e" + who + "MPmax",
                               .format = Format::Integer,
                               .maxValue = double(PartyValueOf(withMagic, QStringLiteral("mp-max")).highest),
                               .maxChars = 2,
                               .options = TrsEdit::soMinMaxUsed,
                               .enabled = false,
                               .bold = HasMagic(who_),
                               .hint = texts.mpMaxHint},
                              {152, 120, 28, 22});
    // The labels around the magic boxes grey out along with them.
    for (QLabel *label : {mpLabel, mpSlash, mpMaxLabel})
        label->setEnabled(HasMagic(who_));

    QGroupBox *skills = CreateGroupBox(this, texts.skillsBox, "Skills", {8, 175, 209, 65});
    btnWSkill = CreateButton(skills, "btn" + who + "WSkill", "Weapon...", {16, 24, 81, 25}, "Weapon skill-levels");
    btnMSkill = CreateButton(skills, "btn" + who + "MSkill", "Magic...", {112, 24, 81, 25}, texts.magicSkillHint);
    btnMSkill->setEnabled(HasMagic(who_));

    CreateLabel(this, "lab" + who + "Status", "Status:", {232, 8});
    QStringList ailments;
    for (const std::string_view ailment : StatusNames)
        ailments << ToQString(ailment);
    // Entries follow StatusNames in order, and that order is the index into StatusMasks that
    // GetStatusValues and TickedAilments rely on.
    clbStatus = CreateCheckList(this, "clb" + who + "Status", ailments, {232, 24, 113, 160});
    // Every tick change commits the whole status word rebuilt from the list, described as, for
    // example, "Sprite's ailments".
    connect(clbStatus, &QListWidget::itemChanged, this, [this, who] {
        commit(PartyValueOf(who_, QStringLiteral("status")), std::int64_t(TickedAilments()), who + "'s ailments");
    });

    // Each maximum comes before its current value in the tab order.
    SetTabChain({eName, eLevel, eExp, eNextLevel, eHPmax, eHP, eMPmax, eMP, btnWSkill, btnMSkill,
                 clbStatus});
    // What a screen reader says of each box: its label's words.
    const std::pair<QWidget *, const char *> named[] = {
        {eName, "Name"},     {eLevel, "Level"},       {eExp, "Experience"}, {eNextLevel, "For Next Level"},
        {eHP, "HP"},         {eHPmax, "Maximum HP"},  {eMP, "MP"},         {eMPmax, "Maximum MP"},
        {clbStatus, "Status"}};
    // A screen reader announces the label's words, not the control's internal name.
    for (const auto &[control, label] : named)
        control->setAccessibleName(QLatin1String(label));

    // The clicked button is passed on as it is; receivers can turn it into a skill kind with
    // skillsOf.
    for (QPushButton *button : {btnWSkill, btnMSkill})
        connect(button, &QPushButton::clicked, this, [this, button] { emit buttonClicked(button); });
}
