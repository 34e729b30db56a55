#pragma once
// Reading the game's fields as display text and writing them in the game's encodings.

#include "game/GameDefs.h"
#include "state/ZSTproc.h"

#include <QString>

#include <cstdint>
#include <vector>

// Decimal text of a numeric field, the decoded name of a name field, "<Err>" for a
// field number outside 1..FieldCount.
QString GetFieldText(const StateBuffer &buffer, int field);
// The number a numeric or packed field stores, as it stands (0..255, 0..65535 or 0..16777215);
// 0 for a name field or a field number outside 1..FieldCount.
std::uint32_t GetFieldValue(const StateBuffer &buffer, int field);
// The field's text as a whole number, 0 when it is not one.
std::int64_t GetFieldNumber(const StateBuffer &buffer, int field);

// Stores value (and extra, for the packed kinds) in the field's encoding. Byte kinds
// take the low 8 bits of value, 16-bit fields the low 16 bits, 24-bit fields the low 24.
// False when the field number is out of range, the bytes lie outside the buffer, or the
// field is a name field.
bool PutField(StateBuffer &buffer, std::uint32_t value, std::uint8_t extra, int field);
// Stores a name; false unless the field is a name field.
bool PutField(StateBuffer &buffer, const QString &name, std::uint8_t extra, int field);

struct ItemSlot {
    std::uint8_t item = 0;
    std::uint8_t count = 0;
};
struct ArmorSlot {
    std::uint8_t number = 255;
    std::uint8_t wearer = 255;
};
struct WeaponSlot {
    std::uint8_t levelIndex = 255;  // the weapon's level minus one; 255 when not owned
    std::uint8_t wearer = 255;
};
struct SkillPair {
    std::uint8_t high = 0;
    std::uint8_t low = 0;
};

// The decoders take the text GetFieldText gives (its low eight bits, or the decoder's default
// when it is no number) or the stored byte itself.
ItemSlot DecodeItemSlot(const QString &text);
ItemSlot DecodeItemSlot(std::uint8_t byte);
std::uint8_t EncodeItemSlot(std::uint8_t count, std::uint8_t item);
ArmorSlot DecodeArmorSlot(const QString &text);
ArmorSlot DecodeArmorSlot(std::uint8_t byte);
// letter is a character code: 'B', 'G' or 'S' give a wearer, anything else nobody.
std::uint8_t EncodeArmorSlot(std::uint8_t number, std::uint8_t letter);
WeaponSlot DecodeWeaponSlot(const QString &text);
WeaponSlot DecodeWeaponSlot(std::uint8_t byte);
// level counts from 1 (1..9, higher counts as 9); 255 stores a weapon not owned.
std::uint8_t EncodeWeaponSlot(std::uint8_t level, std::uint8_t wearer);
SkillPair DecodeSkillPair(const QString &text);
SkillPair DecodeSkillPair(std::uint8_t byte);
std::uint8_t EncodeSkillPair(std::uint8_t high, std::uint8_t low);
std::uint8_t DecodeSkillPercent(const QString &text);
// character: 1 Boy, 2 Girl, 3 Sprite.
std::uint8_t DecodeSpiritMagic(const QString &text, int character);
// Whether the character knows the magic of a spirit byte; the Boy never does.
bool KnowsSpiritMagic(std::uint8_t byte, Character who);

QString DecodeName(const StateBuffer &buffer, std::int32_t address);
void EncodeName(const QString &text, StateBuffer &buffer, std::int32_t address);
bool IsNameChar(std::uint8_t byte);
// The characters a name can store: the capital letters A to Z.
bool IsNameLetter(QChar c);

// index: 0 Boy, 1 Girl, 2 Sprite.
bool IsCharacterPresent(const StateBuffer &buffer, int index);
// character: 2 Girl or 3 Sprite (anything else has none).
bool HasMagicSkills(const StateBuffer &buffer, int character);
bool HasAnyWeapon(const StateBuffer &buffer);

// A stretch of work RAM by offset and length.
struct WorkRamRange {
    std::int32_t offset = 0;
    std::int32_t length = 0;
    bool operator==(const WorkRamRange &) const = default;
};
// Every byte the party is read from and written into, the check that the game is in play
// included, as a few ranges in ascending order: what a running game needs read, not all of
// its work RAM.
const std::vector<WorkRamRange> &PartyWorkRamRanges();
