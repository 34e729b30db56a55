// The game's constant tables: every field row, names and experience, weapon names by level and
// the wearer letters.

#include "game/GameDefs.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <functional>

namespace {

// One expected row of the field layout: a work-RAM address, the kind as a plain int so it can sit
// in a test column, and the width the field is given. Width is not the byte count: the names have
// width 6 yet sit 12 bytes apart (CC00, CC0C, CC18).
struct ExpectedField {
    int address;
    int kind;  // TFieldKind's value
    int width;
};

// Every field's work-RAM address, kind and width, in field order, as the game lays them out.
constexpr std::array<ExpectedField, 165> ExpectedFields{{
    // 1-3: the Boy's, the Girl's and the Sprite's names
    {0xCC00, 4, 6}, {0xCC0C, 4, 6}, {0xCC18, 4, 6},
    // 4-14: head gear
    {0xCC24, 6, 1}, {0xCC25, 6, 1}, {0xCC26, 6, 1}, {0xCC27, 6, 1}, {0xCC28, 6, 1}, {0xCC29, 6, 1},
    {0xCC2A, 6, 1}, {0xCC2B, 6, 1}, {0xCC2C, 6, 1}, {0xCC2D, 6, 1}, {0xCC2E, 6, 1},
    // 15-25: body armour
    {0xCC30, 6, 1}, {0xCC31, 6, 1}, {0xCC32, 6, 1}, {0xCC33, 6, 1}, {0xCC34, 6, 1}, {0xCC35, 6, 1},
    {0xCC36, 6, 1}, {0xCC37, 6, 1}, {0xCC38, 6, 1}, {0xCC39, 6, 1}, {0xCC3A, 6, 1},
    // 26-36: wrist armour
    {0xCC3C, 6, 1}, {0xCC3D, 6, 1}, {0xCC3E, 6, 1}, {0xCC3F, 6, 1}, {0xCC40, 6, 1}, {0xCC41, 6, 1},
    {0xCC42, 6, 1}, {0xCC43, 6, 1}, {0xCC44, 6, 1}, {0xCC45, 6, 1}, {0xCC46, 6, 1},
    // 37-48: ring slots
    {0xCC48, 5, 1}, {0xCC49, 5, 1}, {0xCC4A, 5, 1}, {0xCC4B, 5, 1}, {0xCC4C, 5, 1}, {0xCC4D, 5, 1},
    {0xCC4E, 5, 1}, {0xCC4F, 5, 1}, {0xCC50, 5, 1}, {0xCC51, 5, 1}, {0xCC52, 5, 1}, {0xCC53, 5, 1},
    // 49-56: weapons, claw to javelin
    {0xCC54, 7, 1}, {0xCC55, 7, 1}, {0xCC56, 7, 1}, {0xCC57, 7, 1}, {0xCC58, 7, 1}, {0xCC59, 7, 1},
    {0xCC5A, 7, 1}, {0xCC5B, 7, 1},
    // 57: gold
    {0xCC6A, 2, 7},
    // 58-73: forge counters
    {0xCFB0, 0, 1}, {0xCFB1, 0, 1}, {0xCFB2, 0, 1}, {0xCFB3, 0, 1}, {0xCFB4, 0, 1}, {0xCFB5, 0, 1},
    {0xCFB6, 0, 1}, {0xCFB7, 0, 1}, {0xCFB8, 0, 1}, {0xCFB9, 0, 1}, {0xCFBA, 0, 1}, {0xCFBB, 0, 1},
    {0xCFBC, 0, 1}, {0xCFBD, 0, 1}, {0xCFBE, 0, 1}, {0xCFBF, 0, 1},
    // 74-89: the Boy: level, hit points and their maximum, experience, skill pairs, their progress
    {0xE181, 0, 2}, {0xE182, 1, 3}, {0xE184, 1, 3}, {0xE18D, 2, 7}, {0xE1C0, 9, 1}, {0xE1C1, 9, 1},
    {0xE1C2, 9, 1}, {0xE1C3, 9, 1}, {0xE1D0, 10, 1}, {0xE1D1, 10, 1}, {0xE1D2, 10, 1}, {0xE1D3, 10, 1},
    {0xE1D4, 10, 1}, {0xE1D5, 10, 1}, {0xE1D6, 10, 1}, {0xE1D7, 10, 1},
    // 90-127: the Girl: level, hit and magic points with their maximums, experience, skill pairs,
    // spirits, their progress
    {0xE381, 0, 2}, {0xE382, 1, 3}, {0xE384, 1, 3}, {0xE386, 0, 2}, {0xE387, 0, 2}, {0xE38D, 2, 7},
    {0xE3C0, 9, 1}, {0xE3C1, 9, 1}, {0xE3C2, 9, 1}, {0xE3C3, 9, 1}, {0xE3C4, 9, 1}, {0xE3C5, 9, 1},
    {0xE3C6, 9, 1}, {0xE3C7, 9, 1}, {0xE3C8, 8, 1}, {0xE3C9, 8, 1}, {0xE3CA, 8, 1}, {0xE3CB, 8, 1},
    {0xE3CC, 8, 1}, {0xE3CD, 8, 1}, {0xE3CE, 8, 1}, {0xE3CF, 8, 1}, {0xE3D0, 10, 1}, {0xE3D1, 10, 1},
    {0xE3D2, 10, 1}, {0xE3D3, 10, 1}, {0xE3D4, 10, 1}, {0xE3D5, 10, 1}, {0xE3D6, 10, 1}, {0xE3D7, 10, 1},
    {0xE3D8, 10, 1}, {0xE3D9, 10, 1}, {0xE3DA, 10, 1}, {0xE3DB, 10, 1}, {0xE3DC, 10, 1}, {0xE3DD, 10, 1},
    {0xE3DE, 10, 1}, {0xE3DF, 10, 1},
    // 128-165: the Sprite, laid out as the Girl
    {0xE581, 0, 2}, {0xE582, 1, 3}, {0xE584, 1, 3}, {0xE586, 0, 2}, {0xE587, 0, 2}, {0xE58D, 2, 7},
    {0xE5C0, 9, 1}, {0xE5C1, 9, 1}, {0xE5C2, 9, 1}, {0xE5C3, 9, 1}, {0xE5C4, 9, 1}, {0xE5C5, 9, 1},
    {0xE5C6, 9, 1}, {0xE5C7, 9, 1}, {0xE5C8, 8, 1}, {0xE5C9, 8, 1}, {0xE5CA, 8, 1}, {0xE5CB, 8, 1},
    {0xE5CC, 8, 1}, {0xE5CD, 8, 1}, {0xE5CE, 8, 1}, {0xE5CF, 8, 1}, {0xE5D0, 10, 1}, {0xE5D1, 10, 1},
    {0xE5D2, 10, 1}, {0xE5D3, 10, 1}, {0xE5D4, 10, 1}, {0xE5D5, 10, 1}, {0xE5D6, 10, 1}, {0xE5D7, 10, 1},
    {0xE5D8, 10, 1}, {0xE5D9, 10, 1}, {0xE5DA, 10, 1}, {0xE5DB, 10, 1}, {0xE5DC, 10, 1}, {0xE5DD, 10, 1},
    {0xE5DE, 10, 1}, {0xE5DF, 10, 1},
}};

// The number of work-RAM bytes a field of this kind takes up, whatever its width. Any kind not
// listed counts as one byte, so a new multi-byte kind needs its own case here or the overlap check
// will undercount it.
int StoredBytes(TFieldKind kind)
{
    switch (kind) {
    case fkWord: return 2;
    case fk24Bit: return 3;
    case fkName: return 12;
    default: return 1;
    }
}

}  // namespace

// Each slot is run as a test function. Each slot ending in _data supplies the rows for the slot of
// the same name without the suffix.
class TestGameDefs : public QObject {
    Q_OBJECT

private slots:
    void fieldRows_data();
    void fieldRows();
    void fieldsNeverOverlap();
    void names_data();
    void names();
    void nameLengths();
    void experience();
    void statusList();
    void weaponNamesByLevel();
    void wearerLetters();
};

// Builds one row per field from ExpectedFields. The count check comes first so that a FieldCount
// larger than the table fails here instead of reading past the array.
void TestGameDefs::fieldRows_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("width");

    QCOMPARE(FieldCount, int(ExpectedFields.size()));
    // Fields are numbered from 1, as in the table's comments, so the array index is field - 1.
    for (int field = 1; field <= FieldCount; ++field) {
        const ExpectedField &expected = ExpectedFields[static_cast<std::size_t>(field - 1)];
        // Naming each row by its field number makes a failure point at the field that broke.
        QTest::addRow("field %d", field) << field << expected.address << expected.kind << expected.width;
    }
}

void TestGameDefs::fieldRows()
{
    QFETCH(int, field);
    QFETCH(int, address);
    QFETCH(int, kind);
    QFETCH(int, width);

    // Indexing with the row's field number checks FieldDefs entry by entry against the expected
    // table.
    const TFieldDef &def = FieldDefs[static_cast<std::size_t>(field - 1)];
    QCOMPARE(def.address, address);
    QCOMPARE(int(def.kind), kind);
    QCOMPARE(def.width, width);
}

// Each field's bytes are its own, in field order, and the gap after the gold stays untouched.
void TestGameDefs::fieldsNeverOverlap()
{
    // Holds the first address after the previous field's bytes. Starting at 0 puts no limit on the
    // first field.
    std::int32_t nextFree = 0;
    for (int field = 1; field <= FieldCount; ++field) {
        const TFieldDef &def = FieldDefs[static_cast<std::size_t>(field - 1)];
        // Using >= lets fields touch but not overlap. It also makes the addresses rise in field
        // order, so a reordered FieldDefs fails here even if nothing overlaps.
        QVERIFY2(def.address >= nextFree, qPrintable(QString("field %1").arg(field)));
        // The step uses StoredBytes, not width. A name at CC00 ends at CC00 + 12 = CC0C, exactly
        // where the next name starts.
        nextFree = def.address + StoredBytes(def.kind);
        // Gold sits at CC6A and must take three bytes, giving CC6A + 3 = CC6D.
        if (field == 57)
            QCOMPARE(nextFree, 0xCC6D);
    }
    // The last field, E5DF, is one byte wide, so the layout ends exactly at E5E0.
    QCOMPARE(nextFree, 0xE5E0);
}

void TestGameDefs::names_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // WeaponNames is laid out level by level, eight weapons to a level, so its index is levelIndex
    // * 8 + weapon. The claw is weapon 0, so "claw level 7" is 6 * 8 + 0 = 48, and the javelin,
    // weapon 7, at level 9 is 8 * 8 + 7 = 71.
    QTest::newRow("weapon 0") << ToQString(WeaponNames[0]) << "Spike Knuckle";
    QTest::newRow("sword level 2") << ToQString(WeaponNames[9]) << "Broad Sword";
    QTest::newRow("claw level 7") << ToQString(WeaponNames[48]) << "Griffin claws";
    QTest::newRow("javelin level 9") << ToQString(WeaponNames[8 * 8 + 7]) << "Valkyrian";
    // The first two head gear entries are bracketed placeholders rather than gear names.
    QTest::newRow("head gear 0") << ToQString(HeadGearNames[0]) << "<nothing>";
    QTest::newRow("head gear 1") << ToQString(HeadGearNames[1]) << "<Bare Head>";
    QTest::newRow("head gear 21") << ToQString(HeadGearNames[21]) << "Faerie Crown";
    QTest::newRow("body armour 20") << ToQString(BodyArmorNames[20]) << "Faerie Cloak";
    QTest::newRow("wrist armour 1") << ToQString(WristArmorNames[1]) << "Faerie's Ring";
    QTest::newRow("wrist armour 20") << ToQString(WristArmorNames[20]) << "Wristband";
    QTest::newRow("spirit 2") << ToQString(SpiritNames[2]) << "Salamando";
    QTest::newRow("spirit 7") << ToQString(SpiritNames[7]) << "Lumina";
}

void TestGameDefs::names()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestGameDefs::nameLengths()
{
    // Finds the longest entry of any name table through a string_view comparison, so it works for
    // every table below.
    const auto longest = [](const auto &table) {
        return std::max_element(table.begin(), table.end(),
                                [](std::string_view a, std::string_view b) { return a.size() < b.size(); })
            ->size();
    };
    QVERIFY(longest(HeadGearNames) <= 15);
    QVERIFY(longest(BodyArmorNames) <= 15);
    QVERIFY(longest(WristArmorNames) <= 15);
    QVERIFY(longest(WeaponNames) <= 15);
    // Spirit names are held to a tighter bound than the gear and weapon names.
    QVERIFY(longest(SpiritNames) <= 10);
}

void TestGameDefs::experience()
{
    QCOMPARE(ExpTable[0], 0);
    QCOMPARE(ExpTable[1], 16);
    QCOMPARE(ExpTable[2], 47);
    QCOMPARE(ExpTable[50], 822433);
    QCOMPARE(ExpTable[98], 9999682);
    QCOMPARE(ExpTable[99], 9999999);
    // adjacent_find with greater_equal stops at the first pair where an entry is not below the
    // next one. Reaching end means the table rises strictly, with no repeated values.
    QVERIFY(std::adjacent_find(ExpTable.begin(), ExpTable.end(), std::greater_equal<>()) == ExpTable.end());
}

void TestGameDefs::statusList()
{
    // StatusNames and StatusMasks are parallel: the same index pairs an ailment with its bit, from
    // bit 2 (0x0004) up to bit 15 (0x8000).
    QCOMPARE(ToQString(StatusNames[0]), QString("Tangled"));
    QCOMPARE(StatusMasks[0], 0x0004);
    QCOMPARE(ToQString(StatusNames[5]), QString("Spaced out"));
    QCOMPARE(StatusMasks[5], 0x0100);
    QCOMPARE(ToQString(StatusNames[8]), QString("Moogled"));
    QCOMPARE(StatusMasks[8], 0x1000);
    QCOMPARE(ToQString(StatusNames[11]), QString("Ghost"));
    QCOMPARE(StatusMasks[11], 0x8000);
}

void TestGameDefs::weaponNamesByLevel()
{
    // WeaponName(weapon, levelIndex) follows the same levelIndex * 8 + weapon layout: (1, 1) gives
    // 9, and (7, HighestLevelIndex) gives 71, so HighestLevelIndex is 8.
    QCOMPARE(WeaponName(0, 0), WeaponNames[0]);
    QCOMPARE(WeaponName(1, 1), WeaponNames[9]);
    QCOMPARE(WeaponName(7, HighestLevelIndex), WeaponNames[71]);
    // An index the game never writes names the highest level's weapon, never another's.
    QCOMPARE(WeaponName(7, HighestLevelIndex + 6), WeaponNames[71]);
    // Level index 15 for weapon 2 lands on 8 * 8 + 2 = 66, the highest level's row, not an index
    // past the table.
    QCOMPARE(WeaponName(2, 15), WeaponNames[66]);
}

void TestGameDefs::wearerLetters()
{
    // Only wearers 1 to 3 have letters. Zero, values above 3 and negative values all give '\0'.
    QCOMPARE(WearerLetter(1), 'B');
    QCOMPARE(WearerLetter(2), 'G');
    QCOMPARE(WearerLetter(3), 'S');
    for (const int nobody : {0, 4, 255, -1})
        QCOMPARE(WearerLetter(nobody), '\0');
    // WearerOfLetter reverses WearerLetter for the three wearers. Any other character, including
    // lowercase and '\0', gives 0, so '\0' never maps back to a wearer.
    for (int wearer = 1; wearer <= 3; ++wearer)
        QCOMPARE(WearerOfLetter(WearerLetter(wearer)), wearer);
    for (const char other : {' ', 'b', 'X', '\0'})
        QCOMPARE(WearerOfLetter(other), 0);
}

// Runs the slots under a QCoreApplication. Including the .moc file is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestGameDefs)
#include "tst_gamedefs.moc"
