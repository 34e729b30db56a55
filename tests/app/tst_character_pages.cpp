// The character pages: level, experience and the next level's need, the status ailments
// and which skill buttons can be used.

#include "PagePassFixture.h"

#include "game/GameDefs.h"
#include "tests/support/DialogQueue.h"
#include "tools/StateBuilder.h"

#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Indexed by character number and joined into control names, as "eBoyLevel" or "btnSpriteMSkill".
const QString Who[CharacterCount] = {"Boy", "Girl", "Sprite"};
// The level and experience field numbers in Who's order; the tests write them with setField and
// read them back with GetFieldNumber.
constexpr int LevelField[CharacterCount] = {74, 90, 128};
constexpr int ExperienceField[CharacterCount] = {77, 95, 133};

// Every state here starts from this one, with characters 1 and 2 given names.
StateBuilder FullParty()
{
    StateBuilder party(9);
    party.setName(1, "PRIMM").setName(2, "POPOI");
    return party;
}

}  // namespace

class TestCharacterPages : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void levels_data();
    void levels();
    void experienceSaved_data();
    void experienceSaved();
    void status_data();
    void status();
    void skillButtons_data();
    void skillButtons();
    void skillButtonsFollowAReloadOfTheirPage();

private:
    std::unique_ptr<PagePassFixture> f;
};

void TestCharacterPages::init()
{
    f = std::make_unique<PagePassFixture>();
    QVERIFY(f->isValid());
}

void TestCharacterPages::cleanup()
{
    f.reset();
    VerifyDialogQueuesEmpty();
}

void TestCharacterPages::levels_data()
{
    QTest::addColumn<quint32>("levelByte");
    QTest::addColumn<quint32>("experience");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("shownExperience");
    QTest::addColumn<QString>("nextLevel");

    // Level byte 0 shows level 1; the need shown is the next level's entry less the experience, 16
    // - 10 = 6.
    QTest::newRow("first level") << 0u << 10u << "1" << "10" << "6";
    // A need already passed is shown negative, 16 - 20 = -4, not held at zero.
    QTest::newRow("experience past the next level") << 0u << 20u << "1" << "20" << "-4";
    // Byte 98 shows level 99, the top; there the need is taken from 9999999, so 9999999 - 5000000
    // = 4999999.
    QTest::newRow("level byte 98") << 98u << 5000000u << "99" << "5000000" << "4999999";
    QTest::newRow("level byte 99") << 99u << 5000000u << "99" << "5000000" << "4999999";
    // Bytes above 98 show 99 as well; with no experience the need is the whole 9999999.
    QTest::newRow("level byte 255") << 255u << 0u << "99" << "0" << "9999999";
    // Entry 21 of the table is 35701.
    QTest::newRow("experience above the box's limit") << 20u << 0xFFFFFFu << "21" << "9999999" << "-9964298";
}

// The last row stores 0xFFFFFF, 16777215, which the box shows as 9999999; the need is worked from
// the shown value, 35701 - 9999999 = -9964298.
void TestCharacterPages::levels()
{
    QFETCH(quint32, levelByte);
    QFETCH(quint32, experience);
    QFETCH(QString, level);
    QFETCH(QString, shownExperience);
    QFETCH(QString, nextLevel);
    StateBuilder party = FullParty();
    // All three characters get the same bytes, so every page is checked against one row.
    for (int c = 0; c < CharacterCount; ++c)
        party.setField(LevelField[c], levelByte).setField(ExperienceField[c], experience);

    f->load(party.buffer());
    for (const QString &who : Who) {
        QCOMPARE(f->text("e" + who + "Level"), level);
        QCOMPARE(f->text("e" + who + "Exp"), shownExperience);
        QCOMPARE(f->text("e" + who + "NextLevel"), nextLevel);
    }
}

void TestCharacterPages::experienceSaved_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<bool>("present");
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<int>("entered");  // -1: the box is left as loaded
    QTest::addColumn<qint64>("saved");

    QTest::newRow("edited") << 0 << true << 100u << 500 << qint64(500);
    // The box holds 9999999 even when untouched, and Save writes what the box holds, so loading
    // and saving lowers the stored 16777215.
    QTest::newRow("above the box's limit") << 2 << true << 0xFFFFFFu << -1 << qint64(9999999);
    QTest::newRow("Girl present, edited") << 1 << true << 1234u << 77 << qint64(77);
    // The absent Girl's box can be edited, but Save keeps the stored 1234.
    QTest::newRow("Girl absent, hidden box edited") << 1 << false << 1234u << 77 << qint64(1234);
}

void TestCharacterPages::experienceSaved()
{
    QFETCH(int, character);
    QFETCH(bool, present);
    QFETCH(quint32, stored);
    QFETCH(int, entered);
    QFETCH(qint64, saved);
    StateBuilder party = FullParty();
    if (!present)
        party.setAbsent(character);
    // Level 10 and the stored experience; each row checks the level byte comes back as 9.
    party.setLevel(character, 10, stored);
    f->load(party.buffer());

    if (entered >= 0)
        Enter(f->box("e" + Who[character] + "Exp"), entered);
    const StateBuffer &state = f->save();
    QCOMPARE(GetFieldNumber(state, ExperienceField[character]), saved);
    // The level is the game's to work out.
    QCOMPARE(GetFieldNumber(state, LevelField[character]), qint64(9));
}

void TestCharacterPages::status_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<quint16>("stored");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("flipped");
    QTest::addColumn<quint16>("saved");

    // Only Tangled and Unconscious are ticked in 0x0815; unticking both clears 0x0014 and leaves
    // 0x0801, bits that no entry stands for.
    QTest::newRow("unticking keeps the bits no entry stands for")
        << 0 << quint16(0x0815) << QStringList{"Tangled", "Unconscious"} << QStringList{"Tangled", "Unconscious"}
        << quint16(0x0801);
    // From 0x0000, ticking the two entries sets 0xA000, one bit each.
    QTest::newRow("ticking over an empty word")
        << 1 << quint16(0x0000) << QStringList{} << QStringList{"Poisoned", "Ghost"} << quint16(0xA000);
    QStringList all;
    for (const std::string_view ailment : StatusNames)
        all << ToQString(ailment);
    // With 0xFFFF every entry shows ticked, and with nothing changed the word is saved as it was.
    QTest::newRow("every bit set, nothing changed")
        << 2 << quint16(0xFFFF) << all << QStringList{} << quint16(0xFFFF);
}

void TestCharacterPages::status()
{
    QFETCH(int, character);
    QFETCH(quint16, stored);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, flipped);
    QFETCH(quint16, saved);
    StateBuilder party = FullParty();
    party.setStatus(character, stored);
    f->load(party.buffer());

    const QString list = "clb" + Who[character] + "Status";
    QCOMPARE(f->ticked(list), shown);
    // Each entry named in flipped is set to the opposite of how it loaded.
    for (const QString &entry : flipped)
        f->setTicked(list, entry, !shown.contains(entry));
    QCOMPARE(ReadWordAt(f->save(), StatusWordAddress(character)), saved);
}

void TestCharacterPages::skillButtons_data()
{
    QTest::addColumn<bool>("weapon");
    QTest::addColumn<bool>("girlMagic");
    QTest::addColumn<bool>("spriteMagic");

    QTest::newRow("no weapon, no magic") << false << false << false;
    QTest::newRow("a weapon") << true << false << false;
    QTest::newRow("the Girl's magic") << false << true << false;
    QTest::newRow("all") << true << true << true;
}

void TestCharacterPages::skillButtons()
{
    QFETCH(bool, weapon);
    QFETCH(bool, girlMagic);
    QFETCH(bool, spriteMagic);
    // Each character page is reached from the party page, so it is shown anew and not left in
    // front.
    const auto visitCharacterPages = [this] {
        for (const QString &who : Who) {
            f->showPage("tsPartyInfo");
            f->showPage("ts" + who + "Info");
        }
    };
    // First a state without either, which disables every button it can.
    f->load(FullParty().buffer());
    visitCharacterPages();

    StateBuilder party = FullParty();
    if (weapon)
        party.setWeapon(3, 2, 0);
    if (girlMagic)
        party.setField(104, 0x08);
    if (spriteMagic)
        party.setField(142, 0x01);
    f->load(party.buffer());
    visitCharacterPages();

    // The Boy has no magic button that any row enables.
    const bool magic[CharacterCount] = {false, girlMagic, spriteMagic};
    for (int c = 0; c < CharacterCount; ++c) {
        QCOMPARE(f->control<QPushButton>("btn" + Who[c] + "WSkill")->isEnabled(), weapon);
        QCOMPARE(f->control<QPushButton>("btn" + Who[c] + "MSkill")->isEnabled(), magic[c]);
    }
}

// A reload keeps the page in front; its buttons must not stay usable for a state without
// weapons, where the dialog would write empty skill levels.
void TestCharacterPages::skillButtonsFollowAReloadOfTheirPage()
{
    StateBuilder armed = FullParty();
    armed.setWeapon(3, 2, 0);
    f->load(armed.buffer());
    f->showPage("tsBoyInfo");
    QVERIFY(f->control<QPushButton>("btnBoyWSkill")->isEnabled());

    // The reload leaves tsBoyInfo in front, now with a state that has no weapon.
    f->reload(FullParty().buffer());
    QVERIFY(!f->control<QPushButton>("btnBoyWSkill")->isEnabled());
}

QTEST_MAIN(TestCharacterPages)
#include "tst_character_pages.moc"
