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

struct CharacterTexts {
    const char *who;  // the part of the control names that tells the characters apart
    const char *infoBox;
    const char *skillsBox;
    bool hasMagic;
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

CharacterPage::CharacterPage(int character, QWidget *parent)
    : EditorPage(QStringLiteral("ts%1Info").arg(QLatin1String(Characters[std::size_t(character)].who)), parent),
      character_(character)
{
}

void CharacterPage::load(const PartyModel &party)
{
    const PartyCharacter &stored = party.characters[std::size_t(character_)];
    eName->setText(stored.name);
    GetCharacterValues(party);
    // Hit points for all; magic points for the two who have them.
    eHP->setValue(stored.hitPoints);
    eHPmax->setValue(stored.maxHitPoints);
    if (character_ != 0) {
        eMP->setValue(stored.magicPoints);
        eMPmax->setValue(stored.maxMagicPoints);
    }
    GetStatusValues(party);
}

void CharacterPage::save(PartyModel &party) const
{
    PartyCharacter &edited = party.characters[std::size_t(character_)];
    edited.name = eName->text();
    PutCharacterValues(party);
    // Only the current points: the maxima are the game's to work out.
    edited.hitPoints = static_cast<int>(eHP->intValue());
    if (character_ != 0)
        edited.magicPoints = static_cast<int>(eMP->intValue());
    PutStatusValues(party);
}

void CharacterPage::GetCharacterValues(const PartyModel &party)
{
    const PartyCharacter &stored = party.characters[std::size_t(character_)];
    // An absent character's boxes stay blank.
    if (character_ != 0 && !stored.present)
        return;
    eExp->setValue(stored.experience);
    // The game counts levels from 0; the box shows them from 1 and stops at 99.
    eLevel->setValue(stored.shownLevel());
    // Negative once the experience has passed the table's entry: shown as it is.
    eNextLevel->setValue(static_cast<double>(stored.experienceToNextLevel(static_cast<std::uint32_t>(eExp->intValue()))));
}

void CharacterPage::PutCharacterValues(PartyModel &party) const
{
    // An absent character's hidden box is not taken: the stored experience stays.
    PartyCharacter &edited = party.characters[std::size_t(character_)];
    if (character_ == 0 || edited.present)
        edited.experience = static_cast<std::uint32_t>(eExp->intValue());
}

void CharacterPage::GetStatusValues(const PartyModel &party)
{
    const std::uint16_t word = party.characters[std::size_t(character_)].status;
    for (int entry = 0; entry < StatusCount; ++entry)
        SetTicked(clbStatus, entry, (word & StatusMasks[std::size_t(entry)]) != 0);
}

void CharacterPage::PutStatusValues(PartyModel &party) const
{
    std::uint16_t &word = party.characters[std::size_t(character_)].status;
    word &= KeptStatusBits;
    const unsigned ticked = TickedEntries(clbStatus);
    for (int entry = 0; entry < StatusCount; ++entry)
        if (ticked & (1u << entry))
            word |= StatusMasks[std::size_t(entry)];
}

void CharacterPage::setSkillButtons(bool anyWeapon, bool magic)
{
    btnWSkill->setEnabled(anyWeapon);
    btnMSkill->setEnabled(magic);
}

std::optional<SkillKind> CharacterPage::skillsOf(const QPushButton *button) const
{
    if (button == btnWSkill)
        return SkillKind::Weapon;
    if (button == btnMSkill)
        return SkillKind::Magic;
    return std::nullopt;
}

void CharacterPage::restoreHitPoints()
{
    eHP->setValue(eHPmax->value());
}

void CharacterPage::restoreMagicPoints()
{
    eMP->setValue(eMPmax->value());
}

void CharacterPage::cureAilments()
{
    for (int entry = 0; entry < clbStatus->count(); ++entry)
        SetTicked(clbStatus, entry, false);
}

void CharacterPage::create()
{
    using Format = TrsEdit::Format;
    const CharacterTexts &texts = Characters[std::size_t(character_)];
    const QString who = texts.who;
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
    eName = CreateValueBox(info, {.name = "e" + who + "Name", .maxChars = 6, .hint = texts.nameHint},
                             {8, 32, 64, 22});
    // Only what the name slot can store; a space would end the name there.
    eName->setUpperCase(true);
    eName->setCharacterTest(IsNameLetter);
    SetFontColor(eName, clGreen);
    CreateLabel(info, "lab" + who + "Level", "Level:", {112, 18});
    eLevel = CreateValueBox(info,
                              {.name = "e" + who + "Level",
                               .format = Format::Integer,
                               .maxValue = PartyLimits::Level,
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
                             .maxValue = PartyLimits::Experience,
                             .maxChars = 7,
                             .options = TrsEdit::soMinMaxUsed | TrsEdit::soShowZero | TrsEdit::soNumericOnly,
                             .hint = texts.expHint},
                            {8, 76, 64, 22});
    CreateLabel(info, "lab" + who + "NextLevel", "For Next Level:", {112, 62});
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
                            .maxValue = PartyLimits::HitPoints,
                            .maxChars = 3,
                            .options = TrsEdit::soMinMaxUsed | TrsEdit::soShowZero | TrsEdit::soNumericOnly,
                            .hint = texts.hpHint},
                           {8, 120, 32, 22});
    slash(info, "HPslash", {43, 124});
    CreateLabel(info, "lab" + who + "HPmax", "Max", {52, 106});
    eHPmax = CreateValueBox(info,
                              {.name = "e" + who + "HPmax",
                               .format = Format::Integer,
                               .maxValue = PartyLimits::HitPoints,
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
    QLabel *mpLabel = CreateLabel(info, "lab" + who + "MP", "MP", {112, 106});
    eMP = CreateValueBox(info,
                           {.name = "e" + who + "MP",
                            .format = Format::Integer,
                            .maxValue = PartyLimits::MagicPoints,
                            .maxChars = 2,
                            .options = mpOptions,
                            .enabled = texts.hasMagic,
                            .hint = texts.mpHint},
                           {112, 120, 28, 22});
    QLabel *mpSlash = slash(info, "MPslash", {143, 124});
    QLabel *mpMaxLabel = CreateLabel(info, "lab" + who + "MPmax", "Max", {152, 106});
    eMPmax = CreateValueBox(info,
                              {.name = "e" + who + "MPmax",
                               .format = Format::Integer,
                               .maxValue = PartyLimits::MagicPoints,
                               .maxChars = 2,
                               .options = TrsEdit::soMinMaxUsed,
                               .enabled = false,
                               .bold = texts.hasMagic,
                               .hint = texts.mpMaxHint},
                              {152, 120, 28, 22});
    for (QLabel *label : {mpLabel, mpSlash, mpMaxLabel})
        label->setEnabled(texts.hasMagic);

    QGroupBox *skills = CreateGroupBox(this, texts.skillsBox, "Skills", {8, 175, 209, 65});
    btnWSkill = CreateButton(skills, "btn" + who + "WSkill", "Weapon...", {16, 24, 81, 25}, "Weapon skill-levels");
    btnMSkill = CreateButton(skills, "btn" + who + "MSkill", "Magic...", {112, 24, 81, 25}, texts.magicSkillHint);
    btnMSkill->setEnabled(texts.hasMagic);

    CreateLabel(this, "lab" + who + "Status", "Status:", {232, 8});
    QStringList ailments;
    for (const std::string_view ailment : StatusNames)
        ailments << ToQString(ailment);
    clbStatus = CreateCheckList(this, "clb" + who + "Status", ailments, {232, 24, 113, 160});

    SetTabChain({eName, eLevel, eExp, eNextLevel, eHPmax, eHP, eMPmax, eMP, btnWSkill, btnMSkill,
                 clbStatus});

    for (QPushButton *button : {btnWSkill, btnMSkill})
        connect(button, &QPushButton::clicked, this, [this, button] { emit buttonClicked(button); });
}
