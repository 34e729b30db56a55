#pragma once
// The party as the editor knows it: gold and items, armour, weapons and the three characters,
// read from a save state in one pass and written back into it part by part. The document owns
// one; the pages, the skill dialog, quernwick-edit and quernwick-dump read it, and every edit is
// a change of it (game/PartyValues.h names its values).

#include "game/GameDefs.h"
#include "state/StateBuffer.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

enum class ArmorGroup { HeadGear, BodyArmor, WristArmor };
inline constexpr int ArmorGroupCount = 3;
inline constexpr std::array<ArmorGroup, ArmorGroupCount> ArmorGroups{ArmorGroup::HeadGear, ArmorGroup::BodyArmor,
                                                                      ArmorGroup::WristArmor};
inline constexpr int ArmorSlotsPerGroup = 11;
// The first field of the group's eleven.
constexpr int FirstFieldOf(ArmorGroup group)
{
    constexpr int first[] = {FirstHeadGearField, FirstBodyArmorField, FirstWristArmorField};
    return first[static_cast<int>(group)];
}

struct ArmorPiece {
    std::uint8_t number = EmptySlot;  // the armour number; EmptySlot for an empty slot
    std::uint8_t wearer = 0;          // 0 nobody, 1 Boy, 2 Girl, 3 Sprite
    bool operator==(const ArmorPiece &) const = default;
};

struct PartyWeapon {
    bool owned = false;
    int level = 1;   // 1..9
    int holder = 0;  // 0 nobody, 1 Boy, 2 Girl, 3 Sprite
    // The two forge counters; the smaller is the level index the forging has reached.
    std::uint8_t forgeCounterA = 0;
    std::uint8_t forgeCounterB = 0;
    bool operator==(const PartyWeapon &) const = default;
};

// One weapon's or spirit's skill: a level of four bits and the progress within it, as stored.
struct Skill {
    std::uint8_t level = 0;
    std::uint8_t progress = 0;
    bool operator==(const Skill &) const = default;
};

enum class SkillKind { Weapon, Magic };

struct PartyCharacter {
    bool present = false;  // joined the party: a plausible name and the party flag
    QString name;          // empty for a character not in the party
    std::uint8_t levelIndex = 0;  // the level minus one, as stored
    std::uint32_t experience = 0;
    int hitPoints = 0;
    int maxHitPoints = 0;
    int magicPoints = 0;  // the Boy has none
    int maxMagicPoints = 0;
    std::uint16_t status = 0;  // the whole word; the ailments are StatusMasks
    std::array<Skill, WeaponCount> weaponSkills{};
    std::array<Skill, SpiritCount> magicSkills{};  // the Girl and the Sprite
    std::array<bool, SpiritCount> knowsSpirit{};    // read only

    // The level a page shows: counted from 1, and at most 99.
    int shownLevel() const;
    // What the experience table still wants for the next level at the shown level and the
    // given experience; negative once the experience has passed it.
    long long experienceToNextLevel(std::uint32_t shownExperience) const;
    std::array<Skill, 8> &skills(SkillKind kind) { return kind == SkillKind::Weapon ? weaponSkills : magicSkills; }
    const std::array<Skill, 8> &skills(SkillKind kind) const
    {
        return kind == SkillKind::Weapon ? weaponSkills : magicSkills;
    }

    bool operator==(const PartyCharacter &) const = default;
};

// The parts of a state that are written whole: a value's bytes and whatever is written with
// them (the item ring is rebuilt as a whole, an armour group packed to its front).
enum class StatePart : std::uint8_t {
    Name,          // per character
    Items,
    Armor,
    Weapon,        // per weapon: its slot of the ring
    Gold,
    Experience,    // per character; only for one in the party
    Points,        // per character: current hit points, and magic points for the Girl and the Sprite
    Status,        // per character: the ailments; the bits no ailment stands for stay as stored
    Level,         // per character
    WeaponSkills,  // per character
    MagicSkills,   // per character: the Girl's and the Sprite's
};
struct PartOfState {
    StatePart part = StatePart::Gold;
    int index = 0;  // the character's (0 Boy, 1 Girl, 2 Sprite) or weapon's, for a part of one
    auto operator<=>(const PartOfState &) const = default;
};

struct PartyModel {
    std::uint32_t gold = 0;
    std::array<int, ItemKinds> itemCounts{};  // by item number; 0..7, the key items 0 or 1
    std::array<std::array<ArmorPiece, ArmorSlotsPerGroup>, ArmorGroupCount> armor{};
    std::array<PartyWeapon, WeaponCount> weapons{};
    std::array<PartyCharacter, CharacterCount> characters{};

    static PartyModel Read(const StateBuffer &state);

    PartyCharacter &character(Character who) { return characters[IndexOf(who)]; }
    const PartyCharacter &character(Character who) const { return characters[IndexOf(who)]; }
    std::array<ArmorPiece, ArmorSlotsPerGroup> &group(ArmorGroup g) { return armor[std::size_t(g)]; }
    const std::array<ArmorPiece, ArmorSlotsPerGroup> &group(ArmorGroup g) const { return armor[std::size_t(g)]; }

    void writePart(StateBuffer &state, PartOfState part) const;
    // What the window's Save writes, in the order it has always written it: names, the item
    // ring, armour, weapons, gold, the experience of those in the party, current hit and magic
    // points and the ailments. Levels, maxima and skills are not among them.
    static const std::vector<PartOfState> &PagesParts();

    // Sets each owned weapon's level to what its forge counters give; a weapon whose counters
    // are past the highest level is no longer owned. Never hands the party a weapon.
    void repairWeaponLevels();

    bool hasAnyWeapon() const;
    // The Girl and the Sprite know magic once they know a spirit; the Boy never does.
    bool hasMagicSkills(Character who) const;

    // The first character in the party whose name, stored, would no longer show them as
    // present (it needs at least three letters A to Z); none when every name keeps its owner.
    std::optional<Character> nameThatLosesItsOwner(const StateBuffer &state) const;

    bool operator==(const PartyModel &) const = default;
};

// Whether the name, stored for a character in the party, still shows them as present: it
// needs at least three letters A to Z.
bool NameKeepsCharacter(const StateBuffer &state, Character who, const QString &name);
