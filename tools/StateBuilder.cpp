/*
 * Save states start as seeded random bytes, and then each game field is written through PutField,
 * WriteByteAt and WriteWordAt, so the bytes come from the program's own encoders. Setters that
 * take a character check its index through FieldsOf, and a refused write becomes
 * std::invalid_argument through Require or setField. The constructor gives every field a neutral
 * value, demo lays a mid-game party over that, and demoFile puts a file header in front. Setters
 * return the builder, so calls chain.
 */
#include "tools/StateBuilder.h"

#include "game/GameDefs.h"

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

const TCharacterFields &FieldsOf(int character)
{
    // Catches -1 or CharacterCount before CharacterFields is indexed out of range.
    if (character < 0 || character >= CharacterCount)
        throw std::invalid_argument("no character " + std::to_string(character));
    return CharacterFields[static_cast<std::size_t>(character)];
}

void Require(bool stored, const char *what)
{
    // Turns a codec's false return into an exception naming what was being stored.
    if (!stored)
        throw std::invalid_argument(std::string("state builder could not store ") + what);
}

// Four-bit levels of eight weapons or spirits, stored two to a byte, and their progress.
struct SkillSet {
    std::array<std::uint8_t, 8> level;
    std::array<std::uint8_t, 8> progress;
};

// Four pair fields from firstPair take two levels each, as value and extra, and eight single
// fields from firstProgress take the progress; {} stores zeros. Levels {1,3,2,1,…} store 1 and 3
// at firstPair and 2 and 1 at firstPair + 1.
void PutSkills(StateBuilder &builder, int firstPair, int firstProgress, const SkillSet &skills)
{
    for (int k = 0; k < 4; ++k) {
        const auto i = static_cast<std::size_t>(2 * k);
        builder.setField(firstPair + k, skills.level[i], skills.level[i + 1]);
    }
    for (int i = 0; i < 8; ++i)
        builder.setField(firstProgress + i, skills.progress[static_cast<std::size_t>(i)]);
}

}  // namespace

StateBuffer StateBuilder::randomBytes(std::uint32_t seed, std::int32_t length)
{
    // mt19937's sequence is fixed by the standard, unlike the distributions', so the
    // bytes are the same everywhere.
    std::mt19937 generator(seed);
    StateBuffer buffer(length);
    for (std::uint8_t &byte : buffer.bytes)
        byte = static_cast<std::uint8_t>(generator() & 0xFFu);
    return buffer;
}

StateBuilder::StateBuilder(std::uint32_t seed) : m_buffer(randomBytes(seed))
{
    setName(0, QStringLiteral("RANDI"));
    setAbsent(1);
    setAbsent(2);
    // Every field from FirstHeadGearField to LastArmorField is emptied, so the armour fields must
    // be numbered consecutively.
    for (int field = FirstHeadGearField; field <= LastArmorField; ++field)
        setField(field, EmptySlot);
    setItemRing({});
    // Also zeroes both forge counters of each weapon.
    for (int w = 0; w < WeaponCount; ++w)
        setWeapon(w, EmptySlot, 0);
    setField(GoldField, 0);
    for (int c = 0; c < CharacterCount; ++c) {
        const TCharacterFields &fields = CharacterFields[static_cast<std::size_t>(c)];
        setLevel(c, 1, 0);
        setHitPoints(c, 50, 50);
        // A zero field number marks a character without magic points; skipping it keeps
        // setMagicPoints from throwing.
        if (fields.magicPoints != 0)
            setMagicPoints(c, 10, 10);
        PutSkills(*this, fields.firstWeaponSkillPair, fields.firstWeaponProgress, {});
        // In the same way, a zero firstMagicSkillPair marks a character without spirit magic,
        // whose skills and spirit bytes are left alone.
        if (fields.firstMagicSkillPair != 0) {
            PutSkills(*this, fields.firstMagicSkillPair, fields.firstMagicProgress, {});
            for (int s = 0; s < SpiritCount; ++s)
                setField(fields.firstSpiritByte + s, 0);
        }
        setStatus(c, 0);
    }
}

StateBuilder &StateBuilder::setName(int character, const QString &name)
{
    // Called only for its range check; the name goes into field character + 1.
    FieldsOf(character);
    Require(PutField(m_buffer, name, 0, character + 1), "a name");
    Require(WriteByteAt(m_buffer, PartyFlagAddress(character), 1), "a party flag");
    return *this;
}

StateBuilder &StateBuilder::setAbsent(int character)
{
    FieldsOf(character);
    Require(PutField(m_buffer, QString(), 0, character + 1), "an empty name");
    Require(WriteByteAt(m_buffer, PartyFlagAddress(character), 0), "a party flag");
    return *this;
}

StateBuilder &StateBuilder::setField(int field, std::uint32_t value, std::uint8_t extra)
{
    // Throws here instead of through Require, so the message carries the field number.
    if (!PutField(m_buffer, value, extra, field))
        throw std::invalid_argument("state builder could not store field " + std::to_string(field));
    return *this;
}

StateBuilder &StateBuilder::setStatus(int character, std::uint16_t word)
{
    FieldsOf(character);
    Require(WriteWordAt(m_buffer, StatusWordAddress(character), word), "a status word");
    return *this;
}

StateBuilder &StateBuilder::setItemRing(std::initializer_list<ItemSlot> ring)
{
    // Checked before any write, so a list that is too long leaves the ring as it was.
    if (ring.size() > ItemRingSlots)
        throw std::invalid_argument("the item ring has twelve slots");
    int field = FirstItemRingField;
    // The count is stored as the value and the item as the extra byte: {3, 5} stores count 5 with
    // item 3.
    for (const ItemSlot &slot : ring)
        setField(field++, slot.count, slot.item);
    while (field < FirstItemRingField + ItemRingSlots)
        setField(field++, 0);
    return *this;
}

StateBuilder &StateBuilder::setWeapon(int weapon, int level, int wearer)
{
    if (weapon < 0 || weapon >= WeaponCount)
        throw std::invalid_argument("no weapon " + std::to_string(weapon));
    const auto stored = static_cast<std::uint8_t>(level);
    // Level 3 stores 3 with both counters at 2, while EmptySlot stores counters of 0 instead of
    // level - 1.
    const std::uint32_t counter = stored == EmptySlot ? 0u : static_cast<std::uint32_t>(level - 1);
    setField(FirstWeaponRingField + weapon, stored, static_cast<std::uint8_t>(wearer));
    setField(FirstForgeCounterAField + weapon, counter);
    setField(FirstForgeCounterBField + weapon, counter);
    return *this;
}

StateBuilder &StateBuilder::setLevel(int character, int level, std::uint32_t experience)
{
    const TCharacterFields &fields = FieldsOf(character);
    // Level 21 stores 20.
    setField(fields.level, static_cast<std::uint32_t>(level - 1));
    setField(fields.experience, experience);
    return *this;
}

StateBuilder &StateBuilder::setHitPoints(int character, int current, int maximum)
{
    const TCharacterFields &fields = FieldsOf(character);
    setField(fields.hitPoints, static_cast<std::uint32_t>(current));
    setField(fields.maxHitPoints, static_cast<std::uint32_t>(maximum));
    return *this;
}

StateBuilder &StateBuilder::setMagicPoints(int character, int current, int maximum)
{
    const TCharacterFields &fields = FieldsOf(character);
    // Checked before either write, so a refused call changes nothing.
    if (fields.magicPoints == 0)
        throw std::invalid_argument("the Boy has no magic points");
    setField(fields.magicPoints, static_cast<std::uint32_t>(current));
    setField(fields.maxMagicPoints, static_cast<std::uint32_t>(maximum));
    return *this;
}

StateBuffer StateBuilder::demoFile()
{
    StateBuffer file = demo();
    constexpr std::string_view Header("ZSNES Save State File V0.6\x1A\x3C");
    // Overwrites the state's first bytes instead of growing it, so the file keeps the state's full
    // length.
    std::copy(Header.begin(), Header.end(), file.bytes.begin());
    return file;
}

StateBuffer StateBuilder::demo()
{
    enum Weapon { Claw, Sword, Axe, Spear, Whip, Bow, Boomerang, Javelin };
    enum Wearer { Nobody, Boy, Girl, Sprite };
    constexpr std::uint8_t GirlsMagic = 0x08;   // bits 3-5 of a spirit byte
    constexpr std::uint8_t SpritesMagic = 0x01; // bits 0-2

    // A fixed seed keeps the demo's background bytes the same on every run.
    StateBuilder b(1993);
    b.setName(0, QStringLiteral("RANDI"));
    b.setName(1, QStringLiteral("PRIMM"));
    b.setName(2, QStringLiteral("POPOI"));
    // Experience a little past what each level needed.
    const auto reached = [](int level, std::uint32_t beyond) {
        // ExpTable is indexed by level - 1: reached(21, 1234) is ExpTable[20] + 1234.
        return static_cast<std::uint32_t>(ExpTable[static_cast<std::size_t>(level - 1)]) + beyond;
    };
    b.setLevel(0, 21, reached(21, 1234)).setHitPoints(0, 287, 312);
    b.setLevel(1, 20, reached(20, 2000)).setHitPoints(1, 198, 251).setMagicPoints(1, 27, 38);
    b.setLevel(2, 19, reached(19, 1500)).setHitPoints(2, 240, 240).setMagicPoints(2, 41, 45);
    b.setField(GoldField, 123456);

    // Candy, Chocolate, Royal Jam, Faerie Walnut, Medical Herbs, Cup of Wishes, Magic Rope,
    // Flammie Drum, Moogle Belt, Barrel.
    b.setItemRing({{0, 4}, {1, 3}, {2, 1}, {3, 5}, {4, 2}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {10, 2}});

    // Armour numbers: name-table entry i of a group is its base + i - 1.
    const auto armor = [&b](int field, int base, int entry, char letter) {
        // Bandanna, entry 2, stores HeadGearBase + 1, with its letter as the extra byte.
        b.setField(field, static_cast<std::uint32_t>(base + entry - 1), static_cast<std::uint8_t>(letter));
    };
    armor(FirstHeadGearField + 0, HeadGearBase, 2, 'B');      // Bandanna
    armor(FirstHeadGearField + 1, HeadGearBase, 3, 'G');      // Hair Ribbon
    armor(FirstHeadGearField + 2, HeadGearBase, 4, 'S');      // Rabite Cap
    armor(FirstHeadGearField + 3, HeadGearBase, 7, ' ');      // Steel Cap
    armor(FirstBodyArmorField + 0, BodyArmorBase, 2, 'B');    // Kung Fu Suit
    armor(FirstBodyArmorField + 1, BodyArmorBase, 3, 'G');    // Midge Robe
    armor(FirstBodyArmorField + 2, BodyArmorBase, 4, 'S');    // Chain Vest
    armor(FirstBodyArmorField + 3, BodyArmorBase, 1, ' ');    // Overalls
    armor(FirstWristArmorField + 0, WristArmorBase, 2, 'B');  // Elbow Pad
    armor(FirstWristArmorField + 1, WristArmorBase, 1, 'G');  // Faerie's Ring
    armor(FirstWristArmorField + 2, WristArmorBase, 3, 'S');  // Power Wrist
    armor(FirstWristArmorField + 3, WristArmorBase, 4, ' ');  // Cobra Bracelet

    // setWeapon sets both of the Axe's counters to 1; the line after them raises counter B to 2,
    // and the smaller counter, 1, still gives level 2.
    b.setWeapon(Claw, 2, Nobody).setWeapon(Sword, 3, Boy).setWeapon(Axe, 2, Nobody);
    b.setWeapon(Spear, 1, Nobody).setWeapon(Whip, 1, Nobody).setWeapon(Bow, 2, Girl);
    b.setWeapon(Boomerang, 2, Sprite).setWeapon(Javelin, EmptySlot, Nobody);
    // The two counters may differ; the smaller one gives the level.
    b.setField(FirstForgeCounterBField + Axe, 2);

    // Indices 0, 1 and 2 are the Boy, the Girl and the Sprite.
    const TCharacterFields &boy = CharacterFields[0];
    const TCharacterFields &girl = CharacterFields[1];
    const TCharacterFields &sprite = CharacterFields[2];
    // Each SkillSet lists eight levels, then eight progress values, in PutSkills' order.
    PutSkills(b, boy.firstWeaponSkillPair, boy.firstWeaponProgress,
              {{1, 3, 2, 1, 1, 0, 0, 0}, {20, 45, 70, 5, 12, 0, 0, 0}});
    PutSkills(b, girl.firstWeaponSkillPair, girl.firstWeaponProgress,
              {{0, 1, 0, 0, 0, 3, 1, 0}, {0, 60, 0, 0, 0, 35, 8, 0}});
    PutSkills(b, sprite.firstWeaponSkillPair, sprite.firstWeaponProgress,
              {{0, 0, 0, 1, 0, 0, 3, 0}, {0, 0, 0, 25, 0, 0, 90, 0}});

    // Gnome, Undine and Sylphid for the Girl; Gnome, Salamando and Sylphid for the Sprite.
    PutSkills(b, girl.firstMagicSkillPair, girl.firstMagicProgress,
              {{1, 2, 0, 1, 0, 0, 0, 0}, {55, 30, 0, 10, 0, 0, 0, 0}});
    PutSkills(b, sprite.firstMagicSkillPair, sprite.firstMagicProgress,
              {{2, 0, 1, 1, 0, 0, 0, 0}, {15, 0, 40, 75, 0, 0, 0, 0}});
    // Spirits 0, 1 and 3 for the Girl and 0, 2 and 3 for the Sprite each get that character's
    // magic bits only.
    for (int s : {0, 1, 3})
        b.setField(girl.firstSpiritByte + s, GirlsMagic);
    for (int s : {0, 2, 3})
        b.setField(sprite.firstSpiritByte + s, SpritesMagic);

    b.setStatus(1, 0x2000);  // Poisoned
    // The chained setters have all written into b's buffer, which goes back by value.
    return b.buffer();
}
