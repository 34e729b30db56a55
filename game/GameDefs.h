#pragma once
// The game's constant data: the field table, name tables, experience totals and the
// directly addressed party flags and status words.

#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

// Kind 3, a 32-bit number, is no field's: the game keeps nothing of the party in one.
enum TFieldKind : std::uint8_t {
    fkByte = 0,
    fkWord = 1,
    fk24Bit = 2,
    fkName = 4,
    fkItemSlot = 5,
    fkArmorSlot = 6,
    fkWeaponSlot = 7,
    fkSpiritMagic = 8,
    fkSkillPair = 9,
    fkSkillProgress = 10,
};

struct TFieldDef {
    std::int32_t address;  // work-RAM address of the first byte
    TFieldKind kind;
    std::int32_t width;    // display width in characters
};

inline constexpr int FieldCount = 165;
// FieldDefs[n - 1] describes field n (1..FieldCount).
extern const std::array<TFieldDef, FieldCount> FieldDefs;

// Field numbers of the table's groups; a group's field k lies at its first field + k.
inline constexpr int FirstHeadGearField = 4;      // 11 slots
inline constexpr int FirstBodyArmorField = 15;    // 11 slots
inline constexpr int FirstWristArmorField = 26;   // 11 slots
inline constexpr int LastArmorField = 36;
inline constexpr int FirstItemRingField = 37;
inline constexpr int ItemRingSlots = 12;
inline constexpr int FirstWeaponRingField = 49;   // per weapon
inline constexpr int GoldField = 57;
inline constexpr int FirstForgeCounterAField = 58;  // per weapon
inline constexpr int FirstForgeCounterBField = 66;  // per weapon

// The name field of character index c (0 Boy, 1 Girl, 2 Sprite).
constexpr int NameField(int c) { return c + 1; }

// Field numbers of one character's values; 0 where the character has none.
struct TCharacterFields {
    int level;  // the level minus one
    int hitPoints;
    int maxHitPoints;
    int magicPoints;
    int maxMagicPoints;
    int experience;
    int firstWeaponSkillPair;
    int firstWeaponProgress;
    int firstMagicSkillPair;
    int firstSpiritByte;
    int firstMagicProgress;
};
// By character index: 0 Boy, 1 Girl, 2 Sprite.
inline constexpr std::array<TCharacterFields, 3> CharacterFields{{
    {74, 75, 76, 0, 0, 77, 78, 82, 0, 0, 0},
    {90, 91, 92, 93, 94, 95, 96, 112, 100, 104, 120},
    {128, 129, 130, 131, 132, 133, 134, 150, 138, 142, 158},
}};

extern const std::array<std::string_view, 22> HeadGearNames;
extern const std::array<std::string_view, 21> BodyArmorNames;
extern const std::array<std::string_view, 21> WristArmorNames;
// Index: level index (level minus one, 0..8) * 8 + weapon (claw, sword, axe, spear,
// whip, bow, boomerang, javelin).
extern const std::array<std::string_view, 72> WeaponNames;
extern const std::array<std::string_view, 8> SpiritNames;
// ExpTable[n]: total experience at which level n reaches level n + 1; [99] is the cap.
extern const std::array<std::int32_t, 100> ExpTable;

// Armour number of name-table entry 1 in each group (entry i is base + i - 1).
inline constexpr int HeadGearBase = 0;
inline constexpr int BodyArmorBase = 22;
inline constexpr int WristArmorBase = 43;

inline constexpr int WeaponCount = 8;
inline constexpr int SpiritCount = 8;
inline constexpr int CharacterCount = 3;

// The three who can join the party, in the order the game keeps them (the index of each
// one's name slot, party flag and 512-byte block of work RAM).
enum class Character { Boy, Girl, Sprite };
inline constexpr std::array<Character, CharacterCount> Characters{Character::Boy, Character::Girl, Character::Sprite};
constexpr std::size_t IndexOf(Character who) { return static_cast<std::size_t>(who); }
// The Girl and the Sprite know magic and have magic points; the Boy has neither.
constexpr bool HasMagic(Character who) { return who != Character::Boy; }
// What the game and the window call them.
inline constexpr std::array<std::string_view, CharacterCount> CharacterTitles{"Boy", "Girl", "Sprite"};

// The items of the party's ring by item number (0..11); 12..14 have no name and are dropped
// when the ring is written. 6..9 are the four key items, owned or not.
inline constexpr int ItemKinds = 12;
constexpr bool IsKeyItem(int item) { return item >= 6 && item <= 9; }
// The "?" item, which no one can normally get.
inline constexpr int UnknownItem = 11;
struct TItemDef {
    std::string_view name;  // as the window names it
    std::string_view key;   // as an edit on the command line names it
};
inline constexpr std::array<TItemDef, ItemKinds> ItemDefs{{
    {"Candy", "candy"},
    {"Chocolate", "chocolate"},
    {"Royal Jam", "royal-jam"},
    {"Faerie Walnut", "walnut"},
    {"Medical Herb", "medical-herb"},
    {"Cup of Wishes", "cup-of-wishes"},
    {"Magic Rope", "magic-rope"},
    {"Flammie Drum", "flammie-drum"},
    {"Moogle Belt", "moogle-belt"},
    {"Midge Mallet", "midge-mallet"},
    {"Barrel", "barrel"},
    {"Unknown item", "unknown-item"},
}};

// The byte of an empty item, armour or weapon slot, and of a weapon not yet found.
inline constexpr std::uint8_t EmptySlot = 255;
// A weapon's highest level index (level minus one): level 9.
inline constexpr int HighestLevelIndex = 8;
// A character's highest level, the last the experience table knows.
inline constexpr int HighestLevel = 99;

// The name of weapon w (0 claw .. 7 javelin) at a level index; an index the game never
// writes, beyond the highest, names the highest level's weapon.
inline std::string_view WeaponName(int weapon, int levelIndex);

// The letter a wearer code (1 Boy, 2 Girl, 3 Sprite) is shown as, and back; nobody has
// none (0), and any other letter is nobody.
constexpr char WearerLetter(int wearer)
{
    constexpr char letters[] = {'\0', 'B', 'G', 'S'};
    return wearer >= 1 && wearer <= 3 ? letters[wearer] : '\0';
}
constexpr int WearerOfLetter(char letter)
{
    for (int wearer = 1; wearer <= 3; ++wearer)
        if (WearerLetter(wearer) == letter)
            return wearer;
    return 0;
}

// The field numbers of a character's values.
constexpr const TCharacterFields &FieldsOf(Character who) { return CharacterFields[IndexOf(who)]; }

// Exactly 1 while character index c is in the party.
constexpr std::int32_t PartyFlagAddress(int c) { return 0xE000 + 512 * c; }
// 16-bit word of status ailments of character index c.
constexpr std::int32_t StatusWordAddress(int c) { return 0xE190 + 0x200 * c; }

inline constexpr int StatusCount = 12;
extern const std::array<std::string_view, StatusCount> StatusNames;
extern const std::array<std::uint16_t, StatusCount> StatusMasks;
// Bits of a status word that no ailment stands for; saving keeps them.
inline constexpr std::uint16_t KeptStatusBits = 0x080B;

inline std::string_view WeaponName(int weapon, int levelIndex)
{
    const int level = levelIndex < 0 ? 0 : levelIndex > HighestLevelIndex ? HighestLevelIndex : levelIndex;
    return WeaponNames[static_cast<std::size_t>(level * WeaponCount + weapon)];
}

inline QString ToQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
