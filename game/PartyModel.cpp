/*
 * Reads the party out of a save-state buffer into a PartyModel in one pass and writes it back one
 * StatePart at a time. Read walks the field table in a fixed order: gold, the twelve item-ring
 * slots, the three armour groups, the eight weapon slots with their forge counters, then each
 * character through ReadCharacter. writePart hands a PartOfState to a writer that rebuilds the
 * item ring, packs an armour group to its front, clamps a weapon's level or keeps the status bits
 * no ailment uses. PagesParts lists the parts a Save writes, and NameKeepsCharacter tries a name
 * on a copy of the buffer.
 */
#include "game/PartyModel.h"

#include "game/FieldAccess.h"

#include <algorithm>

namespace {

// Keeps the low eight bits of the field's value, for the one-byte fields and for the slot and pair
// bytes that the Decode functions split.
std::uint8_t Byte(const StateBuffer &state, int field)
{
    return static_cast<std::uint8_t>(GetFieldValue(state, field));
}

// The fields of one character's skills of one kind: four bytes of level pairs, then eight
// progress bytes; none for the Boy's magic.
struct SkillFields {
    int firstPair = 0;
    int firstProgress = 0;
};

// Takes the weapon or magic columns of the character's row in CharacterFields; the Boy's magic
// columns are 0, so his magic yields {0, 0}.
SkillFields FieldsOfSkills(Character who, SkillKind kind)
{
    const TCharacterFields &fields = FieldsOf(who);
    return kind == SkillKind::Weapon ? SkillFields{fields.firstWeaponSkillPair, fields.firstWeaponProgress}
                                     : SkillFields{fields.firstMagicSkillPair, fields.firstMagicProgress};
}

void ReadSkills(const StateBuffer &state, const SkillFields &fields, std::array<Skill, 8> &skills)
{
    // The Boy's magic: his magicSkills stay at their zero defaults.
    if (fields.firstPair == 0)
        return;
    for (std::size_t i = 0; i < skills.size(); ++i) {
        // Skill i shares pair byte i / 2 with its neighbour: even i takes the high half, odd i the
        // low. Skill 5, for example, reads the low half of pair byte firstPair + 2 and its own
        // progress byte firstProgress + 5.
        const SkillPair pair = DecodeSkillPair(Byte(state, fields.firstPair + int(i / 2)));
        skills[i].level = i % 2 == 0 ? pair.high : pair.low;
        skills[i].progress = Byte(state, fields.firstProgress + int(i));
    }
}

// The Boy's magic points, spirits and magic skills are never read and keep their defaults.
PartyCharacter ReadCharacter(const StateBuffer &state, Character who)
{
    const TCharacterFields &fields = FieldsOf(who);
    const int index = static_cast<int>(IndexOf(who));
    PartyCharacter character;
    character.present = IsCharacterPresent(state, index);
    character.name = GetFieldText(state, NameField(index));
    character.levelIndex = Byte(state, fields.level);
    character.experience = GetFieldValue(state, fields.experience);
    character.hitPoints = static_cast<int>(GetFieldValue(state, fields.hitPoints));
    character.maxHitPoints = static_cast<int>(GetFieldValue(state, fields.maxHitPoints));
    if (HasMagic(who)) {
        character.magicPoints = Byte(state, fields.magicPoints);
        character.maxMagicPoints = Byte(state, fields.maxMagicPoints);
        // Spirit s is judged from byte firstSpiritByte + s, from field 104 on for the Girl and
        // from 142 on for the Sprite.
        for (int s = 0; s < SpiritCount; ++s)
            character.knowsSpirit[std::size_t(s)] = KnowsSpiritMagic(Byte(state, fields.firstSpiritByte + s), who);
    }
    // The whole 16-bit word, kept bits included; for the Girl (index 1) it lies at 0xE190 + 0x200
    // = 0xE390.
    character.status = ReadWordAt(state, StatusWordAddress(index));
    ReadSkills(state, FieldsOfSkills(who, SkillKind::Weapon), character.weaponSkills);
    ReadSkills(state, FieldsOfSkills(who, SkillKind::Magic), character.magicSkills);
    return character;
}

// Example: counts Candy 2, Chocolate 0, Royal Jam 5 give slot 0 two of item 0 and slot 1 five of
// item 2, and slots 2 to 11 are emptied. ItemKinds and ItemRingSlots are both 12, so the first
// loop cannot run past the ring.
void WriteItems(const PartyModel &party, StateBuffer &state)
{
    // Rebuilt in item order from the first slot on, without gaps; the rest are empty.
    int slot = 0;
    for (int item = 0; item < ItemKinds; ++item) {
        // Only the low eight bits of a count are stored.
        const int count = party.itemCounts[std::size_t(item)] % 256;
        if (count != 0)
            PutField(state, static_cast<std::uint32_t>(count), static_cast<std::uint8_t>(item),
                     FirstItemRingField + slot++);
    }
    // A count of 0 stores an empty slot.
    for (; slot < ItemRingSlots; ++slot)
        PutField(state, 0, static_cast<std::uint8_t>(slot), FirstItemRingField + slot);
}

// Pieces marked EmptySlot are skipped, so gaps close: slots holding A, empty, B are written as A,
// B, then nine empties. A group holds ArmorSlotsPerGroup pieces, so written never passes the
// group's last field.
void WriteArmor(const PartyModel &party, StateBuffer &state)
{
    // Each group packed to the front in slot order, each piece with its wearer; the rest empty.
    for (const ArmorGroup g : ArmorGroups) {
        const int first = FirstFieldOf(g);
        int written = 0;
        for (const ArmorPiece &piece : party.group(g)) {
            if (piece.number == EmptySlot)
                continue;
            PutField(state, piece.number, static_cast<std::uint8_t>(WearerLetter(piece.wearer)), first + written++);
        }
        for (; written < ArmorSlotsPerGroup; ++written)
            PutField(state, EmptySlot, EmptySlot, first + written);
    }
}

void WriteWeapon(const PartyModel &party, StateBuffer &state, int w)
{
    const PartyWeapon &weapon = party.weapons[std::size_t(w)];
    // An owned weapon's level is held to 1..9 before it is stored, so a level of 12 is written as
    // 9; a weapon not owned writes EmptySlot in its place.
    const auto level = weapon.owned ? static_cast<std::uint8_t>(std::clamp(weapon.level, 1, HighestLevelIndex + 1))
                                    : EmptySlot;
    PutField(state, level, static_cast<std::uint8_t>(weapon.holder), FirstWeaponRingField + w);
}

// Writes current points only; the maxima are the game's own and are never written.
void WritePoints(const PartyCharacter &character, Character who, StateBuffer &state)
{
    const TCharacterFields &fields = FieldsOf(who);
    PutField(state, static_cast<std::uint32_t>(character.hitPoints), 0, fields.hitPoints);
    if (HasMagic(who))
        PutField(state, static_cast<std::uint32_t>(character.magicPoints), 0, fields.magicPoints);
}

void WriteStatus(const PartyCharacter &character, Character who, StateBuffer &state)
{
    // The bits no ailment stands for stay as stored.
    const std::int32_t address = StatusWordAddress(static_cast<int>(IndexOf(who)));
    // Example: stored 0x0809 and an edited status of 0x0041 give kept 0x0809 and 0x0041 & ~0x080B
    // = 0x0040, so 0x0849 is written.
    const std::uint16_t kept = ReadWordAt(state, address) & KeptStatusBits;
    WriteWordAt(state, address, static_cast<std::uint16_t>(kept | (character.status & ~KeptStatusBits)));
}

void WriteSkills(const PartyCharacter &character, Character who, SkillKind kind, StateBuffer &state)
{
    const SkillFields fields = FieldsOfSkills(who, kind);
    if (fields.firstPair == 0)
        return;
    const std::array<Skill, 8> &skills = character.skills(kind);
    for (std::size_t i = 0; i < skills.size(); ++i) {
        PutField(state, skills[i].progress, 0, fields.firstProgress + int(i));
        // The shared pair byte is written once per two skills, at the odd one, even skill's level
        // first: i = 3 writes field firstPair + 1 from skills 2 and 3, mirroring ReadSkills.
        if (i % 2 == 1)
            PutField(state, skills[i - 1].level, skills[i].level, fields.firstPair + int(i / 2));
    }
}

}  // namespace

int PartyCharacter::shownLevel() const
{
    return std::min(int(levelIndex) + 1, HighestLevel);
}

long long PartyCharacter::experienceToNextLevel(std::uint32_t shownExperience) const
{
    // Indexed by the shown level, 1..99, so a level 99 character reads entry 99, the cap; the long
    // long keeps the difference signed.
    return ExpTable[static_cast<std::size_t>(shownLevel())] - static_cast<long long>(shownExperience);
}

PartyModel PartyModel::Read(const StateBuffer &state)
{
    PartyModel party;
    party.gold = GetFieldValue(state, GoldField);
    // Slot by slot, so that an item held in two slots counts as the later one.
    for (int slot = 0; slot < ItemRingSlots; ++slot) {
        // One byte holds both the item number and its count; numbers 12..14 are not kept.
        const ItemSlot held = DecodeItemSlot(Byte(state, FirstItemRingField + slot));
        if (held.item < ItemKinds)
            party.itemCounts[held.item] = held.count;
    }
    for (const ArmorGroup g : ArmorGroups) {
        for (int k = 0; k < ArmorSlotsPerGroup; ++k) {
            const ArmorSlot slot = DecodeArmorSlot(Byte(state, FirstFieldOf(g) + k));
            const std::uint8_t wearer = slot.number == EmptySlot ? 0 : slot.wearer;
            party.group(g)[std::size_t(k)] = {slot.number, wearer};
        }
    }
    for (int w = 0; w < WeaponCount; ++w) {
        const WeaponSlot slot = DecodeWeaponSlot(Byte(state, FirstWeaponRingField + w));
        PartyWeapon &weapon = party.weapons[std::size_t(w)];
        weapon.owned = slot.levelIndex != EmptySlot;
        // A level index the game never writes counts as the highest level.
        weapon.level = weapon.owned ? std::min<int>(slot.levelIndex, HighestLevelIndex) + 1 : 1;
        weapon.holder = weapon.owned ? slot.wearer : 0;
        // Read for every weapon, owned or not; repairWeaponLevels relies on them.
        weapon.forgeCounterA = Byte(state, FirstForgeCounterAField + w);
        weapon.forgeCounterB = Byte(state, FirstForgeCounterBField + w);
    }
    for (const Character who : Characters)
        party.character(who) = ReadCharacter(state, who);
    return party;
}

void PartyModel::writePart(StateBuffer &state, PartOfState part) const
{
    // part.index names a character only for the per-character parts; a weapon's runs to 7.
    const auto who = static_cast<Character>(part.index);
    // A lambda rather than a reference taken here, because for a Weapon part index runs up to 7
    // and character(who) would index past the three characters; it is called only in the
    // per-character cases.
    const auto one = [&]() -> const PartyCharacter & { return character(who); };
    switch (part.part) {
    case StatePart::Name:
        PutField(state, one().name, 0, NameField(part.index));
        return;
    case StatePart::Items:
        WriteItems(*this, state);
        return;
    case StatePart::Armor:
        WriteArmor(*this, state);
        return;
    case StatePart::Weapon:
        WriteWeapon(*this, state, part.index);
        return;
    case StatePart::Gold:
        PutField(state, gold, 0, GoldField);
        return;
    case StatePart::Experience:
        // Someone not in the party keeps the experience stored for them.
        if (one().present)
            PutField(state, one().experience, 0, FieldsOf(who).experience);
        return;
    case StatePart::Points:
        WritePoints(one(), who, state);
        return;
    case StatePart::Status:
        WriteStatus(one(), who, state);
        return;
    case StatePart::Level:
        PutField(state, one().levelIndex, 0, FieldsOf(who).level);
        return;
    case StatePart::WeaponSkills:
        WriteSkills(one(), who, SkillKind::Weapon, state);
        return;
    case StatePart::MagicSkills:
        WriteSkills(one(), who, SkillKind::Magic, state);
        return;
    }
}

const std::vector<PartOfState> &PartyModel::PagesParts()
{
    // Built once, on the first call: three names, the items, the armour, eight weapons, the gold,
    // then experience, points and status for each character in turn, 23 parts in all; parts
    // without an index keep index 0.
    static const std::vector<PartOfState> parts = [] {
        std::vector<PartOfState> list;
        for (int c = 0; c < CharacterCount; ++c)
            list.push_back({StatePart::Name, c});
        list.push_back({StatePart::Items});
        list.push_back({StatePart::Armor});
        for (int w = 0; w < WeaponCount; ++w)
            list.push_back({StatePart::Weapon, w});
        list.push_back({StatePart::Gold});
        for (const StatePart part : {StatePart::Experience, StatePart::Points, StatePart::Status}) {
            for (int c = 0; c < CharacterCount; ++c)
                list.push_back({part, c});
        }
        return list;
    }();
    return parts;
}

void PartyModel::repairWeaponLevels()
{
    for (PartyWeapon &weapon : weapons) {
        if (!weapon.owned)
            continue;
        // The smaller counter decides: counters 3 and 5 give level 4; counters 9 and 12 give 9,
        // past HighestLevelIndex, so the weapon is dropped with level 1 and no holder.
        const int forged = std::min(weapon.forgeCounterA, weapon.forgeCounterB);
        if (forged <= HighestLevelIndex) {
            weapon.level = forged + 1;
        } else {
            weapon.owned = false;
            weapon.level = 1;
            weapon.holder = 0;
        }
    }
}

bool PartyModel::hasAnyWeapon() const
{
    return std::any_of(weapons.begin(), weapons.end(), [](const PartyWeapon &weapon) { return weapon.owned; });
}

bool PartyModel::hasMagicSkills(Character who) const
{
    const auto &known = character(who).knowsSpirit;
    return HasMagic(who) && std::any_of(known.begin(), known.end(), [](bool knows) { return knows; });
}

std::optional<Character> PartyModel::nameThatLosesItsOwner(const StateBuffer &state) const
{
    for (const Character who : Characters) {
        const PartyCharacter &one = character(who);
        if (one.present && !NameKeepsCharacter(state, who, one.name))
            return who;
    }
    return std::nullopt;
}

bool NameKeepsCharacter(const StateBuffer &state, Character who, const QString &name)
{
    const int index = static_cast<int>(IndexOf(who));
    // The name goes into a copy of the whole buffer, so the caller's state is never touched;
    // IsCharacterPresent then judges the copy.
    StateBuffer stored = state;
    PutField(stored, name, 0, NameField(index));
    return IsCharacterPresent(stored, index);
}
