#include "game/GameDefs.h"

namespace {

// The field table is written as runs of consecutive fields at consecutive work-RAM
// addresses, the way the game groups them, and expanded to one row per field below.
struct FieldRun {
    int first;
    int last;
    std::int32_t address;
    TFieldKind kind;
    std::int32_t width;
};

constexpr auto FieldRuns = std::to_array<FieldRun>({
    {1, 1, 0xCC00, fkName, 6},                 // Boy's name
    {2, 2, 0xCC0C, fkName, 6},                 // Girl's name
    {3, 3, 0xCC18, fkName, 6},                 // Sprite's name
    {4, 14, 0xCC24, fkArmorSlot, 1},           // head-gear inventory
    {15, 25, 0xCC30, fkArmorSlot, 1},          // body-armour inventory
    {26, 36, 0xCC3C, fkArmorSlot, 1},          // wrist-armour inventory
    {37, 48, 0xCC48, fkItemSlot, 1},           // item ring
    {49, 56, 0xCC54, fkWeaponSlot, 1},         // weapon ring, per weapon
    {57, 57, 0xCC6A, fk24Bit, 7},              // gold
    {58, 65, 0xCFB0, fkByte, 1},               // forge counter A, per weapon
    {66, 73, 0xCFB8, fkByte, 1},               // forge counter B, per weapon
    {74, 74, 0xE181, fkByte, 2},               // Boy: level minus one
    {75, 75, 0xE182, fkWord, 3},               // Boy: hit points
    {76, 76, 0xE184, fkWord, 3},               // Boy: maximum hit points
    {77, 77, 0xE18D, fk24Bit, 7},              // Boy: experience
    {78, 81, 0xE1C0, fkSkillPair, 1},          // Boy: weapon skill levels
    {82, 89, 0xE1D0, fkSkillProgress, 1},      // Boy: weapon skill progress
    {90, 90, 0xE381, fkByte, 2},               // Girl: level minus one
    {91, 91, 0xE382, fkWord, 3},               // Girl: hit points
    {92, 92, 0xE384, fkWord, 3},               // Girl: maximum hit points
    {93, 93, 0xE386, fkByte, 2},               // Girl: magic points
    {94, 94, 0xE387, fkByte, 2},               // Girl: maximum magic points
    {95, 95, 0xE38D, fk24Bit, 7},              // Girl: experience
    {96, 99, 0xE3C0, fkSkillPair, 1},          // Girl: weapon skill levels
    {100, 103, 0xE3C4, fkSkillPair, 1},        // Girl: magic skill levels
    {104, 111, 0xE3C8, fkSpiritMagic, 1},      // Girl: spirit bytes
    {112, 119, 0xE3D0, fkSkillProgress, 1},    // Girl: weapon skill progress
    {120, 127, 0xE3D8, fkSkillProgress, 1},    // Girl: magic skill progress
    {128, 128, 0xE581, fkByte, 2},             // Sprite: level minus one
    {129, 129, 0xE582, fkWord, 3},             // Sprite: hit points
    {130, 130, 0xE584, fkWord, 3},             // Sprite: maximum hit points
    {131, 131, 0xE586, fkByte, 2},             // Sprite: magic points
    {132, 132, 0xE587, fkByte, 2},             // Sprite: maximum magic points
    {133, 133, 0xE58D, fk24Bit, 7},            // Sprite: experience
    {134, 137, 0xE5C0, fkSkillPair, 1},        // Sprite: weapon skill levels
    {138, 141, 0xE5C4, fkSkillPair, 1},        // Sprite: magic skill levels
    {142, 149, 0xE5C8, fkSpiritMagic, 1},      // Sprite: spirit bytes
    {150, 157, 0xE5D0, fkSkillProgress, 1},    // Sprite: weapon skill progress
    {158, 165, 0xE5D8, fkSkillProgress, 1},    // Sprite: magic skill progress
});

constexpr bool RunsCoverEveryFieldOnce()
{
    int next = 1;
    for (const FieldRun &run : FieldRuns) {
        if (run.first != next || run.last < run.first)
            return false;
        next = run.last + 1;
    }
    return next == FieldCount + 1;
}
static_assert(RunsCoverEveryFieldOnce(), "the field runs must number 1..FieldCount without gaps");

constexpr std::array<TFieldDef, FieldCount> ExpandRuns()
{
    std::array<TFieldDef, FieldCount> defs{};
    for (const FieldRun &run : FieldRuns) {
        for (int n = run.first; n <= run.last; ++n)
            defs[static_cast<std::size_t>(n - 1)] = {run.address + (n - run.first), run.kind, run.width};
    }
    return defs;
}

}  // namespace

constexpr std::array<TFieldDef, FieldCount> FieldDefs = ExpandRuns();

static_assert(FieldDefs[0].address == 0xCC00 && FieldDefs[0].kind == fkName);
static_assert(FieldDefs[56].address == 0xCC6A && FieldDefs[56].kind == fk24Bit);
static_assert(FieldDefs[57].address == 0xCFB0 && FieldDefs[57].kind == fkByte);
static_assert(FieldDefs[164].address == 0xE5DF && FieldDefs[164].kind == fkSkillProgress);

constexpr std::array<std::string_view, 22> HeadGearNames{
    "<nothing>",   "<Bare Head>",  "Bandanna",     "Hair Ribbon", "Rabite Cap",     "HeadGear",
    "Quill Cap",   "Steel Cap",    "Golden Tiara", "Raccoon Cap", "Quilted Hood",   "Tiger Cap",
    "Circlet",     "Ruby Armet",   "Unicorn Helm", "Dragon Helm", "Duck Helm",      "Needle Helm",
    "Cockatrice Cap", "Amulet Helm", "Griffin Helm", "Faerie Crown",
};

constexpr std::array<std::string_view, 21> BodyArmorNames{
    "<nothing>",     "Overalls",      "Kung Fu Suit",   "Midge Robe",   "Chain Vest",   "Spiky Suit",
    "Kung Fu Dress", "Fancy Overalls", "Chest Guard",   "Golden Vest",  "Ruby Vest",    "Tiger Suit",
    "Tiger Bikini",  "Magical Armor", "Tortoise Mail",  "Flower Suit",  "Battle Suit",  "Vestguard",
    "Vampire Cape",  "Power Suit",    "Faerie Cloak",
};

constexpr std::array<std::string_view, 21> WristArmorNames{
    "<nothing>",     "Faerie's Ring", "Elbow Pad",     "Power Wrist",   "Cobra Bracelet", "Wolf's Band",
    "Silver Band",   "Golem Ring",    "Frosty Ring",   "Ivy Amulet",    "Gold Bracelet",  "Shield Ring",
    "Lazuri Ring",   "Guardian Ring", "Gauntlet",      "Ninja Gloves",  "Dragon Ring",    "Watcher Ring",
    "Imp's Ring",    "Amulet Ring",   "Wristband",
};

// One row per level, one column per weapon.
constexpr std::array<std::string_view, 72> WeaponNames{
    "Spike Knuckle", "Rusty Sword",   "Watt's Axe",  "Spear",          "Whip",          "Chobin's Bow",  "Boomerang",      "Pole Dart",
    "Power Glove",   "Broad Sword",   "Lode Axe",    "Heavy Spear",    "Black Whip",    "Short Bow",     "Chakram",        "Javelin",
    "Moogle Claws",  "Herald Sword",  "Stout Axe",   "Sprite's Spear", "Backhand Whip", "Long Bow",      "Lode Boomerang", "Light Trident",
    "Chakra Hand",   "Claymore",      "Battle Axe",  "Partisan",       "Chain Whip",    "Great Bow",     "Rising Sun",     "Lode Javelin",
    "Heavy Glove",   "Excalibur",     "Golden Axe",  "Halberd",        "Flail of Hope", "Bow of Hope",   "Red Cleaver",    "Fork of Hope",
    "Hyper Fist",    "Masamune",      "Were-Buster", "Oceanid Spear",  "Morning Star",  "Elfin Bow",     "Cobra Shuttle",  "Imp's Fork",
    "Griffin claws", "Gigas Sword",   "Great Axe",   "Gigas Lance",    "Hammer Flail",  "Wing Bow",      "Frizbar",        "Elf's Harpoon",
    "Dragon claws",  "Dragon Buster", "Gigas Axe",   "Dragon Lance",   "Nimbus Chain",  "Doom Bow",      "Shuriken",       "Dragon Dart",
    "Aura Claw",     "Mana Sword",    "Doom Axe",    "Daedalus Lance", "Gigas Flail",   "Garuda Buster", "Ninja's Trump",  "Valkyrian",
};

constexpr std::array<std::string_view, 8> SpiritNames{
    "Gnome", "Undine", "Salamando", "Sylphid", "Luna", "Dryad", "Shade", "Lumina",
};

constexpr std::array<std::int32_t, 100> ExpTable{
    0,       16,      47,      105,     204,     363,     602,     945,     1418,    2049,
    2870,    3914,    5218,    6819,    8759,    11080,   13827,   17049,   20794,   25115,
    30065,   35701,   42081,   49265,   57316,   66298,   76278,   87324,   99507,   112899,
    127575,  143611,  161086,  180080,  200675,  222956,  247009,  272921,  300783,  330686,
    362724,  396992,  433588,  472611,  514162,  558343,  605260,  655018,  707726,  763494,
    822433,  884658,  950283,  1019425, 1092204, 1168739, 1249153, 1333570, 1422116, 1514918,
    1612106, 1713810, 1820163, 1931299, 2047354, 2168465, 2294772, 2426416, 2563540, 2706287,
    2854804, 3009239, 3169740, 3336459, 3509548, 3689162, 3875456, 4068587, 4268715, 4476000,
    4690605, 4912693, 5142430, 5379983, 5625521, 5879214, 6141234, 6411754, 6690950, 6978998,
    7276076, 7582364, 7898043, 8223296, 8558308, 8903264, 9258352, 9623761, 9999682, 9999999,
};

constexpr std::array<std::string_view, StatusCount> StatusNames{
    "Tangled",  "Unconscious", "Frostied", "Petrified", "Confused", "Spaced out",
    "Pygmized", "Barreled",    "Moogled",  "Poisoned",  "Engulfed", "Ghost",
};

constexpr std::array<std::uint16_t, StatusCount> StatusMasks{
    0x0004, 0x0010, 0x0020, 0x0040, 0x0080, 0x0100, 0x0200, 0x0400, 0x1000, 0x2000, 0x4000, 0x8000,
};

constexpr bool StatusBitsCoverTheWord()
{
    unsigned seen = KeptStatusBits;
    for (std::uint16_t mask : StatusMasks) {
        if ((seen & mask) != 0)
            return false;
        seen |= mask;
    }
    return seen == 0xFFFF;
}
static_assert(StatusBitsCoverTheWord(), "ailment masks and kept bits must split the status word");
