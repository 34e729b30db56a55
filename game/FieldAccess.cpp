/*
 * Reads and writes the party's fields in a state buffer by field number, where each number from 1
 * to FieldCount picks a row of FieldDefs giving a work-RAM address and a kind. GetFieldText,
 * GetFieldValue and PutField switch on that kind: plain numbers take 1, 2 or 3 bytes, packed slots
 * go through the Encode and Decode pairs, and names go through EncodeName and DecodeName. The
 * decoders that take text parse GetFieldText's output back to one byte, so display text and stored
 * bytes decode the same way. Names sit in twelve-byte slots, and PartyWorkRamRanges turns the same
 * table into merged address ranges.
 */
#include "game/FieldAccess.h"

#include "game/GameDefs.h"
#include "support/Support.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr int NameLetters = 6;
constexpr int NameSlotBytes = 12;
constexpr std::int32_t FirstNameAddress = 0xCC00;
// A stored byte minus this offset is the letter's code, so 'L' (76) is stored as 166.
constexpr int NameLetterOffset = 90;  // 'A' is stored as 155

// The text as a decimal integer within [lowest, highest]: an optional minus sign and
// digits, nothing else.
std::optional<std::int64_t> ParseDecimal(const QString &text, std::int64_t lowest, std::int64_t highest)
{
    // An empty text or a lone "-" has no digits and gives nullopt; a leading '+' or any space
    // fails the digit test below.
    const bool negative = text.startsWith(QLatin1Char('-'));
    const qsizetype firstDigit = negative ? 1 : 0;
    if (text.size() == firstDigit)
        return std::nullopt;
    // The negative side is bounded by -lowest. With lowest at the int32 minimum that is
    // 2147483648, which still fits in int64.
    const std::int64_t limit = negative ? -lowest : highest;
    std::int64_t magnitude = 0;
    for (qsizetype i = firstDigit; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        const int digit = ch - u'0';
        // Rejects before multiplying, so magnitude never passes limit. With limit 2147483647 and
        // magnitude 214748364, a digit of 7 passes, since 2147483640 / 10 is 214748364, but 8
        // fails.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    return negative ? -magnitude : magnitude;
}

// What every decoder starts from: the low eight bits of the text read as a 32-bit integer.
std::uint8_t DecodedByte(const QString &text, std::uint8_t fallback)
{
    const std::optional<std::int64_t> number = ParseDecimal(
        text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    // Negative and large values wrap: "-1" gives 255 and "300" gives 44. Text outside the int32
    // range, or text that is not a number, gives the fallback.
    return number ? static_cast<std::uint8_t>(*number & 0xFF) : fallback;
}

// Takes count bits starting at bit lowest: Bits(0xB5, 5, 3) shifts 10110101 down to 101 and gives
// 5.
std::uint8_t Bits(std::uint8_t byte, int lowest, int count)
{
    return static_cast<std::uint8_t>((byte >> lowest) & ((1u << count) - 1u));
}

// Wearer 1, 2 or 3 goes into the top two bits (0x40, 0x80, 0xC0); any other value leaves them
// clear.
std::uint8_t WearerBits(std::uint8_t wearer)
{
    return wearer >= 1 && wearer <= 3 ? static_cast<std::uint8_t>(wearer << 6) : 0;
}

// Field numbers count from 1, so field 1 is FieldDefs[0]. Any other number gives null, which every
// caller turns into its failure value.
const TFieldDef *FieldDef(int field)
{
    return field >= 1 && field <= FieldCount ? &FieldDefs[static_cast<std::size_t>(field - 1)] : nullptr;
}

// The bits of a spirit byte that are the character's (1 Boy, 2 Girl, 3 Sprite): the Girl's
// 3 to 5, the Sprite's 0 to 2; the Boy has none.
std::uint8_t SpiritBits(int character)
{
    switch (character) {
    case 2: return 0x38;
    case 3: return 0x07;
    default: return 0;
    }
}

// Slot 2 lies at 0xCC00 + 24 = 0xCC18, the address the field table gives the Sprite's name.
std::int32_t NameAddress(int index)
{
    return FirstNameAddress + NameSlotBytes * index;
}

}  // namespace

QString GetFieldText(const StateBuffer &buffer, int field)
{
    const TFieldDef *def = FieldDef(field);
    if (def == nullptr)
        return QStringLiteral("<Err>");
    if (def->kind == fkName)
        return DecodeName(buffer, def->address);
    return QString::number(GetFieldValue(buffer, field));
}

std::uint32_t GetFieldValue(const StateBuffer &buffer, int field)
{
    const TFieldDef *def = FieldDef(field);
    if (def == nullptr)
        return 0;
    switch (def->kind) {
    case fkByte:
    case fkItemSlot:
    case fkArmorSlot:
    case fkWeaponSlot:
    case fkSpiritMagic:
    case fkSkillPair:
    case fkSkillProgress:
        // Packed kinds come back as the raw byte; callers split it with the matching Decode
        // function.
        return ReadByteAt(buffer, def->address);
    case fkWord:
        return ReadWordAt(buffer, def->address);
    case fk24Bit:
        return Read24At(buffer, def->address);
    case fkName:
        return 0;
    }
    return 0;
}

std::int64_t GetFieldNumber(const StateBuffer &buffer, int field)
{
    constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();
    // Goes through the text, so a name field or an out-of-range field number ("<Err>") gives 0.
    return ParseDecimal(GetFieldText(buffer, field), -Largest, Largest).value_or(0);
}

bool PutField(StateBuffer &buffer, std::uint32_t value, std::uint8_t extra, int field)
{
    const TFieldDef *def = FieldDef(field);
    if (def == nullptr)
        return false;
    // Every byte kind, packed or not, stores only the low 8 bits of value, so 300 is written as
    // 44.
    const auto low8 = static_cast<std::uint8_t>(value & 0xFFu);
    switch (def->kind) {
    case fkByte:
    case fkSpiritMagic:
    case fkSkillProgress:
        return WriteByteAt(buffer, def->address, low8);
    case fkWord:
        return WriteWordAt(buffer, def->address, static_cast<std::uint16_t>(value & 0xFFFFu));
    case fk24Bit:
        return Write24At(buffer, def->address, value & 0xFFFFFFu);
    case fkItemSlot:
        // For the packed kinds, value is the first argument of the encoder and extra is the
        // second: count and item here, number and wearer letter for armour, level and wearer for
        // weapons, high and low nibble for skill pairs.
        return WriteByteAt(buffer, def->address, EncodeItemSlot(low8, extra));
    case fkArmorSlot:
        return WriteByteAt(buffer, def->address, EncodeArmorSlot(low8, extra));
    case fkWeaponSlot:
        return WriteByteAt(buffer, def->address, EncodeWeaponSlot(low8, extra));
    case fkSkillPair:
        return WriteByteAt(buffer, def->address, EncodeSkillPair(low8, extra));
    case fkName:
        return false;
    }
    return false;
}

bool PutField(StateBuffer &buffer, const QString &name, std::uint8_t /*extra*/, int field)
{
    const TFieldDef *def = FieldDef(field);
    if (def == nullptr || def->kind != fkName)
        return false;
    // Returns true for any name field, because EncodeName reports nothing back.
    EncodeName(name, buffer, def->address);
    return true;
}

ItemSlot DecodeItemSlot(const QString &text)
{
    return DecodeItemSlot(DecodedByte(text, 0));
}

ItemSlot DecodeItemSlot(std::uint8_t v)
{
    // An empty slot decodes as item 15 with count 0.
    if (v == EmptySlot)
        return {15, 0};
    const std::uint8_t item = Bits(v, 0, 4);
    // The four key items are owned or not; only bit 5 says which.
    const bool keyItem = item >= 6 && item <= 9;
    // Bit 4 is never read. Example: 0x63 is item 3 with count 3 from bits 5 to 7, and 0x66 is key
    // item 6 with count 1 from bit 5 alone.
    return {item, keyItem ? Bits(v, 5, 1) : Bits(v, 5, 3)};
}

std::uint8_t EncodeItemSlot(std::uint8_t count, std::uint8_t item)
{
    if (count == 0)
        return EmptySlot;
    // Counts above 7 are stored as 7, so count 9 with item 3 gives 7 * 32 + 3 = 227. A count of 0
    // gives EmptySlot whatever the item is.
    const unsigned stored = count > 7 ? 7u : count;
    return static_cast<std::uint8_t>((stored * 32u + item) & 0xFFu);
}

ArmorSlot DecodeArmorSlot(const QString &text)
{
    return DecodeArmorSlot(DecodedByte(text, EmptySlot));
}

ArmorSlot DecodeArmorSlot(std::uint8_t v)
{
    if (v == EmptySlot)
        return {EmptySlot, EmptySlot};
    return {Bits(v, 0, 6), Bits(v, 6, 2)};
}

std::uint8_t EncodeArmorSlot(std::uint8_t number, std::uint8_t letter)
{
    if (number == EmptySlot)
        return EmptySlot;
    // The letter is mapped to a wearer number first; WearerBits drops any number outside 1..3, and
    // the armour number keeps only 6 bits. For example, number 5 with wearer 2 gives 0x85.
    const auto wearer = static_cast<std::uint8_t>(WearerOfLetter(static_cast<char>(letter)));
    return static_cast<std::uint8_t>(Bits(number, 0, 6) | WearerBits(wearer));
}

WeaponSlot DecodeWeaponSlot(const QString &text)
{
    return DecodeWeaponSlot(DecodedByte(text, EmptySlot));
}

WeaponSlot DecodeWeaponSlot(std::uint8_t v)
{
    if (v == EmptySlot)
        return {EmptySlot, EmptySlot};
    return {Bits(v, 0, 4), Bits(v, 6, 2)};
}

std::uint8_t EncodeWeaponSlot(std::uint8_t level, std::uint8_t wearer)
{
    if (level == EmptySlot)
        return EmptySlot;
    // Level 12 is capped to 9 and stored as index 8; level 3 with wearer 1 gives 0x42.
    const unsigned capped = level > 9 ? 9u : level;
    // (level - 1) modulo 16, so a level of 0 wraps to index 15.
    const unsigned index = (capped + 15u) % 16u;
    return static_cast<std::uint8_t>(index | WearerBits(wearer));
}

SkillPair DecodeSkillPair(const QString &text)
{
    return DecodeSkillPair(DecodedByte(text, 0));
}

SkillPair DecodeSkillPair(std::uint8_t v)
{
    // The high nibble is the first member: 0x5A decodes as {5, 10}.
    return {Bits(v, 4, 4), Bits(v, 0, 4)};
}

std::uint8_t EncodeSkillPair(std::uint8_t high, std::uint8_t low)
{
    return static_cast<std::uint8_t>((high % 16u) * 16u + low % 16u);
}

std::uint8_t DecodeSkillPercent(const QString &text)
{
    const std::uint8_t v = DecodedByte(text, 0);
    // Out-of-range text is clamped to 99 as well, since "-1" decodes to 255.
    return v > 99 ? 99 : v;
}

std::uint8_t DecodeSpiritMagic(const QString &text, int character)
{
    return static_cast<std::uint8_t>(DecodedByte(text, 0) & SpiritBits(character));
}

bool KnowsSpiritMagic(std::uint8_t byte, Character who)
{
    // IndexOf's result plus one is taken as the 1-based character number that SpiritBits expects.
    return (byte & SpiritBits(static_cast<int>(IndexOf(who)) + 1)) != 0;
}

QString DecodeName(const StateBuffer &buffer, std::int32_t address)
{
    // The slot is found by dividing the address's distance from the first name by the slot size:
    // 0xCC0C gives slot 1.
    const std::int64_t index = (std::int64_t{address} - FirstNameAddress) / NameSlotBytes;
    if (index < 0 || index >= CharacterCount || !IsCharacterPresent(buffer, static_cast<int>(index)))
        return {};
    QString name;
    for (int k = 0; k < NameLetters; ++k) {
        const std::uint8_t byte = ReadByteAt(buffer, address + k);
        // A zero byte ends the name; a nonzero byte that is not a letter is skipped and reading
        // goes on.
        if (byte == 0)
            break;
        if (IsNameChar(byte))
            name += QChar(byte - NameLetterOffset);
    }
    return name;
}

void EncodeName(const QString &text, StateBuffer &buffer, std::int32_t address)
{
    // Every byte of a slot this high would lie beyond any buffer; also keeps address + k
    // from overflowing.
    if (address > std::numeric_limits<std::int32_t>::max() - NameSlotBytes)
        return;
    // An empty name fills all twelve bytes with EmptySlot.
    if (text.isEmpty()) {
        for (int k = 0; k < NameSlotBytes; ++k)
            WriteByteAt(buffer, address + k, EmptySlot);
        return;
    }
    const QString padded = PadRight(text, NameLetters);
    for (int k = 0; k < NameLetters; ++k) {
        const QChar ch = padded.at(k);
        const auto letter = static_cast<std::uint8_t>(ch.unicode() + NameLetterOffset);
        // Any character outside A to Z, padding included, is stored as 0, which is where
        // DecodeName stops reading.
        WriteByteAt(buffer, address + k, IsNameLetter(ch) ? letter : 0);
    }
    // A name of exactly six letters gets zero trailer bytes, and any other length gets EmptySlot.
    // IsCharacterPresent accepts both trailers.
    const std::uint8_t trailer = text.size() == NameLetters ? 0 : EmptySlot;
    for (int k = NameLetters; k < NameSlotBytes; ++k)
        WriteByteAt(buffer, address + k, trailer);
}

bool IsNameChar(std::uint8_t byte)
{
    // The letters 'A' to 'Z' are stored as the bytes 155 to 180.
    return byte >= 'A' + NameLetterOffset && byte <= 'Z' + NameLetterOffset;
}

bool IsNameLetter(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool IsCharacterPresent(const StateBuffer &buffer, int index)
{
    if (index < 0 || index >= CharacterCount)
        return false;
    const std::int32_t name = NameAddress(index);
    if (!IsNameChar(ReadByteAt(buffer, name)))
        return false;
    int letters = 0;
    // At least three of the first five bytes must be letters, so a slot holding a two-letter name
    // such as "AL" does not count as present.
    for (int k = 0; k < 5; ++k)
        letters += IsNameChar(ReadByteAt(buffer, name + k)) ? 1 : 0;
    if (letters < 3)
        return false;
    for (int k = NameLetters; k < NameSlotBytes; ++k) {
        const std::uint8_t byte = ReadByteAt(buffer, name + k);
        if (byte != 0 && byte != EmptySlot)
            return false;
    }
    // Only a party flag of exactly 1 counts as present.
    return ReadByteAt(buffer, PartyFlagAddress(index)) == 1;
}

bool HasMagicSkills(const StateBuffer &buffer, int character)
{
    if (character != 2 && character != 3)
        return false;
    // Each character's spirit fields run for SpiritCount from this field, and are decoded through
    // their text with the character's mask.
    const int firstSpiritField = CharacterFields[static_cast<std::size_t>(character - 1)].firstSpiritByte;
    for (int s = 0; s < SpiritCount; ++s) {
        if (DecodeSpiritMagic(GetFieldText(buffer, firstSpiritField + s), character) != 0)
            return true;
    }
    return false;
}

bool HasAnyWeapon(const StateBuffer &buffer)
{
    for (int w = 0; w < WeaponCount; ++w) {
        const auto byte = static_cast<std::uint8_t>(GetFieldValue(buffer, FirstWeaponRingField + w));
        // Through the byte path, every byte except EmptySlot decodes to a level index, so any such
        // byte counts as an owned weapon.
        if (DecodeWeaponSlot(byte).levelIndex != EmptySlot)
            return true;
    }
    return false;
}

const std::vector<WorkRamRange> &PartyWorkRamRanges()
{
    // Built once on first call from the field table and the per-character addresses; later calls
    // return the same vector.
    static const std::vector<WorkRamRange> ranges = [] {
        std::vector<WorkRamRange> bytes;
        for (const TFieldDef &def : FieldDefs) {
            // Length follows from the kind (12 for names, 2 for words, 3 for 24-bit numbers, 1
            // otherwise), not from the table's width.
            const int length = def.kind == fkName ? NameSlotBytes : def.kind == fkWord ? 2 : def.kind == fk24Bit ? 3 : 1;
            bytes.push_back({def.address, length});
        }
        for (int index = 0; index < CharacterCount; ++index) {
            bytes.push_back({PartyFlagAddress(index), 1});
            bytes.push_back({StatusWordAddress(index), 2});
        }
        std::sort(bytes.begin(), bytes.end(), [](const WorkRamRange &a, const WorkRamRange &b) { return a.offset < b.offset; });
        // Ranges this close are read as one: a command costs more than the bytes between.
        constexpr std::int32_t JoinedGap = 0x200;
        std::vector<WorkRamRange> joined;
        for (const WorkRamRange &range : bytes) {
            // Ranges must be sorted by offset for this merge. Example: the Boy's name {0xCC00, 12}
            // absorbs the head gear at 0xCC24, giving length 37. Forge counter A at 0xCFB0 lies
            // past 0xCC6A + 3 + 0x200 = 0xCE6D, so it starts a new range.
            if (!joined.empty() && range.offset <= joined.back().offset + joined.back().length + JoinedGap) {
                WorkRamRange &last = joined.back();
                last.length = std::max(last.length, range.offset + range.length - last.offset);
            } else {
                joined.push_back(range);
            }
        }
        return joined;
    }();
    return ranges;
}
