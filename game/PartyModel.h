#pragma once
// The party as the editor shows it: gold and items, armour, weapons and the three characters,
// read from a save state in one pass and written back into it. The window's pages, the
// skill dialog and quernwick-edit load from it and save into it; nothing else of the game's
// data passes between them.

#include "game/GameDefs.h"
#include "state/StateBuffer.h"

#include <QString>

#include <array>
#include <cstdint>

// The largest values the editor lets a player enter; a larger stored value is shown, and
// saved, as the largest.
namespace PartyLimits {
inline constexpr std::uint32_t Gold = 9999999;
inline constexpr std::uint32_t Experience = 9999999;
inline constexpr int HitPoints = 999;
inline constexpr int MagicPoints = 99;
inline constexpr int ItemCount = 7;
inline constexpr int Level = 99;
inline constexpr int NameLetters = 6;
}  // namespace PartyLimits

// Items 0..11 of the ring; 6..9 are the four key items, owned (1) or not (0).
inline constexpr int ItemKinds = 12;
inline constexpr bool IsKeyItem(int item) { return item >= 6 && item <= 9; }

enum class ArmorGroup { HeadGear, BodyArmor, WristArmor };
inline constexpr int ArmorGroupCount = 3;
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
};

struct PartyWeapon {
    bool owned = false;
    int level = 1;   // 1..9
    int holder = 0;  // 0 nobody, 1 Boy, 2 Girl, 3 Sprite
    // The two forge counters; the smaller is the level index the forging has reached.
    std::uint8_t forgeCounterA = 0;
    std::uint8_t forgeCounterB = 0;
};

// One weapon's or spirit's skill: a level of four bits and the progress within it, as stored.
struct Skill {
    std::uint8_t level = 0;
    std::uint8_t progress = 0;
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
};

struct PartyModel {
    std::uint32_t gold = 0;
    std::array<int, ItemKinds> itemCounts{};  // by item number; 0..255, stored at most 7
    std::array<std::array<ArmorPiece, ArmorSlotsPerGroup>, ArmorGroupCount> armor{};
    std::array<PartyWeapon, WeaponCount> weapons{};
    std::array<PartyCharacter, CharacterCount> characters{};  // 0 Boy, 1 Girl, 2 Sprite

    static PartyModel Read(const StateBuffer &state);

    // Everything the editor lets a player change, in the order the window saves it: names,
    // the item ring (rebuilt in item order), armour (packed to the front of each group),
    // weapons, gold, the experience of those in the party, current hit and magic points and
    // the ailments. Levels and maxima are the game's to work out and are left as stored.
    void write(StateBuffer &state) const;

    void writeItems(StateBuffer &state) const;
    void writeArmor(StateBuffer &state) const;
    void writeWeapons(StateBuffer &state) const;
    // One weapon's slot of the ring: a command-line edit writes only the weapons it changed.
    void writeWeapon(StateBuffer &state, int weapon) const;
    void writeGold(StateBuffer &state) const;
    // Name, experience (only for a character in the party), points and ailments; and each of
    // them alone.
    void writeCharacter(StateBuffer &state, int character) const;
    void writeName(StateBuffer &state, int character) const;
    void writeExperience(StateBuffer &state, int character) const;
    // The current hit points, and magic points for the Girl and the Sprite.
    void writePoints(StateBuffer &state, int character) const;
    void writeStatus(StateBuffer &state, int character) const;
    void writeLevel(StateBuffer &state, int character) const;
    void writeSkills(StateBuffer &state, int character, SkillKind kind) const;

    // Sets each owned weapon's level to what its forge counters give; a weapon whose counters
    // are past the highest level is no longer owned. Never hands the party a weapon.
    void repairWeaponLevels();

    // Goodies > Apply goodies on all three characters, with its ticks as the window starts
    // them: hit and magic points to their maxima (within PartyLimits) and every ailment cured.
    struct Goodies {
        bool hitPoints = true;
        bool magicPoints = true;
        bool status = true;
    };
    void applyGoodies(const Goodies &goodies);

    bool hasAnyWeapon() const;
    // The Girl and the Sprite know magic once they know a spirit; the Boy never does.
    bool hasMagicSkills(int character) const;
};

// Whether the name, stored for a character in the party, still shows them as present: it
// needs at least three letters A to Z.
bool NameKeepsCharacter(const StateBuffer &state, int character, const QString &name);
