// The field codecs, names and the presence test, GetFieldText and PutField, and the
// text helpers they use.

#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "support/Support.h"
#include "tools/StateBuilder.h"

#include <QTest>

namespace {

// Each data row picks its codec by one of these values, stored as an int column, and decoders()
// switches on it to call the matching Decode function.
enum Decoder { ItemDecoder, ArmorDecoder, WeaponDecoder, PairDecoder, PercentDecoder, MagicDecoder };
// Chooses the Encode function in encoders() the same way; the spirit-magic and percent codecs are
// only decoded.
enum Encoder { ItemEncoder, ArmorEncoder, WeaponEncoder, PairEncoder };

// Copies exactly buffer.length() bytes, so a whole buffer can be compared with QCOMPARE and edited
// with replace().
QByteArray AsBytes(const StateBuffer &buffer)
{
    return QByteArray(reinterpret_cast<const char *>(buffer.bytes.data()), buffer.length());
}

// Each int is cast to char, so 155 keeps its bit pattern 0x9B whether char is signed or not; rows
// can then write stored bytes as plain numbers.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

// Fields are numbered from 1, so field n sits at index n-1. Nothing checks the range, so the tests
// call this only for rows with a real field; the refused rows carry empty bytes and skip it.
std::int32_t FieldAddress(int field)
{
    return FieldDefs[static_cast<std::size_t>(field - 1)].address;
}

// Addresses here come from FieldDefs and are not file offsets; putName shows that a field's file
// position is WramFileOffset plus its address.
void StoreBytes(StateBuffer &buffer, std::int32_t address, const QByteArray &bytes)
{
    for (int k = 0; k < bytes.size(); ++k)
        WriteByteAt(buffer, address + k, static_cast<std::uint8_t>(bytes[k]));
}

// Twelve 0xFF bytes: what PutField stores for an empty name, and a slot that reads as absent with
// an empty name.
const QByteArray NoName = QByteArray(12, '\xFF');

}  // namespace

class TestFieldAccess : public QObject {
    Q_OBJECT

private slots:
    void decoders_data();
    void decoders();
    void encoders_data();
    void encoders();
    void nameSlot_data();
    void nameSlot();
    void putName_data();
    void putName();
    void getFieldText_data();
    void getFieldText();
    void putField_data();
    void putField();
    void nothingOutsideTheBuffer_data();
    void nothingOutsideTheBuffer();
    void magicAndWeapons_data();
    void magicAndWeapons();
    void padding_data();
    void padding();
};

// Text is parsed as a signed 32-bit decimal and only its low byte is decoded; text that does not
// parse gives the decoder's default, which is 0 for items, pairs, percent and magic, and 255 for
// armour and weapons.
void TestFieldAccess::decoders_data()
{
    QTest::addColumn<int>("decoder");
    // Used only by the magic rows; 1, 2 and 3 are the characters the row names call Boy, Girl and
    // Sprite.
    QTest::addColumn<int>("character");  // for the spirit-magic decoder
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");  // -1 for decoders with one result

    // Item: number, count. Items 6 to 9 look at bit 5 only.
    QTest::newRow("item 0x25") << int(ItemDecoder) << 0 << "37" << 5 << 1;
    // 0x27 = 0b00100111: item 7 from the low four bits, count 1 from bit 5.
    QTest::newRow("item 0x27, key item") << int(ItemDecoder) << 0 << "39" << 7 << 1;
    // 0x47 sets bit 6 but not bit 5, so item 7 reads with count 0; EncodeItemSlot(2, 7) produces
    // this same byte.
    QTest::newRow("item 0x47, key item with bit 5 clear") << int(ItemDecoder) << 0 << "71" << 7 << 0;
    QTest::newRow("item 0xE9, key item with bit 5 set") << int(ItemDecoder) << 0 << "233" << 9 << 1;
    // Item 5 lies outside 6 to 9, so bits 5 to 7 all count: 0xF5 gives count 7.
    QTest::newRow("item 0xF5, count 7") << int(ItemDecoder) << 0 << "245" << 5 << 7;
    // Bit 4 belongs to neither part, so 0x10 is item 0 with count 0.
    QTest::newRow("item 0x10, bit 4 ignored") << int(ItemDecoder) << 0 << "16" << 0 << 0;
    // By the bit rule 255 would be item 15 with count 7, but it decodes with count 0: the empty
    // slot.
    QTest::newRow("item empty slot") << int(ItemDecoder) << 0 << "255" << 15 << 0;
    QTest::newRow("item -1 is 255") << int(ItemDecoder) << 0 << "-1" << 15 << 0;
    // 300 = 0x12C, and only the low byte 0x2C counts: item 12, and bit 5 is set, so count 1.
    QTest::newRow("item 300 is 0x2C") << int(ItemDecoder) << 0 << "300" << 12 << 1;
    QTest::newRow("item <Err>") << int(ItemDecoder) << 0 << "<Err>" << 0 << 0;
    QTest::newRow("item empty text") << int(ItemDecoder) << 0 << "" << 0 << 0;
    QTest::newRow("item lone minus") << int(ItemDecoder) << 0 << "-" << 0 << 0;
    QTest::newRow("item plus sign") << int(ItemDecoder) << 0 << "+37" << 0 << 0;
    QTest::newRow("item space") << int(ItemDecoder) << 0 << " 37" << 0 << 0;
    QTest::newRow("item 2147483647") << int(ItemDecoder) << 0 << "2147483647" << 15 << 0;
    // -2147483647 is 0x80000001 in two's complement, low byte 0x01: item 1, count 0.
    QTest::newRow("item -2147483647 is ...01") << int(ItemDecoder) << 0 << "-2147483647" << 1 << 0;
    // One past the int32 range fails to parse and gives the default rather than wrapping.
    QTest::newRow("item 2147483648 too big") << int(ItemDecoder) << 0 << "2147483648" << 0 << 0;
    QTest::newRow("item -2147483649 too small") << int(ItemDecoder) << 0 << "-2147483649" << 0 << 0;

    // Armour: number, wearer; default empty.
    QTest::newRow("armor 200") << int(ArmorDecoder) << 0 << "200" << 8 << 3;
    QTest::newRow("armor 133") << int(ArmorDecoder) << 0 << "133" << 5 << 2;
    QTest::newRow("armor 63") << int(ArmorDecoder) << 0 << "63" << 63 << 0;
    QTest::newRow("armor empty slot") << int(ArmorDecoder) << 0 << "255" << 255 << 255;
    QTest::newRow("armor <Err>") << int(ArmorDecoder) << 0 << "<Err>" << 255 << 255;
    // 511 = 0x1FF keeps only 0xFF, the empty slot.
    QTest::newRow("armor 511 is 255") << int(ArmorDecoder) << 0 << "511" << 255 << 255;

    // Weapon: level index, wearer; bits 4 and 5 ignored; default not found.
    QTest::newRow("weapon 71") << int(WeaponDecoder) << 0 << "71" << 7 << 1;
    // 0x38 sets bits 3 to 5; with bits 4 and 5 dropped it is index 8, wearer 0.
    QTest::newRow("weapon 0x38") << int(WeaponDecoder) << 0 << "56" << 8 << 0;
    QTest::newRow("weapon 0xCF") << int(WeaponDecoder) << 0 << "207" << 15 << 3;
    QTest::newRow("weapon not found") << int(WeaponDecoder) << 0 << "255" << 255 << 255;
    QTest::newRow("weapon <Err>") << int(WeaponDecoder) << 0 << "<Err>" << 255 << 255;
    // Byte 0 is a real slot (index 0, wearer 0), unlike 255, which means not found.
    QTest::newRow("weapon 0") << int(WeaponDecoder) << 0 << "0" << 0 << 0;

    // 171 = 0xAB: high nibble 10, low nibble 11.
    QTest::newRow("pair 171") << int(PairDecoder) << 0 << "171" << 10 << 11;
    QTest::newRow("pair 300 is 0x2C") << int(PairDecoder) << 0 << "300" << 2 << 12;
    QTest::newRow("pair <Err>") << int(PairDecoder) << 0 << "<Err>" << 0 << 0;

    QTest::newRow("percent 99") << int(PercentDecoder) << 0 << "99" << 99 << -1;
    // Percentages are capped at 99, so 150 reads as 99.
    QTest::newRow("percent 150") << int(PercentDecoder) << 0 << "150" << 99 << -1;
    QTest::newRow("percent 300 is 44") << int(PercentDecoder) << 0 << "300" << 44 << -1;
    // -1 has low byte 255, which is capped to 99.
    QTest::newRow("percent -1 is 255") << int(PercentDecoder) << 0 << "-1" << 99 << -1;
    QTest::newRow("percent leading zeros") << int(PercentDecoder) << 0 << "007" << 7 << -1;
    QTest::newRow("percent <Err>") << int(PercentDecoder) << 0 << "<Err>" << 0 << -1;

    // 63 = 0b111111; the Girl's magic is bits 3 to 5, 0x38 = 56.
    QTest::newRow("magic 63, Girl") << int(MagicDecoder) << 2 << "63" << 56 << -1;
    // The Sprite's magic is bits 0 to 2, 0x07 = 7.
    QTest::newRow("magic 63, Sprite") << int(MagicDecoder) << 3 << "63" << 7 << -1;
    // The Boy, and any character other than 2 or 3, read 0 whatever the byte.
    QTest::newRow("magic 63, Boy") << int(MagicDecoder) << 1 << "63" << 0 << -1;
    QTest::newRow("magic 63, character 4") << int(MagicDecoder) << 4 << "63" << 0 << -1;
    QTest::newRow("magic 0x38, Sprite") << int(MagicDecoder) << 3 << "56" << 0 << -1;
    // 0x1C8 keeps its low byte 0xC8, and 0xC8 & 0x38 = 0x08.
    QTest::newRow("magic 0x1C8, Girl") << int(MagicDecoder) << 2 << "456" << 8 << -1;
    QTest::newRow("magic <Err>, Girl") << int(MagicDecoder) << 2 << "<Err>" << 0 << -1;
}

// Both results start at -1, so a single-result decoder leaves the second at -1 to match its
// column, while two-part decoders fill both.
void TestFieldAccess::decoders()
{
    QFETCH(int, decoder);
    QFETCH(int, character);
    QFETCH(QString, text);
    QFETCH(int, first);
    QFETCH(int, second);

    int gotFirst = -1;
    int gotSecond = -1;
    switch (decoder) {
    case ItemDecoder: {
        const ItemSlot slot = DecodeItemSlot(text);
        gotFirst = slot.item;
        gotSecond = slot.count;
        break;
    }
    case ArmorDecoder: {
        const ArmorSlot slot = DecodeArmorSlot(text);
        gotFirst = slot.number;
        gotSecond = slot.wearer;
        break;
    }
    case WeaponDecoder: {
        const WeaponSlot slot = DecodeWeaponSlot(text);
        gotFirst = slot.levelIndex;
        gotSecond = slot.wearer;
        break;
    }
    case PairDecoder: {
        const SkillPair pair = DecodeSkillPair(text);
        gotFirst = pair.high;
        gotSecond = pair.low;
        break;
    }
    case PercentDecoder:
        gotFirst = DecodeSkillPercent(text);
        break;
    case MagicDecoder:
        gotFirst = DecodeSpiritMagic(text, character);
        break;
    }
    QCOMPARE(gotFirst, first);
    QCOMPARE(gotSecond, second);
}

void TestFieldAccess::encoders_data()
{
    QTest::addColumn<int>("encoder");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("byte");

    // Item: count, item number.
    QTest::newRow("item 2 x 7 reads back as count 0") << int(ItemEncoder) << 2 << 7 << 0x47;
    // A count of 0 gives the empty slot 255, whatever the item.
    QTest::newRow("item count 0 empties") << int(ItemEncoder) << 0 << 3 << 255;
    // Counts above 7 are capped: 7 << 5 = 0xE0, plus item 1, is 225.
    QTest::newRow("item count 9 is 7") << int(ItemEncoder) << 9 << 1 << 225;
    QTest::newRow("item 1 x 5") << int(ItemEncoder) << 1 << 5 << 0x25;
    QTest::newRow("item 7 x 15") << int(ItemEncoder) << 7 << 15 << 0xEF;

    // Armour: number, wearer letter.
    QTest::newRow("armor G") << int(ArmorEncoder) << 5 << int('G') << 133;
    QTest::newRow("armor B") << int(ArmorEncoder) << 5 << int('B') << 69;
    QTest::newRow("armor S") << int(ArmorEncoder) << 5 << int('S') << 197;
    // Only upper-case G, B and S set bits; any other code leaves the number as it is.
    QTest::newRow("armor lower-case g") << int(ArmorEncoder) << 5 << int('g') << 5;
    QTest::newRow("armor space") << int(ArmorEncoder) << 5 << int(' ') << 5;
    QTest::newRow("armor code 0") << int(ArmorEncoder) << 5 << 0 << 5;
    // A number above 63 comes back unchanged and takes no wearer bits.
    QTest::newRow("armor number above 63") << int(ArmorEncoder) << 70 << int('B') << 70;
    QTest::newRow("armor empty stays empty") << int(ArmorEncoder) << 255 << int('G') << 255;

    // Weapon: level from 1, wearer code.
    QTest::newRow("weapon level 1") << int(WeaponEncoder) << 1 << 0 << 0;
    // Level 12 is capped to 9, which is index 8, and wearer 2 adds 0x80: 0x88 = 136.
    QTest::newRow("weapon level 12 is 9") << int(WeaponEncoder) << 12 << 2 << 136;
    // Level 0 minus one wraps within the low four bits to 15.
    QTest::newRow("weapon level 0 wraps") << int(WeaponEncoder) << 0 << 0 << 15;
    QTest::newRow("weapon level 2, Boy") << int(WeaponEncoder) << 2 << 1 << 0x41;
    QTest::newRow("weapon level 9, Sprite") << int(WeaponEncoder) << 9 << 3 << 200;
    // A wearer code above 3 adds no bits, so level 5 gives index 4 alone.
    QTest::newRow("weapon wearer 7 is nobody") << int(WeaponEncoder) << 5 << 7 << 4;
    QTest::newRow("weapon not found") << int(WeaponEncoder) << 255 << 3 << 255;

    // Each part is taken modulo 16: 18 becomes 2, so (3, 18) is 0x32 = 50.
    QTest::newRow("pair low part modulo 16") << int(PairEncoder) << 3 << 18 << 50;
    QTest::newRow("pair high part modulo 16") << int(PairEncoder) << 17 << 2 << 0x12;
    QTest::newRow("pair highest") << int(PairEncoder) << 15 << 15 << 255;
}

void TestFieldAccess::encoders()
{
    QFETCH(int, encoder);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, byte);

    // Both inputs are cast to uint8_t, the type the encoders take; every value in the rows fits in
    // a byte.
    const auto a = static_cast<std::uint8_t>(first);
    const auto b = static_cast<std::uint8_t>(second);
    int got = -1;
    switch (encoder) {
    case ItemEncoder: got = EncodeItemSlot(a, b); break;
    case ArmorEncoder: got = EncodeArmorSlot(a, b); break;
    case WeaponEncoder: got = EncodeWeaponSlot(a, b); break;
    case PairEncoder: got = EncodeSkillPair(a, b); break;
    }
    QCOMPARE(got, byte);
}

// A name slot as stored, with the party flag: is the character present, and what name reads.
void TestFieldAccess::nameSlot_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<int>("partyFlag");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("name");

    // The six bytes after a name are 0xFF when it has fewer than six letters and 0 when it has
    // six; putName writes them the same way.
    const QByteArray short6 = QByteArray(6, '\xFF');
    const QByteArray full6 = QByteArray(6, '\0');
    QTest::newRow("five letters") << 0 << Bytes({155, 156, 157, 158, 159, 0}) + short6 << 1 << true << "ABCDE";
    QTest::newRow("six letters") << 1 << Bytes({155, 156, 157, 158, 159, 160}) + full6 << 1 << true << "ABCDEF";
    // The name walk skips the 255 in the second byte, so R, A and N are read.
    QTest::newRow("255 skipped") << 2 << Bytes({172, 255, 155, 168, 0, 0}) + short6 << 1 << true << "RAN";
    // The walk stops at the first 0 and only R is read, yet the slot still counts as present.
    QTest::newRow("walk stops at 0") << 0 << Bytes({172, 0, 155, 168, 158, 0}) + short6 << 1 << true << "R";
    // The stop at the 0 leaves ZZZ, and the letter after the gap is never read.
    QTest::newRow("Z and a sixth letter") << 1 << Bytes({180, 180, 180, 0, 0, 155}) + short6 << 1 << true << "ZZZ";
    // A trailer mixing 0 and 255 is accepted.
    QTest::newRow("mixed trailer") << 2 << Bytes({155, 156, 157, 0, 0, 0, 0, 255, 0, 255, 0, 255}) << 1 << true
                                   << "ABC";
    // From here on the slots are absent, and an absent character gets an empty name from both
    // GetFieldText and DecodeName.
    QTest::newRow("one letter") << 0 << Bytes({155, 0, 0, 0, 0, 0}) + short6 << 1 << false << "";
    // Three letters, but the third byte is 0; unlike the "255 skipped" row, which has a letter
    // there, this slot is absent.
    QTest::newRow("two letters and a sixth") << 0 << Bytes({155, 156, 0, 0, 0, 157}) + short6 << 1 << false << "";
    QTest::newRow("first byte no letter") << 1 << Bytes({0, 155, 156, 157, 158, 159}) + short6 << 1 << false << "";
    // Bytes 154 and 181 lie just outside 155 (A) to 180 (Z), and either one makes the slot absent.
    QTest::newRow("byte 154 is no letter") << 1 << Bytes({154, 155, 156, 0, 0, 0}) + short6 << 1 << false << "";
    QTest::newRow("byte 181 is no letter") << 1 << Bytes({155, 181, 156, 0, 0, 0}) + short6 << 1 << false << "";
    // A single trailer byte that is neither 0 nor 255 makes the slot absent.
    QTest::newRow("trailer byte 7") << 2 << Bytes({155, 156, 157, 0, 0, 0, 255, 255, 255, 255, 255, 7}) << 1
                                    << false << "";
    // A valid name alone is not enough: the party flag must be 1, and both 0 and 2 fail.
    QTest::newRow("party flag 0") << 0 << Bytes({155, 156, 157, 0, 0, 0}) + short6 << 0 << false << "";
    QTest::newRow("party flag 2") << 0 << Bytes({155, 156, 157, 0, 0, 0}) + short6 << 2 << false << "";
    QTest::newRow("empty name") << 1 << NoName << 1 << false << "";
}

void TestFieldAccess::nameSlot()
{
    QFETCH(int, character);
    QFETCH(QByteArray, slot);
    QFETCH(int, partyFlag);
    QFETCH(bool, present);
    QFETCH(QString, name);

    // All three characters are named and present before one slot and its flag are overwritten; a
    // character's name field is its number plus one.
    StateBuilder builder(11);
    builder.setName(0, "RANDI").setName(1, "PRIMM").setName(2, "POPOI");
    StateBuffer &state = builder.buffer();
    StoreBytes(state, FieldAddress(character + 1), slot);
    WriteByteAt(state, PartyFlagAddress(character), static_cast<std::uint8_t>(partyFlag));

    QCOMPARE(IsCharacterPresent(state, character), present);
    QCOMPARE(GetFieldText(state, character + 1), name);
    QCOMPARE(DecodeName(state, FieldAddress(character + 1)), name);
    // The other two must stay present, so an edit to one slot or flag spills into no other
    // character.
    for (int other = 0; other < CharacterCount; ++other) {
        if (other != character)
            QVERIFY(IsCharacterPresent(state, other));
    }
}

void TestFieldAccess::putName_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("slot");  // the twelve bytes stored; empty when refused

    const QByteArray short6 = QByteArray(6, '\xFF');
    QTest::newRow("five letters") << 1 << "ABCDE" << Bytes({155, 156, 157, 158, 159, 0}) + short6;
    // Exactly six letters leave no room for a 0 after them, and the trailer becomes six zeros.
    QTest::newRow("six letters") << 2 << "ABCDEF" << Bytes({155, 156, 157, 158, 159, 160}) + QByteArray(6, '\0');
    // A longer name is cut to six letters but keeps the 0xFF trailer of a short name, unlike an
    // exact six.
    QTest::newRow("longer name cut to six") << 3 << "ABCDEFGH" << Bytes({155, 156, 157, 158, 159, 160}) + short6;
    // Lower-case letters are not stored as letters: each becomes 0, so "ab" leaves six zeros.
    QTest::newRow("lower case") << 2 << "ab" << QByteArray(6, '\0') + short6;
    // Every character keeps its place: the space, the digit and Ä become 0, and Z is stored as
    // 180.
    QTest::newRow("space, digit, accent") << 1 << "A 1\u00C4Z" << Bytes({155, 0, 0, 0, 180, 0}) + short6;
    QTest::newRow("empty") << 3 << "" << NoName;
    // Field 57 is not a name field, and 0 and 166 lie outside the table, so PutField refuses all
    // three and writes nothing.
    QTest::newRow("not a name field") << 57 << "ABC" << QByteArray();
    QTest::newRow("field 0") << 0 << "ABC" << QByteArray();
    QTest::newRow("field 166") << 166 << "ABC" << QByteArray();
}

void TestFieldAccess::putName()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QByteArray, slot);

    // Random bytes make any stray write show. The expected file is the old one with only the
    // twelve slot bytes replaced, and a refusal must return false with every byte left as it was.
    StateBuffer state = StateBuilder::randomBytes(12);
    QByteArray expected = AsBytes(state);
    if (!slot.isEmpty())
        expected.replace(WramFileOffset + FieldAddress(field), slot.size(), slot);

    QCOMPARE(PutField(state, text, 0, field), !slot.isEmpty());
    QCOMPARE(AsBytes(state), expected);
}

void TestFieldAccess::getFieldText_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("stored");  // written at the field's address
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");

    // Numbers are stored little-endian: 0x3F, 0x42, 0x0F is 0x0F423F = 999999.
    QTest::newRow("gold 999999") << 57 << Bytes({0x3F, 0x42, 0x0F}) << "999999" << qint64(999999);
    // All 24 bits set give 16777215, with no cap applied.
    QTest::newRow("gold, all 24 bits") << 57 << Bytes({0xFF, 0xFF, 0xFF}) << "16777215" << qint64(16777215);
    QTest::newRow("hit points, 16 bits") << 75 << Bytes({0x34, 0x12}) << "4660" << qint64(4660);
    QTest::newRow("level byte") << 74 << Bytes({98}) << "98" << qint64(98);
    // A packed slot byte comes back raw, not decoded.
    QTest::newRow("packed byte as stored") << 49 << Bytes({0xFF}) << "255" << qint64(255);
    QTest::newRow("last field") << 165 << Bytes({42}) << "42" << qint64(42);
    // Only the first three name bytes are written, and a name field's number is 0.
    QTest::newRow("name") << 1 << Bytes({172, 155, 168}) << "RANDI" << qint64(0);
    // A field outside 1 to 165 reads as "<Err>" with number 0; its empty stored column skips
    // FieldAddress.
    QTest::newRow("field 0") << 0 << QByteArray() << "<Err>" << qint64(0);
    QTest::newRow("field 166") << 166 << QByteArray() << "<Err>" << qint64(0);
    QTest::newRow("field -1") << -1 << QByteArray() << "<Err>" << qint64(0);
}

void TestFieldAccess::getFieldText()
{
    QFETCH(int, field);
    QFETCH(QByteArray, stored);
    QFETCH(QString, text);
    QFETCH(qint64, number);

    StateBuilder builder(13);
    StateBuffer &state = builder.buffer();
    if (!stored.isEmpty())
        StoreBytes(state, FieldAddress(field), stored);

    QCOMPARE(GetFieldText(state, field), text);
    QCOMPARE(GetFieldNumber(state, field), number);
}

void TestFieldAccess::putField_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<uint>("value");
    // For packed fields this is the second part: item number, wearer letter, wearer code or low
    // nibble.
    QTest::addColumn<int>("extra");
    QTest::addColumn<QByteArray>("stored");  // bytes at the field's address; empty when refused

    // Only the low byte of 0x1FF is kept, with no cap.
    QTest::newRow("byte takes the low 8 bits") << 74 << 0x1FFu << 0 << Bytes({0xFF});
    QTest::newRow("word takes the low 16 bits") << 75 << 0x12345u << 0 << Bytes({0x45, 0x23});
    // A 24-bit field takes 0x345678 and leaves the fourth byte unwritten, so the expected file
    // changes only three bytes.
    QTest::newRow("24 bits leave the next byte") << 57 << 0x12345678u << 0 << Bytes({0x78, 0x56, 0x34});
    QTest::newRow("item slot") << 37 << 2u << 7 << Bytes({0x47});
    QTest::newRow("item slot emptied") << 48 << 0u << 3 << Bytes({0xFF});
    // 0x101 gives count 1 from its low byte, and with item 2 that is 0x20 | 2 = 0x22.
    QTest::newRow("item count from the low 8 bits") << 40 << 0x101u << 2 << Bytes({0x22});
    QTest::newRow("armor slot") << 4 << 5u << int('G') << Bytes({133});
    QTest::newRow("weapon slot") << 50 << 12u << 2 << Bytes({136});
    QTest::newRow("weapon not found") << 56 << 255u << 1 << Bytes({255});
    QTest::newRow("skill pair") << 78 << 3u << 18 << Bytes({50});
    // The spirit byte is stored as given, and extra is ignored.
    QTest::newRow("spirit byte ignores extra") << 104 << 0x38u << 7 << Bytes({0x38});
    // 150 is stored even though the percent decoder caps at 99.
    QTest::newRow("progress stored as given") << 165 << 150u << 9 << Bytes({150});
    // A name field takes text, not a number, so this PutField refuses it.
    QTest::newRow("name field takes no number") << 1 << 5u << 0 << QByteArray();
    QTest::newRow("field 0") << 0 << 5u << 0 << QByteArray();
    QTest::newRow("field 166") << 166 << 5u << 0 << QByteArray();
}

void TestFieldAccess::putField()
{
    QFETCH(int, field);
    QFETCH(uint, value);
    QFETCH(int, extra);
    QFETCH(QByteArray, stored);

    StateBuffer state = StateBuilder::randomBytes(14);
    QByteArray expected = AsBytes(state);
    if (!stored.isEmpty())
        expected.replace(WramFileOffset + FieldAddress(field), stored.size(), stored);

    QCOMPARE(PutField(state, value, static_cast<std::uint8_t>(extra), field), !stored.isEmpty());
    QCOMPARE(AsBytes(state), expected);
}

// Short files are read like any other: what lies beyond the end reads as 0 and is not written.
void TestFieldAccess::nothingOutsideTheBuffer_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("firstOutside");  // fields from this one on lie beyond the end

    QTest::newRow("empty") << 0 << 1;
    QTest::newRow("header only") << WramFileOffset << 1;
    // The buffer stops one byte short of the gold's last byte, so the gold field counts as outside
    // as a whole: a field partly past the end is neither read nor written.
    QTest::newRow("ends inside the gold") << WramFileOffset + 0xCC6C << 57;
    QTest::newRow("ends before the last field") << WramFileOffset + 0xE5DF << 165;
    // The buffer ends right after the last field, so the loop over outside fields runs for none.
    QTest::newRow("ends with the last field") << WramFileOffset + 0xE5E0 << 166;
}

void TestFieldAccess::nothingOutsideTheBuffer()
{
    QFETCH(int, length);
    QFETCH(int, firstOutside);

    StateBuffer state(length);
    // Every byte is 1, so a read of 0 can only come from beyond the end.
    std::fill(state.bytes.begin(), state.bytes.end(), std::uint8_t{1});
    const StateBuffer before = state;
    for (int field = firstOutside; field <= FieldCount; ++field) {
        const bool isName = FieldDefs[static_cast<std::size_t>(field - 1)].kind == fkName;
        QCOMPARE(GetFieldText(state, field), isName ? QString() : QString("0"));
        // Each field past the end must refuse the write; the comparison after the loop then proves
        // that no byte moved.
        QVERIFY(!PutField(state, 1u, 1, field));
    }
    QVERIFY(state.bytes == before.bytes);
    // Name fields are skipped because they take text; every other field within the buffer must
    // accept a write of 0.
    for (int field = 1; field < firstOutside && field <= FieldCount; ++field) {
        if (FieldDefs[static_cast<std::size_t>(field - 1)].kind != fkName)
            QVERIFY(PutField(state, 0u, 0, field));
    }
    // After these writes the presence and Girl's-magic checks must find nothing.
    for (int c = 0; c < CharacterCount; ++c)
        QVERIFY(!IsCharacterPresent(state, c));
    QVERIFY(!HasMagicSkills(state, 2));
}

void TestFieldAccess::magicAndWeapons_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("byte");
    QTest::addColumn<bool>("girlMagic");
    QTest::addColumn<bool>("spriteMagic");
    QTest::addColumn<bool>("anyWeapon");

    // With no byte written, the builder's state has no magic and no weapon.
    QTest::newRow("nothing") << 0 << 0 << false << false << false;
    // Fields 104 to 111 are the Girl's spirits, and only her bits 0x38 count; the 0x08 in the next
    // row is enough.
    QTest::newRow("Girl's first spirit, her bits") << 104 << 0x38 << true << false << false;
    QTest::newRow("Girl's last spirit, her bits") << 111 << 0x08 << true << false << false;
    // The Sprite's bits in her field count for nobody.
    QTest::newRow("Girl's spirit, Sprite's bits") << 104 << 0x07 << false << false << false;
    // Fields 142 to 149 are the Sprite's, and only bits 0x07 count there.
    QTest::newRow("Sprite's first spirit, his bits") << 142 << 0x07 << false << true << false;
    QTest::newRow("Sprite's last spirit, his bits") << 149 << 0x01 << false << true << false;
    QTest::newRow("Sprite's spirit, Girl's bits") << 142 << 0x38 << false << false << false;
    // Field 112, just after the Girl's spirits, counts for no one whatever its bits.
    QTest::newRow("progress after the spirits") << 112 << 0x3F << false << false << false;
    // A weapon byte of 0 (index 0, wearer 0) counts as a weapon held, unlike 255, which decodes as
    // not found.
    QTest::newRow("claw at level 1") << 49 << 0 << false << false << true;
    QTest::newRow("javelin held by the Sprite") << 56 << 0xC8 << false << false << true;
    // Field 58 holding 0 does not count as a weapon.
    QTest::newRow("forge counter is no weapon") << 58 << 0 << false << false << false;
}

void TestFieldAccess::magicAndWeapons()
{
    QFETCH(int, field);
    QFETCH(int, byte);
    QFETCH(bool, girlMagic);
    QFETCH(bool, spriteMagic);
    QFETCH(bool, anyWeapon);

    StateBuilder builder(15);
    StateBuffer &state = builder.buffer();
    // Field 0 means no write at all, since FieldAddress(0) would index before the table.
    if (field != 0)
        StoreBytes(state, FieldAddress(field), Bytes({byte}));

    QCOMPARE(HasMagicSkills(state, 2), girlMagic);
    QCOMPARE(HasMagicSkills(state, 3), spriteMagic);
    // The Boy has no magic in any row.
    QVERIFY(!HasMagicSkills(state, 1));
    QCOMPARE(HasAnyWeapon(state), anyWeapon);
}

void TestFieldAccess::padding_data()
{
    QTest::addColumn<bool>("zeros");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("padded");

    QTest::newRow("right, filled out") << false << "ab" << 4 << "ab  ";
    // Longer text comes back whole and is never cut.
    QTest::newRow("right, never shortened") << false << "abcde" << 4 << "abcde";
    QTest::newRow("right, empty text") << false << "" << 2 << "  ";
    // A length of zero or below returns the text unchanged.
    QTest::newRow("right, length 0") << false << "ab" << 0 << "ab";
    QTest::newRow("right, negative length") << false << "ab" << -3 << "ab";
    // Zeros go on the left: "7" padded to width 3 is "007".
    QTest::newRow("zeros, filled out") << true << "7" << 3 << "007";
    QTest::newRow("zeros, never shortened") << true << "1234" << 3 << "1234";
    QTest::newRow("zeros, exact length") << true << "12" << 2 << "12";
    QTest::newRow("zeros, negative length") << true << "5" << -1 << "5";
}

void TestFieldAccess::padding()
{
    QFETCH(bool, zeros);
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, padded);

    QCOMPARE(zeros ? PadLeftZeros(text, length) : PadRight(text, length), padded);
}

QTEST_GUILESS_MAIN(TestFieldAccess)
#include "tst_fieldaccess.moc"
