// The game's constant tables: field rows at the edges of each group, names and experience,
// weapon names by level and the wearer letters.

#include "game/GameDefs.h"

#include <QTest>

#include <algorithm>
#include <functional>

namespace {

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

void TestGameDefs::fieldRows_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("width");

    QTest::newRow("Boy's name") << 1 << 0xCC00 << int(fkName) << 6;
    QTest::newRow("Sprite's name") << 3 << 0xCC18 << int(fkName) << 6;
    QTest::newRow("first head gear") << 4 << 0xCC24 << int(fkArmorSlot) << 1;
    QTest::newRow("last head gear") << 14 << 0xCC2E << int(fkArmorSlot) << 1;
    QTest::newRow("first body armour") << 15 << 0xCC30 << int(fkArmorSlot) << 1;
    QTest::newRow("last wrist armour") << 36 << 0xCC46 << int(fkArmorSlot) << 1;
    QTest::newRow("first ring slot") << 37 << 0xCC48 << int(fkItemSlot) << 1;
    QTest::newRow("last ring slot") << 48 << 0xCC53 << int(fkItemSlot) << 1;
    QTest::newRow("claw") << 49 << 0xCC54 << int(fkWeaponSlot) << 1;
    QTest::newRow("javelin") << 56 << 0xCC5B << int(fkWeaponSlot) << 1;
    QTest::newRow("gold") << 57 << 0xCC6A << int(fk24Bit) << 7;
    QTest::newRow("first forge counter A") << 58 << 0xCFB0 << int(fkByte) << 1;
    QTest::newRow("first forge counter B") << 66 << 0xCFB8 << int(fkByte) << 1;
    QTest::newRow("last forge counter B") << 73 << 0xCFBF << int(fkByte) << 1;
    QTest::newRow("Boy's level") << 74 << 0xE181 << int(fkByte) << 2;
    QTest::newRow("Boy's hit points") << 75 << 0xE182 << int(fkWord) << 3;
    QTest::newRow("Boy's experience") << 77 << 0xE18D << int(fk24Bit) << 7;
    QTest::newRow("Boy's last skill pair") << 81 << 0xE1C3 << int(fkSkillPair) << 1;
    QTest::newRow("Boy's last progress") << 89 << 0xE1D7 << int(fkSkillProgress) << 1;
    QTest::newRow("Girl's maximum MP") << 94 << 0xE387 << int(fkByte) << 2;
    QTest::newRow("Girl's experience") << 95 << 0xE38D << int(fk24Bit) << 7;
    QTest::newRow("Girl's first magic pair") << 100 << 0xE3C4 << int(fkSkillPair) << 1;
    QTest::newRow("Girl's first spirit") << 104 << 0xE3C8 << int(fkSpiritMagic) << 1;
    QTest::newRow("Girl's last magic progress") << 127 << 0xE3DF << int(fkSkillProgress) << 1;
    QTest::newRow("Sprite's level") << 128 << 0xE581 << int(fkByte) << 2;
    QTest::newRow("Sprite's maximum hit points") << 130 << 0xE584 << int(fkWord) << 3;
    QTest::newRow("Sprite's first weapon pair") << 134 << 0xE5C0 << int(fkSkillPair) << 1;
    QTest::newRow("Sprite's last spirit") << 149 << 0xE5CF << int(fkSpiritMagic) << 1;
    QTest::newRow("Sprite's first weapon progress") << 150 << 0xE5D0 << int(fkSkillProgress) << 1;
    QTest::newRow("last field") << 165 << 0xE5DF << int(fkSkillProgress) << 1;
}

void TestGameDefs::fieldRows()
{
    QFETCH(int, field);
    QFETCH(int, address);
    QFETCH(int, kind);
    QFETCH(int, width);

    const TFieldDef &def = FieldDefs[static_cast<std::size_t>(field - 1)];
    QCOMPARE(def.address, address);
    QCOMPARE(int(def.kind), kind);
    QCOMPARE(def.width, width);
}

// Each field's bytes are its own, in field order, and the gap after the gold stays untouched.
void TestGameDefs::fieldsNeverOverlap()
{
    std::int32_t nextFree = 0;
    for (int field = 1; field <= FieldCount; ++field) {
        const TFieldDef &def = FieldDefs[static_cast<std::size_t>(field - 1)];
        QVERIFY2(def.address >= nextFree, qPrintable(QString("field %1").arg(field)));
        nextFree = def.address + StoredBytes(def.kind);
        if (field == 57)
            QCOMPARE(nextFree, 0xCC6D);
    }
    QCOMPARE(nextFree, 0xE5E0);
}

void TestGameDefs::names_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    QTest::newRow("weapon 0") << ToQString(WeaponNames[0]) << "Spike Knuckle";
    QTest::newRow("sword level 2") << ToQString(WeaponNames[9]) << "Broad Sword";
    QTest::newRow("claw level 7") << ToQString(WeaponNames[48]) << "Griffin claws";
    QTest::newRow("javelin level 9") << ToQString(WeaponNames[8 * 8 + 7]) << "Valkyrian";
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
    const auto longest = [](const auto &table) {
        return std::max_element(table.begin(), table.end(),
                                [](std::string_view a, std::string_view b) { return a.size() < b.size(); })
            ->size();
    };
    QVERIFY(longest(HeadGearNames) <= 15);
    QVERIFY(longest(BodyArmorNames) <= 15);
    QVERIFY(longest(WristArmorNames) <= 15);
    QVERIFY(longest(WeaponNames) <= 15);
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
    QVERIFY(std::adjacent_find(ExpTable.begin(), ExpTable.end(), std::greater_equal<>()) == ExpTable.end());
}

void TestGameDefs::statusList()
{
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
    QCOMPARE(WeaponName(0, 0), WeaponNames[0]);
    QCOMPARE(WeaponName(1, 1), WeaponNames[9]);
    QCOMPARE(WeaponName(7, HighestLevelIndex), WeaponNames[71]);
    // An index the game never writes names the highest level's weapon, never another's.
    QCOMPARE(WeaponName(7, HighestLevelIndex + 6), WeaponNames[71]);
    QCOMPARE(WeaponName(2, 15), WeaponNames[66]);
}

void TestGameDefs::wearerLetters()
{
    QCOMPARE(WearerLetter(1), 'B');
    QCOMPARE(WearerLetter(2), 'G');
    QCOMPARE(WearerLetter(3), 'S');
    for (const int nobody : {0, 4, 255, -1})
        QCOMPARE(WearerLetter(nobody), '\0');
    for (int wearer = 1; wearer <= 3; ++wearer)
        QCOMPARE(WearerOfLetter(WearerLetter(wearer)), wearer);
    for (const char other : {' ', 'b', 'X', '\0'})
        QCOMPARE(WearerOfLetter(other), 0);
}

QTEST_GUILESS_MAIN(TestGameDefs)
#include "tst_gamedefs.moc"
