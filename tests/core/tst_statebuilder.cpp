// The save-state builder that other tests rely on: reproducible bytes, a valid default
// party, a demo state that is consistent the way the game keeps it.

#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "tools/StateBuilder.h"

#include <QSet>
#include <QTest>

#include <stdexcept>

namespace {

// Narrows GetFieldNumber's result to int, so the values compare directly with the int literals the
// checks below use.
int Number(const StateBuffer &state, int field)
{
    return static_cast<int>(GetFieldNumber(state, field));
}

}  // namespace

class TestStateBuilder : public QObject {
    Q_OBJECT

private slots:
    void randomBytesAreReproducible();
    void onlyGameValuesDifferFromTheRandomBytes();
    void defaultParty();
    void demoIsConsistent();
    void demoCharacters_data();
    void demoCharacters();
    void refusesWhatCannotBeStored();
};

void TestStateBuilder::randomBytesAreReproducible()
{
    // Uses randomBytes' default length, which must be CompleteStateSize; the same seed must give
    // equal bytes, and the neighbouring seed 43 different ones.
    const StateBuffer a = StateBuilder::randomBytes(42);
    QCOMPARE(a.length(), CompleteStateSize);
    QVERIFY(a.bytes == StateBuilder::randomBytes(42).bytes);
    QVERIFY(a.bytes != StateBuilder::randomBytes(43).bytes);
    // Low bytes of the first outputs of mt19937 seeded with 42: 1608637542, 3421126067, 4083286876.
    const StateBuffer first = StateBuilder::randomBytes(42, 3);
    QCOMPARE(first.bytes, (std::vector<std::uint8_t>{0x66, 0xB3, 0x5C}));
}

// The builder writes only the fields, the party flags and the status words, so a test can
// tell every other byte from a byte the program wrote.
void TestStateBuilder::onlyGameValuesDifferFromTheRandomBytes()
{
    // The demo is compared byte by byte with the bytes of seed 1993, so this test relies on demo()
    // starting from exactly those bytes and writing over them.
    const StateBuffer random = StateBuilder::randomBytes(1993);
    const StateBuffer demo = StateBuilder::demo();
    QCOMPARE(demo.length(), random.length());

    std::vector<bool> gameByte(static_cast<std::size_t>(demo.length()), false);
    // Field addresses are work-RAM addresses, so WramFileOffset turns each into the file offset
    // the comparison loop indexes.
    const auto mark = [&gameByte](std::int32_t address, int count) {
        for (int k = 0; k < count; ++k)
            gameByte[static_cast<std::size_t>(WramFileOffset + address + k)] = true;
    };
    for (const TFieldDef &def : FieldDefs)
        mark(def.address, def.kind == fkName ? 12 : def.kind == fk24Bit ? 3 : def.kind == fkWord ? 2 : 1);
    for (int c = 0; c < CharacterCount; ++c) {
        mark(PartyFlagAddress(c), 1);
        mark(StatusWordAddress(c), 2);
    }
    int changed = 0;
    for (std::size_t i = 0; i < demo.bytes.size(); ++i) {
        // A written byte may happen to equal the random byte it replaced, so only one direction is
        // checked: every byte that differs must be a marked byte.
        if (demo.bytes[i] != random.bytes[i]) {
            QVERIFY2(gameByte[i], qPrintable(QString("file offset %1").arg(i)));
            ++changed;
        }
    }
    // Keeps a demo that writes next to nothing from passing the loop above.
    QVERIFY(changed > 100);
}

void TestStateBuilder::defaultParty()
{
    // With no setters called, only the first character is present, fields 4 to 48 hold 255 (the
    // value demoIsConsistent skips as an empty slot), gold in field 57 is 0, and every status word
    // is 0.
    const StateBuffer state = StateBuilder(3).buffer();
    QVERIFY(IsCharacterPresent(state, 0));
    QVERIFY(!IsCharacterPresent(state, 1));
    QVERIFY(!IsCharacterPresent(state, 2));
    QCOMPARE(GetFieldText(state, 1), QString("RANDI"));
    QVERIFY(!HasAnyWeapon(state));
    // HasMagicSkills takes the character number plus one, as in demoCharacters, so 2 here is the
    // second character.
    QVERIFY(!HasMagicSkills(state, 2));
    QCOMPARE(Number(state, 57), 0);
    for (int field = 4; field <= 48; ++field)
        QCOMPARE(Number(state, field), 255);
    for (int c = 0; c < CharacterCount; ++c)
        QCOMPARE(ReadWordAt(state, StatusWordAddress(c)), 0);

    // Setters return the builder so calls chain; setName takes the 0-based character 2, whose name
    // GetFieldText reads as field 3.
    const StateBuffer joined = StateBuilder(3).setName(2, "POPOI").setAbsent(0).buffer();
    QVERIFY(!IsCharacterPresent(joined, 0));
    QVERIFY(IsCharacterPresent(joined, 2));
    QCOMPARE(GetFieldText(joined, 3), QString("POPOI"));
}

void TestStateBuilder::demoIsConsistent()
{
    const StateBuffer demo = StateBuilder::demo();

    // Every owned weapon's level is the smaller of its forge counters, and nobody holds two.
    QSet<int> holders;
    int owned = 0;
    for (int w = 0; w < WeaponCount; ++w) {
        // Weapon w's slot is field 49 + w, and its two forge counters are fields 58 + w and 66 +
        // w; a level index of 255 marks a weapon not owned.
        const WeaponSlot slot = DecodeWeaponSlot(GetFieldText(demo, 49 + w));
        if (slot.levelIndex == 255)
            continue;
        ++owned;
        QCOMPARE(int(slot.levelIndex), std::min(Number(demo, 58 + w), Number(demo, 66 + w)));
        // A wearer of 0 means the weapon lies unworn; any other wearer may hold only one weapon.
        if (slot.wearer != 0) {
            QVERIFY(!holders.contains(slot.wearer));
            holders.insert(slot.wearer);
        }
    }
    QCOMPARE(owned, 7);
    QCOMPARE(holders.size(), 3);

    // Every armour number has a name in its group; each character wears one piece of each.
    const int bases[] = {HeadGearBase, BodyArmorBase, WristArmorBase};
    // Head gear allows 21 numbers from its base, body and wrist armour 20 each.
    const int lastNumbers[] = {HeadGearBase + 20, BodyArmorBase + 19, WristArmorBase + 19};
    for (int group = 0; group < 3; ++group) {
        QSet<int> wearers;
        for (int slot = 0; slot < 11; ++slot) {
            // Each group has 11 slot fields: head gear in fields 4 to 14, body armour in 15 to 25,
            // wrist armour in 26 to 36.
            const ArmorSlot armor = DecodeArmorSlot(GetFieldText(demo, 4 + 11 * group + slot));
            if (armor.number == 255)
                continue;
            QVERIFY(armor.number >= bases[group] && armor.number <= lastNumbers[group]);
            if (armor.wearer != 0) {
                QVERIFY(!wearers.contains(armor.wearer));
                wearers.insert(armor.wearer);
            }
        }
        QCOMPARE(wearers.size(), 3);
    }

    // Items in the ring have controls (0 to 11) and appear once each.
    QSet<int> items;
    for (int field = 37; field <= 48; ++field) {
        const ItemSlot slot = DecodeItemSlot(GetFieldText(demo, field));
        // A count of 0 marks an empty ring slot, whose item number is left unchecked.
        if (slot.count == 0)
            continue;
        QVERIFY(slot.item <= 11);
        QVERIFY(!items.contains(slot.item));
        items.insert(slot.item);
    }
    QCOMPARE(items.size(), 10);
    QCOMPARE(Number(demo, 57), 123456);
}

void TestStateBuilder::demoCharacters_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("levelField");
    QTest::addColumn<int>("hpField");
    QTest::addColumn<int>("mpField");  // 0: none
    QTest::addColumn<int>("expField");
    QTest::addColumn<bool>("magic");

    QTest::newRow("Boy") << 0 << "RANDI" << 74 << 75 << 0 << 77 << false;
    QTest::newRow("Girl") << 1 << "PRIMM" << 90 << 91 << 93 << 95 << true;
    QTest::newRow("Sprite") << 2 << "POPOI" << 128 << 129 << 131 << 133 << true;
}

void TestStateBuilder::demoCharacters()
{
    QFETCH(int, character);
    QFETCH(QString, name);
    QFETCH(int, levelField);
    QFETCH(int, hpField);
    QFETCH(int, mpField);
    QFETCH(int, expField);
    QFETCH(bool, magic);

    const StateBuffer demo = StateBuilder::demo();
    QVERIFY(IsCharacterPresent(demo, character));
    QCOMPARE(GetFieldText(demo, character + 1), name);

    // Level fields store the level minus one, so a stored 9 is level 10.
    const int level = Number(demo, levelField) + 1;
    const int experience = Number(demo, expField);
    QVERIFY(level > 1 && level < 99);
    // Level L needs ExpTable[L - 1] <= experience < ExpTable[L]; for level 10 that is ExpTable[9]
    // up to, but not including, ExpTable[10]. The bounds on level keep both indices between 1 and
    // 98.
    QVERIFY(experience >= ExpTable[static_cast<std::size_t>(level - 1)]);
    QVERIFY(experience < ExpTable[static_cast<std::size_t>(level)]);

    // The field after each current value holds its maximum, so the current value must lie between
    // 1 and that maximum.
    QVERIFY(Number(demo, hpField) > 0 && Number(demo, hpField) <= Number(demo, hpField + 1));
    if (mpField != 0)
        QVERIFY(Number(demo, mpField) > 0 && Number(demo, mpField) <= Number(demo, mpField + 1));
    QCOMPARE(HasMagicSkills(demo, character + 1), magic);
}

void TestStateBuilder::refusesWhatCannotBeStored()
{
    StateBuilder builder;
    // Field numbers start at 1, so field 0 has no storage; field 1 holds the first character's
    // name, not a number.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, builder.setField(0, 1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, builder.setField(1, 1));
    // Character 0 has no magic-point field, as its mpField of 0 in demoCharacters_data shows.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, builder.setMagicPoints(0, 1, 1));
    // Characters are numbered from 0, and 3 is past the last of them.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, builder.setName(3, "ABC"));
    // Weapon slots are fields 49 + w and the counters 58 + w and 66 + w lie eight fields apart, so
    // weapon 8 has no slot.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, builder.setWeapon(8, 1, 0));
}

QTEST_GUILESS_MAIN(TestStateBuilder)
#include "tst_statebuilder.moc"
