// Filling the pages from a save state and writing them back: names, the item ring, gold,
// hit and magic points, absent characters, the Goodies menu and a number still being typed.

#include "PagePassFixture.h"

#include "game/GameDefs.h"
#include "tests/support/DialogQueue.h"
#include "tools/StateBuilder.h"

#include <QTest>

#include <memory>

namespace {

constexpr int FirstRingField = 37;
constexpr int RingSlots = 12;

// Field numbers count from 1 while FieldDefs is indexed from 0, so field 37 reads FieldDefs[36];
// nothing checks the range, so the field must lie within the table.
std::int32_t AddressOf(int field)
{
    return FieldDefs[static_cast<std::size_t>(field - 1)].address;
}

// Writes the given bytes one per slot with no check of their meaning, so rows can store
// duplicates, gaps and items the pages do not show; the ring must hold at least RingSlots bytes.
void SetRing(StateBuffer &state, const QByteArray &ring)
{
    for (int slot = 0; slot < RingSlots; ++slot)
        WriteByteAt(state, AddressOf(FirstRingField + slot), static_cast<std::uint8_t>(ring.at(slot)));
}

// Reads the slots back in slot order; the tests compare the result as hex so that a failure prints
// readable bytes.
QByteArray Ring(const StateBuffer &state)
{
    QByteArray ring;
    for (int slot = 0; slot < RingSlots; ++slot)
        ring.append(static_cast<char>(ReadByteAt(state, AddressOf(FirstRingField + slot))));
    return ring;
}

// The count boxes in item order (0..5, 10, 11).
const QStringList CountBoxes{"eCandy",     "eChocolate",   "eRoyalJam", "eWalnut",
                             "eMedHerbs", "eCupOfWishes", "eBarrels",  "eUnknownUtil"};

// All three in the party, each with points below the maxima and an ailment.
StateBuffer FullParty()
{
    // Each setter returns the builder, so the calls chain; index 0 keeps the builder's default
    // name, and naming indexes 1 and 2 makes the girl and the sprite present, since absentGirl
    // shows that an unnamed character is treated as absent.
    StateBuilder party(5);
    party.setName(1, "PRIMM").setName(2, "POPOI");
    // Every current value lies below its maximum (101 of 201, and so on), so applyGoodies can see
    // HP max raise it; the boy gets no magic points because his MP boxes stay empty.
    party.setHitPoints(0, 101, 201).setHitPoints(1, 102, 202).setHitPoints(2, 103, 203);
    party.setMagicPoints(1, 11, 21).setMagicPoints(2, 12, 22);
    // applyGoodies compares each saved word with word & KeptStatusBits, so these words decide what
    // the Status option clears.
    party.setStatus(0, 0x0804).setStatus(1, 0x2001).setStatus(2, 0x8000);
    // Pairs are item number and count, as itemRingEdits' {0, 3} loads as Candy x3; item 6 has no
    // count box, so it shows as a ticked utility.
    party.setItemRing({{0, 7}, {1, 1}, {6, 1}, {11, 3}});
    return party.buffer();
}

}  // namespace

class TestPagePasses : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void itemRing_data();
    void itemRing();
    void itemRingEdits_data();
    void itemRingEdits();
    void gold_data();
    void gold();
    void namesAndPoints();
    void absentGirl();
    void goodiesOptionsToggleOncePerClick();
    void applyGoodies_data();
    void applyGoodies();
    void numberBeingTypedIsSaved_data();
    void numberBeingTypedIsSaved();
    void weaponsKeptWhileThePagesAreDisabled();

private:
    // init runs before every test function and every data row, so each row works on a fresh
    // fixture and nothing carries over from the row before.
    std::unique_ptr<PagePassFixture> f;
};

void TestPagePasses::init()
{
    f = std::make_unique<PagePassFixture>();
    QVERIFY(f->isValid());
}

void TestPagePasses::cleanup()
{
    // The fixture is destroyed before the queues are checked, so dialogs raised while the window
    // is torn down are counted too.
    f.reset();
    VerifyDialogQueuesEmpty();
}

void TestPagePasses::itemRing_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("counts");  // the texts of CountBoxes
    QTest::addColumn<QStringList>("owned");   // the ticked entries of clbUtilItems
    QTest::addColumn<QByteArray>("saved");

    // Eight empty texts: a count box for an item the ring lacks shows nothing, not 0, as the
    // Flammie Drum row expects.
    const QStringList none(CountBoxes.size(), QString());
    QStringList candy3 = none;
    candy3[0] = "3";
    // Saving packs the ring from slot 0 in item order, so Candy (item 0) moves ahead of Magic Rope
    // and the gap between them disappears.
    QTest::newRow("Candy x3 in slot 5, Magic Rope in slot 0")
        << QByteArray::fromHex("26ffffffff60ffffffffffff") << candy3 << QStringList{"Magic Rope"}
        << QByteArray::fromHex("6026ffffffffffffffffffff");

    QStringList candy5 = none;
    candy5[0] = "5";
    QTest::newRow("an item in two slots: the later decides, saved once")
        << QByteArray::fromHex("40ffffa0ffffffffffffffff") << candy5 << QStringList{}
        << QByteArray::fromHex("a0ffffffffffffffffffffff");

    QStringList walnut1 = none;
    walnut1[3] = "1";
    QTest::newRow("items 12 to 14 are not shown and dropped")
        << QByteArray::fromHex("2c2d2e23ffffffffffffffff") << walnut1 << QStringList{}
        << QByteArray::fromHex("23ffffffffffffffffffffff");

    // The list's order is not the item numbers' order.
    QTest::newRow("Flammie Drum and Moogle Belt")
        << QByteArray::fromHex("ffff28ff27ffffffffffffff") << none << QStringList{"Moogle Belt", "Flammie Drum"}
        << QByteArray::fromHex("2728ffffffffffffffffffff");

    // Eight counts and four ticked utilities make twelve entries, exactly RingSlots, so the
    // reversed input comes back fully reversed with no empty slot.
    QTest::newRow("twelve items in reverse fill the ring in item order")
        << QByteArray::fromHex("eb4a29282726c5a483624120")
        << QStringList{"1", "2", "3", "4", "5", "6", "2", "7"}
        << QStringList{"Magic Rope", "Moogle Belt", "Midge Mallet", "Flammie Drum"}
        << QByteArray::fromHex("20416283a4c5262728294aeb");
}

void TestPagePasses::itemRing()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, counts);
    QFETCH(QStringList, owned);
    QFETCH(QByteArray, saved);
    StateBuilder state;
    SetRing(state.buffer(), stored);

    // Loading fills the count boxes and the checklist; the save then rebuilds the ring from those
    // controls alone.
    f->load(state.buffer());
    QStringList shown;
    for (const QString &box : CountBoxes)
        shown << f->text(box);
    QCOMPARE(shown, counts);
    QCOMPARE(f->ticked("clbUtilItems"), owned);
    QCOMPARE(Ring(f->save()).toHex(), saved.toHex());
}

void TestPagePasses::itemRingEdits_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("input");  // a box's new text, or "" / "x" to untick / tick an entry
    QTest::addColumn<QByteArray>("saved");

    // Loaded from Candy x3, Magic Rope.
    QTest::newRow("count box emptied") << "eCandy" << "" << QByteArray::fromHex("26ffffffffffffffffffffff");
    QTest::newRow("count box set to 0") << "eCandy" << "0" << QByteArray::fromHex("26ffffffffffffffffffffff");
    // The new Chocolate entry is saved between Candy and Magic Rope, keeping item order.
    QTest::newRow("count added") << "eChocolate" << "2" << QByteArray::fromHex("604126ffffffffffffffffff");
    QTest::newRow("entry unticked") << "Magic Rope" << "" << QByteArray::fromHex("60ffffffffffffffffffffff");
    QTest::newRow("entry ticked") << "Midge Mallet" << "x" << QByteArray::fromHex("602629ffffffffffffffffff");
}

void TestPagePasses::itemRingEdits()
{
    QFETCH(QString, control);
    QFETCH(QString, input);
    QFETCH(QByteArray, saved);
    StateBuilder state;
    // Listed out of item order; every row's edit starts from this ring, whose save without an edit
    // would match the first itemRing row.
    state.setItemRing({{6, 1}, {0, 3}});
    f->load(state.buffer());

    // Count box names start with 'e'; any other control value is the text of a checklist entry.
    if (control.startsWith('e')) {
        f->box(control)->setText(input);
        f->box(control)->commit();
    } else
        f->setTicked("clbUtilItems", control, !input.isEmpty());
    QCOMPARE(Ring(f->save()).toHex(), saved.toHex());
}

void TestPagePasses::gold_data()
{
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("saved");

    QTest::newRow("none") << 0u << "0" << qint64(0);
    QTest::newRow("some") << 123456u << "123456" << qint64(123456);
    // A stored 16777215 exceeds what the box takes, so both the shown text and the saved number
    // are clamped to 9999999 instead of wrapping.
    QTest::newRow("above the box's limit") << 0xFFFFFFu << "9999999" << qint64(9999999);
}

void TestPagePasses::gold()
{
    QFETCH(quint32, stored);
    QFETCH(QString, shown);
    QFETCH(qint64, saved);
    StateBuilder state;
    state.setField(57, stored);

    f->load(state.buffer());
    QCOMPARE(f->text("eGold"), shown);
    QCOMPARE(GetFieldNumber(f->save(), 57), saved);
}

void TestPagePasses::namesAndPoints()
{
    StateBuilder state(3);
    state.setName(1, "PRIMM").setName(2, "POPOI");
    // The boy's current 65535 lies above both the box's 999 and his maximum of 312; it is shown
    // and saved as 999, so the current value is not limited to the maximum.
    state.setHitPoints(0, 0xFFFF, 312).setHitPoints(1, 198, 251).setHitPoints(2, 240, 245);
    state.setMagicPoints(1, 27, 38).setMagicPoints(2, 41, 45);
    f->load(state.buffer());

    QCOMPARE(QStringList({f->text("eBoyName"), f->text("eGirlName"), f->text("eSpriteName")}),
             QStringList({"RANDI", "PRIMM", "POPOI"}));
    const QStringList boxes{"eBoyHP",    "eBoyHPmax", "eGirlHP",  "eGirlHPmax",  "eSpriteHP", "eSpriteHPmax",
                            "eGirlMP",   "eGirlMPmax", "eSpriteMP", "eSpriteMPmax", "eBoyMP",    "eBoyMPmax"};
    QStringList shown;
    for (const QString &box : boxes)
        shown << f->text(box);
    QCOMPARE(shown, QStringList({"999", "312", "198", "251", "240", "245", "27", "38", "41", "45", "", ""}));
    // An empty MP box reads as 0.0, the value used for the boy, who has no magic points.
    QCOMPARE(f->box("eBoyMP")->value(), 0.0);

    // Current points are written as entered; the maxima never.
    Enter(f->box("eGirlHP"), 7);
    Enter(f->box("eSpriteMP"), 8);
    Enter(f->box("eGirlHPmax"), 9);
    Enter(f->box("eGirlMPmax"), 9);
    EnterText(f->box("eBoyName"), "BOB");
    const StateBuffer &saved = f->save();
    QCOMPARE(GetFieldText(saved, 1), QString("BOB"));
    // Pairs in order: boy HP (75, 76), girl HP (91, 92), sprite HP (129, 130), girl MP (93, 94),
    // sprite MP (131, 132).
    const int fields[] = {75, 76, 91, 92, 129, 130, 93, 94, 131, 132};
    QList<qint64> stored;
    for (int field : fields)
        stored << GetFieldNumber(saved, field);
    // The maxima 251 and 38 keep their stored values although 9 was entered in both boxes.
    QCOMPARE(stored, QList<qint64>({999, 312, 7, 251, 240, 245, 27, 38, 8, 45}));
}

void TestPagePasses::absentGirl()
{
    StateBuilder state(4);
    state.setName(2, "POPOI");
    // The girl carries a level, points and a status but no name, so she is treated as absent.
    state.setLevel(1, 3, 1234).setHitPoints(1, 33, 44).setMagicPoints(1, 5, 6).setStatus(1, 0x2001);
    const StateBuffer stored = state.buffer();
    f->load(stored);

    const auto *pages = f->control<QTabWidget>("PageControl1");
    QVERIFY(!pages->isTabVisible(pages->indexOf(f->control<QWidget>("tsGirlInfo"))));
    QVERIFY(pages->isTabVisible(pages->indexOf(f->control<QWidget>("tsSpriteInfo"))));
    QVERIFY(!f->action("pWeaponEquippedGirl")->isEnabled());
    QVERIFY(f->action("pWeaponEquippedSprite")->isEnabled());
    QCOMPARE(f->text("eGirlName"), QString());

    // Experience typed on the absent girl's page must not reach the state; field 95 is her
    // experience.
    Enter(f->box("eGirlExp"), 77);
    const StateBuffer &saved = f->save();
    // The name field spans twelve bytes, and each must still hold 255 after the save.
    for (int k = 0; k < 12; ++k)
        QCOMPARE(ReadByteAt(saved, AddressOf(2) + k), std::uint8_t(255));
    for (int field : {91, 93, 95})
        QCOMPARE(GetFieldNumber(saved, field), GetFieldNumber(stored, field));
    // An absent character's status word is kept as stored, not passed through any page.
    QCOMPARE(ReadWordAt(saved, StatusWordAddress(1)), std::uint16_t(0x2001));
}

void TestPagePasses::goodiesOptionsToggleOncePerClick()
{
    f->load(StateBuilder().buffer());
    for (const char *name : {"mGoodiesHPmax", "mGoodiesMPmax", "mGoodiesStatus", "mGoodiesItems"}) {
        QAction *option = f->action(name);
        const bool before = option->isChecked();
        // A checkable action flips once per trigger; the second trigger must restore it, which
        // fails if some handler flips it a second time.
        option->trigger();
        QCOMPARE(option->isChecked(), !before);
        option->trigger();
        QCOMPARE(option->isChecked(), before);
    }
}

void TestPagePasses::applyGoodies_data()
{
    QTest::addColumn<bool>("hp");
    QTest::addColumn<bool>("mp");
    QTest::addColumn<bool>("status");
    QTest::addColumn<bool>("items");

    QTest::newRow("nothing") << false << false << false << false;
    QTest::newRow("as the program starts") << true << true << true << false;
    QTest::newRow("HP max only") << true << false << false << false;
    QTest::newRow("MP max only") << false << true << false << false;
    QTest::newRow("Status only") << false << false << true << false;
    QTest::newRow("Item Refill only") << false << false << false << true;
}

void TestPagePasses::applyGoodies()
{
    QFETCH(bool, hp);
    QFETCH(bool, mp);
    QFETCH(bool, status);
    QFETCH(bool, items);
    const StateBuffer stored = FullParty();
    f->load(stored);
    // setChecked sets each option directly, so the outcome does not depend on its default.
    f->action("mGoodiesHPmax")->setChecked(hp);
    f->action("mGoodiesMPmax")->setChecked(mp);
    f->action("mGoodiesStatus")->setChecked(status);
    f->action("mGoodiesItems")->setChecked(items);

    f->action("mGoodiesApply")->trigger();
    // The controls change, the state only with the save.
    QCOMPARE(f->window().document().state().bytes, stored.bytes);
    if (items) {
        QStringList counts;
        for (const QString &box : CountBoxes)
            counts << f->text(box);
        QCOMPARE(counts, QStringList({"4", "4", "4", "4", "4", "4", "4", "3"}));
    }
    const StateBuffer &saved = f->save();

    // Fields of current and maximum points.
    const std::pair<int, int> hitPoints[] = {{75, 76}, {91, 92}, {129, 130}};
    const std::pair<int, int> magicPoints[] = {{93, 94}, {131, 132}};
    for (const auto &[current, maximum] : hitPoints)
        QCOMPARE(GetFieldNumber(saved, current), GetFieldNumber(stored, hp ? maximum : current));
    for (const auto &[current, maximum] : magicPoints)
        QCOMPARE(GetFieldNumber(saved, current), GetFieldNumber(stored, mp ? maximum : current));
    for (int c = 0; c < CharacterCount; ++c) {
        const std::uint16_t word = ReadWordAt(stored, StatusWordAddress(c));
        // With Status only the KeptStatusBits of each word survive; without it the whole word is
        // saved unchanged.
        QCOMPARE(ReadWordAt(saved, StatusWordAddress(c)), std::uint16_t(status ? word & KeptStatusBits : word));
    }
    // The refill writes a fixed twelve-byte ring; without the option the stored ring must come
    // back byte for byte.
    QCOMPARE(Ring(saved).toHex(), items ? QByteArray("808182838485268a6bffffff") : Ring(stored).toHex());
}

void TestPagePasses::numberBeingTypedIsSaved_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("applyGoodies");
    QTest::addColumn<int>("field");
    QTest::addColumn<qint64>("saved");

    QTest::newRow("saved") << "tsPartyInfo" << "eGold" << "1234" << false << 57 << qint64(1234);
    // The box already holds the maximum of 50, so only the typed text differs.
    QTest::newRow("overwritten by HP max") << "tsBoyInfo" << "eBoyHP" << "12" << true << 75 << qint64(50);
}

void TestPagePasses::numberBeingTypedIsSaved()
{
    QFETCH(QString, page);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(bool, applyGoodies);
    QFETCH(int, field);
    QFETCH(qint64, saved);
    f->load(StateBuilder().buffer());
    TfmMain &window = f->window();
    window.show();
    window.activateWindow();
    // Key clicks and focus reach the box only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    f->showPage(page);
    TrsEdit *edit = f->box(box);
    edit->setFocus();
    // Focus arrives through events, so the comparison is retried until it holds.
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    // The text is typed but never committed; the save must still pick it up.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    if (applyGoodies)
        f->action("mGoodiesApply")->trigger();
    // The save reads the typed 1234 for gold, but with HP max applied the boy's HP box holds 50
    // instead of the typed 12.
    QCOMPARE(GetFieldNumber(f->save(), field), saved);
}

// The pages are disabled while no file is open; a pass must still read each box's own state.
void TestPagePasses::weaponsKeptWhileThePagesAreDisabled()
{
    StateBuilder state;
    state.setWeapon(1, 2, 1);
    f->load(state.buffer());
    // Disabling the tab widget disables every page inside it, as when no file is open.
    f->control<QTabWidget>("PageControl1")->setEnabled(false);
    QCOMPARE(ReadByteAt(f->save(), 0xCC55), std::uint8_t(0x41));
}

QTEST_MAIN(TestPagePasses)
#include "tst_page_passes.moc"
