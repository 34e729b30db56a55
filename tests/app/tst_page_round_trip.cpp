// A save state with random values loaded into every page and saved again without an edit:
// only the bytes the pages put into their own form may change, and a second round trip
// changes nothing.

#include "PagePassFixture.h"

#include "game/GameDefs.h"
#include "support/Dialogs.h"
#include "tests/support/DialogQueue.h"
#include "tools/StateBuilder.h"

#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Bytes a field spans by kind: 12 for a name, 2 for a word, 3 for fk24Bit and 1 for every other
// kind.
std::int32_t Width(TFieldKind kind)
{
    switch (kind) {
    case fkName: return 12;
    case fkWord: return 2;
    case fk24Bit: return 3;
    default: return 1;
    }
}

// Fields whose values the pages show (and limit) as they load; the names stay valid.
constexpr int ShownFields[] = {
    4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,  25,  26,  27,  28,  29,
    30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50,  51,  52,  53,  54,  55,
    56, 57, 74, 75, 76, 77, 90, 91, 92, 93, 94, 95, 128, 129, 130, 131, 132, 133,
};

// Names, armour, the item ring, the weapons, gold, current hit and magic points.
constexpr int AlwaysWritten[] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,  25,  26,  27,
    28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,
    55, 56, 57, 75, 91, 93, 129, 131,
};
// Experience is written only for a present character, so each field is allowed to change only when
// its owner is named.
constexpr int ExperienceField[CharacterCount] = {77, 95, 133};

// Copies the field's Width bytes from one buffer to the other at the same address.
void CopyField(const StateBuffer &from, StateBuffer &to, int field)
{
    const TFieldDef &def = FieldDefs[static_cast<std::size_t>(field - 1)];
    for (std::int32_t k = 0; k < Width(def.kind); ++k)
        WriteByteAt(to, def.address + k, ReadByteAt(from, def.address + k));
}

// Marks the field's bytes as allowed to change; adding WramFileOffset turns a field address into
// an index into bytes, and .at throws if the field lies past the buffer.
void Allow(std::vector<bool> &mayChange, int field)
{
    const TFieldDef &def = FieldDefs[static_cast<std::size_t>(field - 1)];
    for (std::int32_t k = 0; k < Width(def.kind); ++k)
        mayChange.at(static_cast<std::size_t>(WramFileOffset + def.address + k)) = true;
}

}  // namespace

class TestPageRoundTrip : public QObject {
    Q_OBJECT

private slots:
    // Runs after every row and fails if a dialog was queued but never shown, or shown but never
    // expected.
    void cleanup() { VerifyDialogQueuesEmpty(); }
    void unchangedPagesChangeOnlyWhatTheyNormalise_data();
    void unchangedPagesChangeOnlyWhatTheyNormalise();
};

void TestPageRoundTrip::unchangedPagesChangeOnlyWhatTheyNormalise_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("girl");
    QTest::addColumn<bool>("sprite");

    QTest::newRow("the Boy alone") << 21u << false << false;
    QTest::newRow("the Boy and the Sprite") << 22u << false << true;
    QTest::newRow("all three") << 23u << true << true;
}

void TestPageRoundTrip::unchangedPagesChangeOnlyWhatTheyNormalise()
{
    QFETCH(quint32, seed);
    QFETCH(bool, girl);
    QFETCH(bool, sprite);
    // Each row uses its own seed, so the three layouts of present characters also get different
    // data.
    StateBuilder builder(seed);
    if (girl)
        builder.setName(1, "PRIMM");
    if (sprite)
        builder.setName(2, "POPOI");
    // Random values everywhere the pages look, out-of-range ones included.
    const StateBuffer noise = StateBuilder::randomBytes(seed + 1000);
    for (int field : ShownFields)
        CopyField(noise, builder.buffer(), field);
    // Status words are randomised too, although no field number covers them.
    for (int c = 0; c < CharacterCount; ++c)
        WriteWordAt(builder.buffer(), StatusWordAddress(c), ReadWordAt(noise, StatusWordAddress(c)));
    const StateBuffer stored = builder.buffer();

    // One flag per file byte; every byte still false must survive the save unchanged.
    std::vector<bool> mayChange(stored.bytes.size(), false);
    for (int field : AlwaysWritten)
        Allow(mayChange, field);
    // The boy is always present; the girl and the sprite follow the row.
    const bool present[CharacterCount] = {true, girl, sprite};
    for (int c = 0; c < CharacterCount; ++c)
        if (present[c])
            Allow(mayChange, ExperienceField[c]);

    PagePassFixture f;
    QVERIFY(f.isValid());
    f.load(stored);
    const StateBuffer once = f.save();
    QCOMPARE(once.bytes.size(), stored.bytes.size());
    for (std::size_t offset = 0; offset < stored.bytes.size(); ++offset) {
        if (!mayChange[offset] && once.bytes[offset] != stored.bytes[offset])
            QFAIL(qPrintable(QString("byte at file offset %1 changed from %2 to %3")
                                 .arg(offset)
                                 .arg(stored.bytes[offset])
                                 .arg(once.bytes[offset])));
    }
    // The numbers are limited to what their boxes take.
    std::vector<std::pair<int, std::int64_t>> limits{{57, 9999999}, {75, 999}, {91, 999}, {129, 999}, {93, 99}, {131, 99}};
    // An absent character's experience is never written, so it gets no limit to check.
    for (int c = 0; c < CharacterCount; ++c)
        if (present[c])
            limits.emplace_back(ExperienceField[c], 9999999);
    for (const auto &[field, limit] : limits)
        QCOMPARE(GetFieldNumber(once, field), std::min(GetFieldNumber(stored, field), limit));

    // A second load and save of the first result must change no byte at all.
    f.load(once);
    QVERIFY(f.save().bytes == once.bytes);
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

QTEST_MAIN(TestPageRoundTrip)
#include "tst_page_round_trip.moc"
