// The party model between a save state and its editors: what a read and an unchanged write do
// to the game's bytes (all literal work-RAM bytes), that each part's writer touches that part
// alone, the rule a name must keep, and what Goodies' refill touches.

#include "game/PartyModel.h"
#include "game/PartyValues.h"
#include "tools/StateBuilder.h"

#include <QTest>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::pair<std::int32_t, std::uint8_t>>;  // work-RAM address, byte

StateBuffer With(const Bytes &bytes, std::uint32_t seed = 4)
{
    StateBuffer state = StateBuilder(seed).setName(1, "PRIMM").buffer();
    for (const auto &[address, byte] : bytes)
        WriteByteAt(state, address, byte);
    return state;
}

// Where the two states differ, as work-RAM addresses.
QList<std::int32_t> Differences(const StateBuffer &a, const StateBuffer &b)
{
    QList<std::int32_t> at;
    for (std::int32_t i = 0; i < a.length(); ++i)
        if (a.bytes[std::size_t(i)] != b.bytes[std::size_t(i)])
            at << i - WramFileOffset;
    return at;
}

// Every part the window saves, as it saves them.
void WritePages(const PartyModel &party, StateBuffer &state)
{
    for (const PartOfState part : PartyModel::PagesParts())
        party.writePart(state, part);
}

}  // namespace

class TestPartyModel : public QObject {
    Q_OBJECT

private slots:
    void unchangedWriteStoresTheGamesOwnForm_data();
    void unchangedWriteStoresTheGamesOwnForm();
    void eachPartWritesItsOwnBytes_data();
    void eachPartWritesItsOwnBytes();
    void namesMustKeepTheirCharacter_data();
    void namesMustKeepTheirCharacter();
    void refillTakesHealingItemsOnly();
};

void TestPartyModel::unchangedWriteStoresTheGamesOwnForm_data()
{
    QTest::addColumn<Bytes>("stored");
    QTest::addColumn<Bytes>("written");

    // The item ring at CC48: rebuilt in item order from its first slot.
    Bytes ring;
    for (int slot = 0; slot < 12; ++slot)
        ring.push_back({0xCC48 + slot, 255});
    Bytes twoItems = ring;
    twoItems[5].second = 0x60;  // Candy x3
    twoItems[0].second = 0x26;  // Magic Rope
    Bytes twoItemsWritten = ring;
    twoItemsWritten[0].second = 0x60;
    twoItemsWritten[1].second = 0x26;
    QTest::newRow("item ring in item order") << twoItems << twoItemsWritten;
    Bytes twice = ring;
    twice[2].second = 0x41;   // Chocolate x2
    twice[7].second = 0xA1;   // Chocolate x5: the later slot counts
    twice[9].second = 0x2C;   // item 12 has no place on the pages
    Bytes twiceWritten = ring;
    twiceWritten[0].second = 0xA1;
    QTest::newRow("an item twice, an item without a box") << twice << twiceWritten;

    // Head gear at CC24: the pieces packed to the front, each with its wearer.
    Bytes heads;
    for (int slot = 0; slot < 11; ++slot)
        heads.push_back({0xCC24 + slot, 255});
    Bytes twoHeads = heads;
    twoHeads[1].second = 0x03;
    twoHeads[4].second = 0x8E;  // worn by the Girl
    Bytes twoHeadsWritten = heads;
    twoHeadsWritten[0].second = 0x03;
    twoHeadsWritten[1].second = 0x8E;
    QTest::newRow("armour packed to the front") << twoHeads << twoHeadsWritten;

    // The weapon ring at CC54: bits 4 and 5 are no level's.
    QTest::newRow("weapon bytes") << Bytes{{0xCC54, 0x41}, {0xCC55, 0x38}, {0xCC56, 0xCF}, {0xCC57, 255}}
                                  << Bytes{{0xCC54, 0x41}, {0xCC55, 0x08}, {0xCC56, 0xC8}, {0xCC57, 255}};
    // The Boy's status word at E190: the ailments and the four bits no ailment stands for.
    QTest::newRow("status word") << Bytes{{0xE190, 0x15}, {0xE191, 0x08}} << Bytes{{0xE190, 0x15}, {0xE191, 0x08}};
    // The Sprite is not in the party: his name slot at CC18 is stored empty, his experience
    // at E58D stays as it was.
    QTest::newRow("absent character")
        << Bytes{{0xCC18, 0x01}, {0xE58D, 0x12}, {0xE58E, 0x34}, {0xE58F, 0x56}}
        << Bytes{{0xCC18, 255}, {0xCC19, 255}, {0xCC23, 255}, {0xE58D, 0x12}, {0xE58E, 0x34}, {0xE58F, 0x56}};
}

void TestPartyModel::unchangedWriteStoresTheGamesOwnForm()
{
    QFETCH(Bytes, stored);
    QFETCH(Bytes, written);
    StateBuffer state = With(stored);
    WritePages(PartyModel::Read(state), state);
    for (const auto &[address, byte] : written)
        QCOMPARE(ReadByteAt(state, address), byte);
    // A second pass changes nothing more.
    const StateBuffer once = state;
    WritePages(PartyModel::Read(state), state);
    QCOMPARE(Differences(once, state), QList<std::int32_t>{});
}

void TestPartyModel::eachPartWritesItsOwnBytes_data()
{
    QTest::addColumn<std::function<void(PartyModel &, StateBuffer &)>>("edit");
    QTest::addColumn<QList<std::int32_t>>("changed");

    using Edit = std::function<void(PartyModel &, StateBuffer &)>;
    QTest::newRow("gold") << Edit([](PartyModel &p, StateBuffer &s) {
        p.gold = 0x0A0B0C;
        p.writePart(s, {StatePart::Gold});
    }) << QList<std::int32_t>{0xCC6A, 0xCC6B, 0xCC6C};
    QTest::newRow("items") << Edit([](PartyModel &p, StateBuffer &s) {
        p.itemCounts[3] = 2;  // the Walnuts, fourth in the ring
        p.writePart(s, {StatePart::Items});
    }) << QList<std::int32_t>{0xCC4B};
    QTest::newRow("head gear emptied") << Edit([](PartyModel &p, StateBuffer &s) {
        p.group(ArmorGroup::HeadGear).fill(ArmorPiece{});
        p.writePart(s, {StatePart::Armor});
    }) << QList<std::int32_t>{0xCC24, 0xCC25, 0xCC26, 0xCC27};
    QTest::newRow("a weapon's level") << Edit([](PartyModel &p, StateBuffer &s) {
        p.weapons[2].level = 6;
        p.writePart(s, {StatePart::Weapon, 2});
    }) << QList<std::int32_t>{0xCC56};
    QTest::newRow("the Girl's hit points") << Edit([](PartyModel &p, StateBuffer &s) {
        p.character(Character::Girl).hitPoints = 0x0123;
        p.writePart(s, {StatePart::Points, 1});
    }) << QList<std::int32_t>{0xE382, 0xE383};
    QTest::newRow("the Sprite's experience") << Edit([](PartyModel &p, StateBuffer &s) {
        p.character(Character::Sprite).experience = 0x010203;
        p.writePart(s, {StatePart::Experience, 2});
    }) << QList<std::int32_t>{0xE58D, 0xE58E, 0xE58F};
    QTest::newRow("the Boy's level") << Edit([](PartyModel &p, StateBuffer &s) {
        p.character(Character::Boy).levelIndex = 41;
        p.writePart(s, {StatePart::Level, 0});
    }) << QList<std::int32_t>{0xE181};
    QTest::newRow("the Girl's magic skills") << Edit([](PartyModel &p, StateBuffer &s) {
        p.character(Character::Girl).magicSkills[3] = {7, 42};
        p.writePart(s, {StatePart::MagicSkills, 1});
    }) << QList<std::int32_t>{0xE3C5, 0xE3DB};
}

// On a state the model has written once, so that only the edit can differ.
void TestPartyModel::eachPartWritesItsOwnBytes()
{
    QFETCH(std::function<void(PartyModel &, StateBuffer &)>, edit);
    QFETCH(QList<std::int32_t>, changed);
    StateBuffer state = StateBuilder::demo();
    WritePages(PartyModel::Read(state), state);
    const StateBuffer before = state;
    PartyModel party = PartyModel::Read(state);
    edit(party, state);
    QCOMPARE(Differences(before, state), changed);
}

void TestPartyModel::namesMustKeepTheirCharacter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("keeps");

    QTest::newRow("six letters") << "PRIMMA" << true;
    QTest::newRow("three letters") << "PRI" << true;
    QTest::newRow("two letters") << "PR" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lower case") << "primm" << false;
}

void TestPartyModel::namesMustKeepTheirCharacter()
{
    QFETCH(QString, name);
    QFETCH(bool, keeps);
    const StateBuffer state = StateBuilder::demo();
    QCOMPARE(NameKeepsCharacter(state, Character::Girl, name), keeps);
    // The state itself is not touched.
    QCOMPARE(PartyModel::Read(state).character(Character::Girl).name, "PRIMM");
    PartyModel renamed = PartyModel::Read(state);
    renamed.character(Character::Girl).name = name;
    QCOMPARE(renamed.nameThatLosesItsOwner(state), keeps ? std::nullopt : std::optional(Character::Girl));
}

// Four of each healing item (0 to 5 and the Barrel, 10); the key items (6 to 9) and the "?" item
// (11) stay as they were, owned or not.
void TestPartyModel::refillTakesHealingItemsOnly()
{
    PartyModel party = PartyModel::Read(StateBuilder::demo());
    party.itemCounts = {0, 7, 1, 2, 3, 5, 1, 0, 1, 0, 6, 2};
    Goodies refill;
    refill.hitPoints = refill.magicPoints = refill.status = false;
    refill.items = true;
    ApplyGoodies(party, refill);
    const std::array<int, ItemKinds> expected{4, 4, 4, 4, 4, 4, 1, 0, 1, 0, 4, 2};
    QCOMPARE(party.itemCounts, expected);
}

QTEST_MAIN(TestPartyModel)
#include "tst_party_model.moc"
