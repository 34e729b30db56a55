#include "game/PartyModel.h"

#include "game/FieldAccess.h"

#include <algorithm>

namespace {

int Number(const StateBuffer &state, int field)
{
    return static_cast<int>(GetFieldNumber(state, field));
}

// The fields of one character's skills of one kind: four bytes of level pairs, then eight
// progress bytes; none for the Boy's magic.
struct SkillFields {
    int firstPair = 0;
    int firstProgress = 0;
};

SkillFields FieldsOf(int character, SkillKind kind)
{
    const TCharacterFields &fields = CharacterFields[static_cast<std::size_t>(character)];
    return kind == SkillKind::Weapon ? SkillFields{fields.firstWeaponSkillPair, fields.firstWeaponProgress}
                                     : SkillFields{fields.firstMagicSkillPair, fields.firstMagicProgress};
}

template <std::size_t N>
void ReadSkills(const StateBuffer &state, const SkillFields &fields, std::array<Skill, N> &skills)
{
    if (fields.firstPair == 0)
        return;
    for (std::size_t i = 0; i < N; ++i) {
        const SkillPair pair = DecodeSkillPair(GetFieldText(state, fields.firstPair + int(i / 2)));
        skills[i].level = i % 2 == 0 ? pair.high : pair.low;
        skills[i].progress = static_cast<std::uint8_t>(Number(state, fields.firstProgress + int(i)));
    }
}

PartyCharacter ReadCharacter(const StateBuffer &state, int c)
{
    const TCharacterFields &fields = CharacterFields[static_cast<std::size_t>(c)];
    PartyCharacter character;
    character.present = IsCharacterPresent(state, c);
    character.name = GetFieldText(state, NameField(c));
    character.levelIndex = static_cast<std::uint8_t>(Number(state, fields.level));
    character.experience = static_cast<std::uint32_t>(Number(state, fields.experience));
    character.hitPoints = Number(state, fields.hitPoints);
    character.maxHitPoints = Number(state, fields.maxHitPoints);
    if (fields.magicPoints != 0) {
        character.magicPoints = Number(state, fields.magicPoints);
        character.maxMagicPoints = Number(state, fields.maxMagicPoints);
    }
    character.status = ReadWordAt(state, StatusWordAddress(c));
    ReadSkills(state, FieldsOf(c, SkillKind::Weapon), character.weaponSkills);
    ReadSkills(state, FieldsOf(c, SkillKind::Magic), character.magicSkills);
    if (fields.firstSpiritByte != 0) {
        for (int s = 0; s < SpiritCount; ++s)
            character.knowsSpirit[std::size_t(s)] =
                DecodeSpiritMagic(GetFieldText(state, fields.firstSpiritByte + s), c + 1) != 0;
    }
    return character;
}

}  // namespace

int PartyCharacter::shownLevel() const
{
    return std::min(int(levelIndex) + 1, PartyLimits::Level);
}

long long PartyCharacter::experienceToNextLevel(std::uint32_t shownExperience) const
{
    return ExpTable[static_cast<std::size_t>(shownLevel())] - static_cast<long long>(shownExperience);
}

PartyModel PartyModel::Read(const StateBuffer &state)
{
    PartyModel party;
    party.gold = static_cast<std::uint32_t>(Number(state, GoldField));
    // Slot by slot, so that an item held in two slots counts as the later one.
    for (int slot = 0; slot < ItemRingSlots; ++slot) {
        const ItemSlot held = DecodeItemSlot(GetFieldText(state, FirstItemRingField + slot));
        if (held.item < ItemKinds)
            party.itemCounts[held.item] = held.count;
    }
    for (int g = 0; g < ArmorGroupCount; ++g) {
        const int first = FirstFieldOf(ArmorGroup(g));
        for (int k = 0; k < ArmorSlotsPerGroup; ++k) {
            const ArmorSlot slot = DecodeArmorSlot(GetFieldText(state, first + k));
            const std::uint8_t wearer = slot.number == EmptySlot ? 0 : slot.wearer;
            party.armor[std::size_t(g)][std::size_t(k)] = {slot.number, wearer};
        }
    }
    for (int w = 0; w < WeaponCount; ++w) {
        const WeaponSlot slot = DecodeWeaponSlot(GetFieldText(state, FirstWeaponRingField + w));
        PartyWeapon &weapon = party.weapons[std::size_t(w)];
        weapon.owned = slot.levelIndex != EmptySlot;
        // A level index the game never writes counts as the highest level.
        weapon.level = weapon.owned ? std::min<int>(slot.levelIndex, HighestLevelIndex) + 1 : 1;
        weapon.holder = weapon.owned ? slot.wearer : 0;
        weapon.forgeCounterA = static_cast<std::uint8_t>(Number(state, FirstForgeCounterAField + w));
        weapon.forgeCounterB = static_cast<std::uint8_t>(Number(state, FirstForgeCounterBField + w));
    }
    for (int c = 0; c < CharacterCount; ++c)
        party.characters[std::size_t(c)] = ReadCharacter(state, c);
    return party;
}

void PartyModel::write(StateBuffer &state) const
{
    for (int c = 0; c < CharacterCount; ++c)
        writeCharacter(state, c);
    writeItems(state);
    writeArmor(state);
    writeWeapons(state);
    writeGold(state);
}

void PartyModel::writeItems(StateBuffer &state) const
{
    // Rebuilt in item order from the first slot on, without gaps; the rest are empty.
    int slot = 0;
    for (int item = 0; item < ItemKinds; ++item) {
        const int count = itemCounts[std::size_t(item)] % 256;
        if (count != 0)
            PutField(state, static_cast<std::uint32_t>(count), static_cast<std::uint8_t>(item),
                     FirstItemRingField + slot++);
    }
    // A count of 0 stores an empty slot.
    for (; slot < ItemRingSlots; ++slot)
        PutField(state, 0, static_cast<std::uint8_t>(slot), FirstItemRingField + slot);
}

void PartyModel::writeArmor(StateBuffer &state) const
{
    for (int g = 0; g < ArmorGroupCount; ++g) {
        const int first = FirstFieldOf(ArmorGroup(g));
        int written = 0;
        for (const ArmorPiece &piece : armor[std::size_t(g)]) {
            if (piece.number == EmptySlot)
                continue;
            PutField(state, piece.number, static_cast<std::uint8_t>(WearerLetter(piece.wearer)), first + written++);
        }
        for (; written < ArmorSlotsPerGroup; ++written)
            PutField(state, EmptySlot, EmptySlot, first + written);
    }
}

void PartyModel::writeWeapons(StateBuffer &state) const
{
    for (int w = 0; w < WeaponCount; ++w)
        writeWeapon(state, w);
}

void PartyModel::writeWeapon(StateBuffer &state, int w) const
{
    const PartyWeapon &weapon = weapons[std::size_t(w)];
    const auto level = weapon.owned ? static_cast<std::uint8_t>(std::clamp(weapon.level, 1, HighestLevelIndex + 1))
                                    : EmptySlot;
    PutField(state, level, static_cast<std::uint8_t>(weapon.holder), FirstWeaponRingField + w);
}

void PartyModel::writeGold(StateBuffer &state) const
{
    PutField(state, gold, 0, GoldField);
}

void PartyModel::writeCharacter(StateBuffer &state, int c) const
{
    writeName(state, c);
    writeExperience(state, c);
    writePoints(state, c);
    writeStatus(state, c);
}

void PartyModel::writeName(StateBuffer &state, int c) const
{
    PutField(state, characters[std::size_t(c)].name, 0, NameField(c));
}

void PartyModel::writeExperience(StateBuffer &state, int c) const
{
    // Someone not in the party keeps the experience stored for them.
    const PartyCharacter &character = characters[std::size_t(c)];
    if (character.present)
        PutField(state, character.experience, 0, CharacterFields[std::size_t(c)].experience);
}

void PartyModel::writePoints(StateBuffer &state, int c) const
{
    const PartyCharacter &character = characters[std::size_t(c)];
    const TCharacterFields &fields = CharacterFields[std::size_t(c)];
    PutField(state, static_cast<std::uint32_t>(character.hitPoints), 0, fields.hitPoints);
    if (fields.magicPoints != 0)
        PutField(state, static_cast<std::uint32_t>(character.magicPoints), 0, fields.magicPoints);
}

void PartyModel::writeStatus(StateBuffer &state, int c) const
{
    // The bits no ailment stands for stay as stored.
    const std::uint16_t kept = ReadWordAt(state, StatusWordAddress(c)) & KeptStatusBits;
    WriteWordAt(state, StatusWordAddress(c),
                static_cast<std::uint16_t>(kept | (characters[std::size_t(c)].status & ~KeptStatusBits)));
}

void PartyModel::writeLevel(StateBuffer &state, int c) const
{
    PutField(state, characters[std::size_t(c)].levelIndex, 0, CharacterFields[std::size_t(c)].level);
}

void PartyModel::writeSkills(StateBuffer &state, int c, SkillKind kind) const
{
    const SkillFields fields = FieldsOf(c, kind);
    if (fields.firstPair == 0)
        return;
    const PartyCharacter &character = characters[std::size_t(c)];
    const auto &skills = kind == SkillKind::Weapon ? character.weaponSkills : character.magicSkills;
    for (std::size_t i = 0; i < skills.size(); ++i) {
        PutField(state, skills[i].progress, 0, fields.firstProgress + int(i));
        if (i % 2 == 1)
            PutField(state, skills[i - 1].level, skills[i].level, fields.firstPair + int(i / 2));
    }
}

void PartyModel::repairWeaponLevels()
{
    for (PartyWeapon &weapon : weapons) {
        if (!weapon.owned)
            continue;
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

void PartyModel::applyGoodies(const Goodies &goodies)
{
    for (int c = 0; c < CharacterCount; ++c) {
        PartyCharacter &character = characters[std::size_t(c)];
        if (goodies.hitPoints)
            character.hitPoints = std::min(character.maxHitPoints, PartyLimits::HitPoints);
        // The Boy has no magic points.
        if (goodies.magicPoints && c != 0)
            character.magicPoints = std::min(character.maxMagicPoints, PartyLimits::MagicPoints);
        if (goodies.status)
            character.status &= KeptStatusBits;
    }
}

bool PartyModel::hasAnyWeapon() const
{
    return std::any_of(weapons.begin(), weapons.end(), [](const PartyWeapon &weapon) { return weapon.owned; });
}

bool PartyModel::hasMagicSkills(int c) const
{
    if (c < 1 || c >= CharacterCount)
        return false;
    const auto &known = characters[std::size_t(c)].knowsSpirit;
    return std::any_of(known.begin(), known.end(), [](bool knows) { return knows; });
}

bool NameKeepsCharacter(const StateBuffer &state, int c, const QString &name)
{
    StateBuffer stored = state;
    PutField(stored, name, 0, NameField(c));
    return IsCharacterPresent(stored, c);
}
