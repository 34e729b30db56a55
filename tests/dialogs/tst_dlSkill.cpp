// The skill-levels dialog on built save states: what it shows, what OK writes, and
// what it must leave alone.

#include "dialogs/dlSkill.h"
#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "game/PartyModel.h"
#include "state/ZSTproc.h"
#include "support/Dialogs.h"
#include "tests/support/DialogQueue.h"
#include "tools/StateBuilder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdint>
#include <memory>

namespace {

// These local enums only number the test rows: kind 0 or 1, and character 1 to 3. The dialog's own
// skill type is reached as ::SkillKind.
enum SkillKind { Weapons = 0, Magic = 1 };
enum Character { Boy = 1, Girl = 2, Sprite = 3 };

// A weapon-ring byte of 255 marks a weapon the party does not own, and that weapon's box is
// hidden.
constexpr std::uint8_t NotOwned = 255;

// Field numbers count from 1, so field n is FieldDefs[n - 1]; the write must succeed.
void setFieldByte(StateBuffer &state, int field, std::uint8_t value)
{
    QVERIFY(WriteByteAt(state, FieldDefs[field - 1].address, value));
}

std::uint8_t fieldByte(const StateBuffer &state, int field)
{
    return ReadByteAt(state, FieldDefs[field - 1].address);
}

// A fixed seed gives every test the same bytes. The names in slots 0 to 2 appear in the captions.
StateBuffer partyState()
{
    StateBuilder builder(20260514);
    builder.setName(0, QStringLiteral("RANDI"));
    builder.setName(1, QStringLiteral("PRIMM"));
    builder.setName(2, QStringLiteral("POPOI"));
    return builder.buffer();
}

// The party owns only the sword (level 2). The Girl's other weapon levels and progress are
// not 0, so that a hidden item is seen to keep them.
StateBuffer girlWithOnlySword(std::uint8_t sword = 0x01)
{
    StateBuffer state = partyState();
    // Only weapon 1, the sword, gets a ring byte; every other weapon is marked not owned. Every
    // weapon's progress field (112 + w) is set to 33.
    for (int w = 0; w < WeaponCount; ++w) {
        setFieldByte(state, FirstWeaponRingField + w, w == 1 ? sword : NotOwned);
        setFieldByte(state, 112 + w, 33);
    }
    // Fields 97 to 99 hold the level pairs of weapons 2 to 7; 0x56 gives those hidden weapons
    // non-zero levels.
    for (int field = 97; field <= 99; ++field)
        setFieldByte(state, field, 0x56);
    return state;
}

// Empty when both buffers hold the same bytes, else where they first differ.
QString firstDifference(const StateBuffer &expected, const StateBuffer &actual)
{
    // The first differing offset is given relative to work RAM, in hex, so that the message names
    // the changed address.
    if (expected.length() != actual.length())
        return QStringLiteral("lengths %1 and %2").arg(expected.length()).arg(actual.length());
    for (std::int32_t i = 0; i < expected.length(); ++i) {
        if (expected.bytes[i] != actual.bytes[i]) {
            return QStringLiteral("work RAM %1: expected %2, got %3")
                .arg(i - WramFileOffset, 0, 16)
                .arg(expected.bytes[i])
                .arg(actual.bytes[i]);
        }
    }
    return {};
}

// The dialog on the party read from the state (kind 0 weapons, 1 magic; character 1 Boy,
// 2 Girl, 3 Sprite), an accepted edit written into the state at once.
std::unique_ptr<TdlgSkill> showDialog(StateBuffer &state, int kind, int character)
{
    // Set in this order: kind, character, then the party read from the state. The handler writes
    // back only the accepted character's part of that kind, so the state changes only on OK. The
    // lambda holds state by reference, so the caller keeps state alive as long as the dialog.
    auto dialog = std::make_unique<TdlgSkill>();
    const ::SkillKind skills = kind == 1 ? ::SkillKind::Magic : ::SkillKind::Weapon;
    dialog->setSkillKind(skills);
    // Characters is indexed from 0, so Boy (1) picks entry 0.
    dialog->setCharacter(Characters[std::size_t(character - 1)]);
    dialog->setParty(PartyModel::Read(state));
    TdlgSkill *shown = dialog.get();
    QObject::connect(shown, &QDialog::accepted, [shown, &state, skills, character] {
        shown->party().writePart(state, {skills == ::SkillKind::Magic ? StatePart::MagicSkills : StatePart::WeaponSkills,
                                         character - 1});
    });
    dialog->show();
    return dialog;
}

// Panels are numbered from 1 in the object names, so panel p shows item p - 1.
QLineEdit *box(const TdlgSkill &dialog, int panel)
{
    return dialog.findChild<QLineEdit *>(QStringLiteral("eSkill%1").arg(panel));
}

QLabel *label(const TdlgSkill &dialog, int panel)
{
    return dialog.findChild<QLabel *>(QStringLiteral("labName%1").arg(panel));
}

void click(const TdlgSkill &dialog, const char *button)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

// Types the digits over the box's text from its start, as a user would.
void typeOver(QLineEdit *edit, const QString &digits)
{
    edit->home(false);
    QTest::keyClicks(edit, digits);
}

// Removes the final progress digit, which leaves the box incomplete.
void clearLastDigit(QLineEdit *edit)
{
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
}

}  // namespace

class TestDlSkill : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setTestMode(true); }
    // Fails a test that left a box unread or a dialog queued.
    void cleanup()
    {
        VerifyDialogQueuesEmpty();
        QCOMPARE(MessageBox::takeShown().size(), 0);
    }

    void formatProgress_data();
    void formatProgress();
    void setLevelDigit_data();
    void setLevelDigit();
    void weaponRingDecidesShownBoxes_data();
    void weaponRingDecidesShownBoxes();
    void okWritesShownItemsAndKeepsHiddenOnes_data();
    void okWritesShownItemsAndKeepsHiddenOnes();
    void fieldsOfEachCharacter_data();
    void fieldsOfEachCharacter();
    void spiritByteDecidesShownSpirits_data();
    void spiritByteDecidesShownSpirits();
    void captionWithoutName_data();
    void captionWithoutName();
    void nothingWritten_data();
    void nothingWritten();
    void incompleteBoxBlocksOk_data();
    void incompleteBoxBlocksOk();
};

// The level part is 0, and the progress is padded to two digits but never cut: 7 gives "0:07" and
// 150 gives "0:150".
void TestDlSkill::formatProgress_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("text");
    QTest::newRow("one digit") << 7 << "0:07";
    QTest::newRow("zero") << 0 << "0:00";
    QTest::newRow("two digits") << 99 << "0:99";
    QTest::newRow("three digits are kept") << 150 << "0:150";
}

void TestDlSkill::formatProgress()
{
    QFETCH(int, progress);
    QFETCH(QString, text);
    QCOMPARE(TdlgSkill::FormatProgress(progress), text);
}

// The level goes at the front and the text keeps its length: 4 over "0:07" gives "4:07", and 12
// gives "12:0". Empty text gives just the level.
void TestDlSkill::setLevelDigit_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("replaces the level") << 4 << "0:07" << "4:07";
    QTest::newRow("two digits push out the last") << 12 << "0:07" << "12:0";
    QTest::newRow("empty text") << 3 << "" << "3";
}

void TestDlSkill::setLevelDigit()
{
    QFETCH(int, level);
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(TdlgSkill::SetLevelDigit(level, text), result);
}

// The ring byte's low nibble picks the name. Index 1 names Broad Sword; index 8, and indexes 12
// and 15 past the names, all give Mana Sword. The high bits in 0x88 and 0x4F do not hide the box.
void TestDlSkill::weaponRingDecidesShownBoxes_data()
{
    QTest::addColumn<int>("swordByte");
    QTest::addColumn<QString>("swordName");
    QTest::newRow("level 2") << 0x01 << "Broad Sword";
    QTest::newRow("level 9, held by the Girl") << 0x88 << "Mana Sword";
    QTest::newRow("level index 12 beyond the names") << 0x0C << "Mana Sword";
    QTest::newRow("level index 15") << 0x4F << "Mana Sword";
}

void TestDlSkill::weaponRingDecidesShownBoxes()
{
    QFETCH(int, swordByte);
    QFETCH(QString, swordName);
    StateBuffer state = girlWithOnlySword(static_cast<std::uint8_t>(swordByte));

    const auto dialog = showDialog(state, Weapons, Girl);

    // Only panel 2, the sword, is shown and named; every other panel is hidden with an empty
    // label.
    for (int panel = 1; panel <= TdlgSkill::ItemCount; ++panel) {
        const bool sword = panel == 2;
        QCOMPARE(box(*dialog, panel)->isVisible(), sword);
        QCOMPARE(label(*dialog, panel)->text(), sword ? swordName : QString());
    }
    // The first box is hidden, so the first shown one takes the focus.
    QCOMPARE(dialog->focusWidget(), box(*dialog, 2));
}

// Two weapons share one pair byte: an odd weapon's level is its low nibble and an even weapon's is
// its high nibble. In 0x34 the sword shows 4 and the claw keeps 3. The shown values are stored
// even when untouched, so progress 150 is stored as 99, and nibble 0xC is stored as 9 (0x3C
// becomes 0x39).
void TestDlSkill::okWritesShownItemsAndKeepsHiddenOnes_data()
{
    QTest::addColumn<int>("weapon");  // the one the party owns: 1 sword, 2 axe
    QTest::addColumn<int>("pairByte");
    QTest::addColumn<int>("progressByte");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");  // over the box's digits; empty: OK at once
    QTest::addColumn<int>("storedPair");
    QTest::addColumn<int>("storedProgress");
    // clang-format off
    QTest::newRow("sword in the low nibble")         << 1 << 0x34 << 7   << "4:07" << ""    << 0x34 << 7;
    QTest::newRow("sword typed, claw's level kept")  << 1 << 0x34 << 7   << "4:07" << "612" << 0x36 << 12;
    QTest::newRow("axe typed, spear's level kept")   << 2 << 0x3C << 42  << "3:42" << "905" << 0x9C << 5;
    QTest::newRow("progress above 99")               << 1 << 0x32 << 150 << "2:99" << ""    << 0x32 << 99;
    QTest::newRow("shown level nibble above 9")      << 1 << 0x3C << 42  << "9:42" << ""    << 0x39 << 42;
    // clang-format on
}

void TestDlSkill::okWritesShownItemsAndKeepsHiddenOnes()
{
    QFETCH(int, weapon);
    QFETCH(int, pairByte);
    QFETCH(int, progressByte);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(int, storedPair);
    QFETCH(int, storedProgress);
    StateBuffer state = girlWithOnlySword();
    // For the axe rows, the sword is made not owned and the axe is owned instead, so the axe is
    // the only shown box.
    if (weapon != 1) {
        setFieldByte(state, FirstWeaponRingField + 1, NotOwned);
        setFieldByte(state, FirstWeaponRingField + weapon, 0x01);
    }
    // weapon / 2 picks the shared pair field: weapons 0 and 1 use 96, and weapons 2 and 3 use 97.
    // Progress has one byte per weapon from 112.
    const int pairField = 96 + weapon / 2;
    const int progressField = 112 + weapon;
    setFieldByte(state, pairField, static_cast<std::uint8_t>(pairByte));
    setFieldByte(state, progressField, static_cast<std::uint8_t>(progressByte));
    // Besides the two expected fields, every byte of the state must come out unchanged.
    StateBuffer expected = state;
    setFieldByte(expected, pairField, static_cast<std::uint8_t>(storedPair));
    setFieldByte(expected, progressField, static_cast<std::uint8_t>(storedProgress));

    const auto dialog = showDialog(state, Weapons, Girl);
    QCOMPARE(box(*dialog, weapon + 1)->text(), shown);
    if (!typed.isEmpty())
        typeOver(box(*dialog, weapon + 1), typed);
    click(*dialog, "btnOK");

    QCOMPARE(firstDifference(expected, state), QString());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
}

// The first pair field and the first progress field of each character and kind; the Boy has no
// magic row.
void TestDlSkill::fieldsOfEachCharacter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("character");
    QTest::addColumn<int>("firstPair");
    QTest::addColumn<int>("firstProgress");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Boy's weapons") << int(Weapons) << int(Boy) << 78 << 82 << "Weapon Skill - RANDI";
    QTest::newRow("Girl's weapons") << int(Weapons) << int(Girl) << 96 << 112 << "Weapon Skill - PRIMM";
    QTest::newRow("Sprite's weapons") << int(Weapons) << int(Sprite) << 134 << 150 << "Weapon Skill - POPOI";
    QTest::newRow("Girl's magic") << int(Magic) << int(Girl) << 100 << 120 << "Magic Skill - PRIMM";
    QTest::newRow("Sprite's magic") << int(Magic) << int(Sprite) << 138 << 158 << "Magic Skill - POPOI";
}

// Every weapon owned and every spirit known by both; item i has level i + 1 and progress
// 10 + i, so a box filled from the wrong field shows it.
void TestDlSkill::fieldsOfEachCharacter()
{
    QFETCH(int, kind);
    QFETCH(int, character);
    QFETCH(int, firstPair);
    QFETCH(int, firstProgress);
    QFETCH(QString, caption);
    // Ring bytes of 0 own every weapon, and 0x3F sets both the Girl's and the Sprite's spirit
    // bits.
    StateBuffer state = partyState();
    for (int i = 0; i < TdlgSkill::ItemCount; ++i) {
        setFieldByte(state, FirstWeaponRingField + i, 0x00);
        setFieldByte(state, 104 + i, 0x3F);
        setFieldByte(state, 142 + i, 0x3F);
        setFieldByte(state, firstProgress + i, static_cast<std::uint8_t>(10 + i));
    }
    // Item 2k is the pair's high nibble and item 2k + 1 its low nibble; for k = 1 this gives 3 *
    // 16 + 4 = 0x34.
    for (int k = 0; k < TdlgSkill::ItemCount / 2; ++k)
        setFieldByte(state, firstPair + k, static_cast<std::uint8_t>((2 * k + 1) * 16 + 2 * k + 2));
    StateBuffer expected = state;
    // Typing 755 in box 4 (item 3, the low nibble of the second pair) gives 0x34 -> 0x37 and
    // progress 13 -> 55.
    setFieldByte(expected, firstPair + 1, 0x37);
    setFieldByte(expected, firstProgress + 3, 55);

    const auto dialog = showDialog(state, kind, character);
    QCOMPARE(dialog->windowTitle(), caption);
    QCOMPARE(dialog->focusWidget(), box(*dialog, 1));
    for (int panel = 1; panel <= TdlgSkill::ItemCount; ++panel)
        QCOMPARE(box(*dialog, panel)->text(), QStringLiteral("%1:%2").arg(panel).arg(9 + panel));
    QCOMPARE(label(*dialog, 8)->text(),
             ToQString(kind == Weapons ? WeaponNames[7] : SpiritNames[7]));

    typeOver(box(*dialog, 4), QStringLiteral("755"));
    click(*dialog, "btnOK");

    QCOMPARE(firstDifference(expected, state), QString());
}

// The Girl's spirits use bits 3 to 5 and the Sprite's bits 0 to 2. 0x38 sets only bits 3 to 5, so
// Luna shows for the Girl and the Sprite shows no boxes.
void TestDlSkill::spiritByteDecidesShownSpirits_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<bool>("shown");
    QTest::newRow("Girl: bits 3..5") << int(Girl) << true;
    QTest::newRow("Sprite: bits 0..2") << int(Sprite) << false;
}

void TestDlSkill::spiritByteDecidesShownSpirits()
{
    QFETCH(int, character);
    QFETCH(bool, shown);
    constexpr int Luna = 4;
    StateBuffer state = partyState();
    const int firstSpirit = character == Girl ? 104 : 142;
    for (int s = 0; s < SpiritCount; ++s)
        setFieldByte(state, firstSpirit + s, s == Luna ? 0x38 : 0x00);

    const auto dialog = showDialog(state, Magic, character);

    for (int panel = 1; panel <= TdlgSkill::ItemCount; ++panel) {
        const bool luna = panel == Luna + 1 && shown;
        QCOMPARE(box(*dialog, panel)->isVisible(), luna);
        QCOMPARE(label(*dialog, panel)->text(), luna ? QStringLiteral("Luna") : QString());
    }
}

void TestDlSkill::captionWithoutName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("weapons") << int(Weapons) << "Weapon Skill - ";
    QTest::newRow("magic") << int(Magic) << "Magic Skill - ";
}

// With slot 2 absent, the caption ends after " - ".
void TestDlSkill::captionWithoutName()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    StateBuilder builder(7);
    builder.setName(0, QStringLiteral("RANDI"));
    builder.setAbsent(2);
    StateBuffer state = builder.buffer();

    const auto dialog = showDialog(state, kind, Sprite);

    QCOMPARE(dialog->windowTitle(), caption);
}

void TestDlSkill::nothingWritten_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("character");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("Cancel after editing") << int(Weapons) << int(Girl) << "btnCancel" << int(QDialog::Rejected);
    QTest::newRow("OK on the Boy's magic") << int(Magic) << int(Boy) << "btnOK" << int(QDialog::Accepted);
}

// Cancel after an edit writes nothing. OK on the Boy's magic is accepted but leaves every byte as
// it was, even after typing into box 2.
void TestDlSkill::nothingWritten()
{
    QFETCH(int, kind);
    QFETCH(int, character);
    QFETCH(QString, button);
    QFETCH(int, result);
    StateBuffer state = girlWithOnlySword();
    const StateBuffer before = state;

    const auto dialog = showDialog(state, kind, character);
    typeOver(box(*dialog, 2), QStringLiteral("899"));
    click(*dialog, qPrintable(button));

    QCOMPARE(firstDifference(before, state), QString());
    QCOMPARE(dialog->result(), result);
    QVERIFY(!dialog->isVisible());
}

void TestDlSkill::incompleteBoxBlocksOk_data()
{
    QTest::addColumn<bool>("byEnterKey");
    QTest::newRow("OK clicked") << false;
    QTest::newRow("Enter in a complete box") << true;
}

// The sword's box comes first and is complete, so writing box by box would already have
// stored it when the spear's incomplete box is reached.
void TestDlSkill::incompleteBoxBlocksOk()
{
    // The spear (weapon 3) is also owned, so its box follows the sword's.
    QFETCH(bool, byEnterKey);
    StateBuffer state = girlWithOnlySword();
    setFieldByte(state, FirstWeaponRingField + 3, 0x02);
    const StateBuffer before = state;

    const auto dialog = showDialog(state, Weapons, Girl);
    QLineEdit *sword = box(*dialog, 2);
    QLineEdit *spear = box(*dialog, 4);
    typeOver(sword, QStringLiteral("612"));
    clearLastDigit(spear);
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    if (byEnterKey)
        QTest::keyClick(sword, Qt::Key_Return);
    else
        click(*dialog, "btnOK");

    // A single incomplete box blocks OK, whether OK is clicked or Enter is pressed in a complete
    // box. One warning is shown, nothing is written, the dialog stays open, and focus moves to the
    // incomplete box.
    QCOMPARE(firstDifference(before, state), QString());
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, MessageBox::Kind::Warning);
    QCOMPARE(shown[0].buttons, MessageBox::Buttons::Ok);
    QCOMPARE(shown[0].text, QStringLiteral("Please complete the skill level of Sprite's Spear: one digit "
                                           "for the level and two for the progress."));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->focusWidget(), spear);

    // Restores the missing digit; after that the same OK writes both the sword's and the spear's
    // edits.
    QTest::keyClick(spear, Qt::Key_5);
    click(*dialog, "btnOK");
    QVERIFY(!dialog->isVisible());
    // Field 113 is the sword's progress (112 + 1), and the low nibble of field 96 is its level,
    // from the typed 612.
    QCOMPARE(fieldByte(state, 113), std::uint8_t(12));
    QCOMPARE(fieldByte(state, 96) & 0x0F, 6);
}

QTEST_MAIN(TestDlSkill)
#include "tst_dlSkill.moc"
