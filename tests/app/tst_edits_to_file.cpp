// Edits made in the window as a user makes them, and what Save writes of them: names typed
// key by key, whole numbers, a reload over text being typed, and the skill dialog's OK.

#include "DocumentFixture.h"

#include "dialogs/dlSkill.h"
#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "support/Dialogs.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DialogQueue.h"
#include "tools/StateBuilder.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Each table is indexed by the character column of namesTypedKeyByKey: 0 is the boy, 1 the girl, 2
// the sprite. Each table holds that character's page, name box and the hint the refusal warning
// quotes.
const char *const CharacterPageName[CharacterCount] = {"tsBoyInfo", "tsGirlInfo", "tsSpriteInfo"};
const char *const NameBox[CharacterCount] = {"eBoyName", "eGirlName", "eSpriteName"};
const char *const NameHint[CharacterCount] = {"Boy's name", "Girl's name", "Sprite's name"};

}  // namespace

class TestEditsToFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namesTypedKeyByKey_data();
    void namesTypedKeyByKey();
    void wholeNumbersShowWhatIsSaved_data();
    void wholeNumbersShowWhatIsSaved();
    void reloadShowsTheStoredValues_data();
    void reloadShowsTheStoredValues();
    void skillDialogOkReachesTheFile();

private:
    // Gives the box the focus on its page and replaces its text key by key.
    TrsEdit *typeInto(const char *page, const char *box, const QString &typed) const;

    // QtTest calls init and cleanup around every data row, so each row gets a fresh document and
    // window.
    std::unique_ptr<DocumentFixture> f;
};

void TestEditsToFile::init()
{
    f = std::make_unique<DocumentFixture>();
    QVERIFY(f->isValid());
}

void TestEditsToFile::cleanup()
{
    // The fixture is destroyed before the recorders are drained, so message boxes and file dialogs
    // raised while the window closes are discarded too. They cannot leak into the next row's
    // counts.
    f.reset();
    MessageBox::takeShown();
    TFileDialog::takeExecuted();
    VerifyDialogQueuesEmpty();
}

// selectAll followed by one Backspace clears the box through a key event rather than setText, so
// the box's own key handling sees every change. With an empty typed string the box simply ends
// empty.
TrsEdit *TestEditsToFile::typeInto(const char *page, const char *box, const QString &typed) const
{
    f->showPage(page);
    auto *edit = f->control<TrsEdit>(box);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    return edit;
}

// A refused row expects a warning and an untouched file. "al bo-2!" shows "ALBO" because letters
// are upper-cased and everything else is dropped; four letters pass. "watsmee" loses its seventh
// key, so six letters is the box's limit.
void TestEditsToFile::namesTypedKeyByKey_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("character");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("refused");

    const QByteArray save = "mFileSave";
    QTest::newRow("Boy emptied") << save << 0 << true << "" << "" << true;
    QTest::newRow("Boy, two letters") << save << 0 << true << "al" << "AL" << true;
    QTest::newRow("Boy, spaces and signs dropped") << save << 0 << true << "al bo-2!" << "ALBO" << false;
    QTest::newRow("Boy, three letters") << save << 0 << true << "Bob" << "BOB" << false;
    QTest::newRow("Girl, six letters in lower case") << save << 1 << true << "flammy" << "FLAMMY" << false;
    QTest::newRow("Girl emptied") << save << 1 << true << "" << "" << true;
    QTest::newRow("Sprite, seventh letter dropped") << save << 2 << true << "watsmee" << "WATSME" << false;
    QTest::newRow("Sprite, one letter, Save As") << QByteArray("mFileSaveAs") << 2 << true << "p" << "P" << true;
    QTest::newRow("absent Girl's empty name") << save << 1 << false << "" << "" << false;
}

void TestEditsToFile::namesTypedKeyByKey()
{
    QFETCH(QByteArray, command);
    QFETCH(int, character);
    QFETCH(bool, present);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, refused);
    StateBuffer state = StateBuilder::demo();
    // An absent character has an empty name and a zero party flag byte, as the last row needs.
    if (!present) {
        QVERIFY(PutField(state, QString(), 0, NameField(character)));
        QVERIFY(WriteByteAt(state, PartyFlagAddress(character), 0));
    }
    const QString path = f->writeState("Names.ZST", state);
    f->open(path);
    // The girl is present in every row except the row that makes her absent, which proves the flag
    // byte was read on open.
    QCOMPARE(f->window().document().party().character(Character::Girl).present, character != 1 || present);

    // An absent character's page is hidden and her box left as loaded.
    TrsEdit *box = present ? typeInto(CharacterPageName[character], NameBox[character], typed)
                           : f->control<TrsEdit>(NameBox[character]);
    QCOMPARE(box->text(), shown);
    // Saved from another page, so that a refusal must bring the name's page to the front.
    f->showPage("tsPartyInfo");
    f->control<TrsEdit>("eGold")->setFocus();
    // Discards file dialogs recorded so far, so the count checked after a refusal covers only the
    // triggered command. For Save As, this shows that no file dialog opened before the refusal.
    TFileDialog::takeExecuted();
    if (refused)
        MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    f->trigger(command);

    if (refused) {
        const QList<MessageBox::Shown> boxes = MessageBox::takeShown();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, MessageBox::Kind::Warning);
        QCOMPARE(boxes[0].buttons, MessageBox::Buttons::Ok);
        QCOMPARE(boxes[0].text,
                 QString("Couldn't Save: The %1 needs at least three letters.").arg(NameHint[character]));
        // The refusal comes before any file dialog, even for Save As.
        QCOMPARE(TFileDialog::takeExecuted().size(), 0);
        QCOMPARE(f->currentPage(), CharacterPageName[character]);
        QCOMPARE(QApplication::focusWidget(), box);
        // The file still holds exactly what writeState wrote.
        QCOMPARE(FileDifference(path, BytesOf(state)), "same");
        return;
    }
    QCOMPARE(MessageBox::takeShown().size(), 0);
    // The saved file must differ from the written state only in this character's name field, which
    // holds the shown text.
    StateBuffer expected = state;
    QVERIFY(PutField(expected, shown, 0, NameField(character)));
    const QByteArray file = DocumentFixture::readFile(path);
    QCOMPARE(FirstDifference(file, BytesOf(expected)), "same");
    const StateBuffer saved = StateOf(file);
    // Saving an absent character's empty name must not make her present.
    QCOMPARE(IsCharacterPresent(saved, character), present);
    QCOMPARE(GetFieldText(saved, NameField(character)), shown);
}

void TestEditsToFile::wholeNumbersShowWhatIsSaved_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The expected bytes are placed at WramFileOffset plus this address, as traced below.
    QTest::addColumn<int>("address");     // in work RAM
    QTest::addColumn<QByteArray>("bytes");  // written there, least significant first

    // Each row's byte count is the field's width. 127 is 0x7f in three bytes, 1500 is 0x05dc
    // written as dc 05 00, 45 is 2d 00 in two bytes, and 95 is the single byte 5f. Non-digits are
    // dropped as typed, so no sign or fraction reaches the file.
    QTest::newRow("gold with a decimal point") << QByteArray("tsPartyInfo") << QByteArray("eGold") << "12.7" << "127"
                                               << 0xCC6A << QByteArray::fromHex("7f0000");
    QTest::newRow("experience with a separator") << QByteArray("tsBoyInfo") << QByteArray("eBoyExp") << "1,500"
                                                 << "1500" << 0xE18D << QByteArray::fromHex("dc0500");
    QTest::newRow("hit points with a sign") << QByteArray("tsGirlInfo") << QByteArray("eGirlHP") << "-45" << "45"
                                            << 0xE382 << QByteArray::fromHex("2d00");
    QTest::newRow("magic points, a decimal") << QByteArray("tsSpriteInfo") << QByteArray("eSpriteMP") << "9.5"
                                             << "95" << 0xE586 << QByteArray::fromHex("5f");
}

void TestEditsToFile::wholeNumbersShowWhatIsSaved()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, address);
    QFETCH(QByteArray, bytes);
    const QByteArray demo = BytesOf(StateBuilder::demo());
    const QString path = f->writeFile("Numbers.ZST", demo);
    f->open(path);
    QByteArray expected = demo;
    // replace keeps the buffer's length, so only the field's bytes change.
    expected.replace(WramFileOffset + address, bytes.size(), bytes);

    TrsEdit *edit = typeInto(page.constData(), box.constData(), typed);
    QCOMPARE(edit->text(), shown);
    // Saved while still being typed, then again after it was taken.
    f->trigger("mFileSave");
    QCOMPARE(edit->text(), shown);
    QCOMPARE(FileDifference(path, expected), "same");
    f->showPage("tsArmor");
    QCOMPARE(edit->text(), shown);
    f->trigger("mFileSave");
    QCOMPARE(FileDifference(path, expected), "same");
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

void TestEditsToFile::reloadShowsTheStoredValues_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no gold") << QByteArray("tsPartyInfo") << QByteArray("eGold") << GoldField << 0 << "0";
    QTest::newRow("no experience") << QByteArray("tsSpriteInfo") << QByteArray("eSpriteExp") << 133 << 0 << "0";
    QTest::newRow("hit points as stored") << QByteArray("tsBoyInfo") << QByteArray("eBoyHP") << 75 << 45 << "45";
}

void TestEditsToFile::reloadShowsTheStoredValues()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, box);
    QFETCH(int, field);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    StateBuffer state = StateBuilder::demo();
    // Stores the row's value straight into the field before the file is written, so the box starts
    // from a known value.
    QVERIFY(PutField(state, static_cast<std::uint32_t>(stored), 0, field));
    const QString path = f->writeState("Reloaded.ZST", state);
    f->open(path);
    const QByteArray bytes = DocumentFixture::readFile(path);

    // The number being typed counts as an edit, which the reload asks about first.
    TrsEdit *edit = typeInto(page.constData(), box.constData(), "7");
    // Discard answers the unsaved-edit question the reload asks, which is why exactly one box is
    // counted afterwards.
    MessageBox::setNextAnswer(MessageBox::Answer::Discard);
    f->trigger("mFileReload");
    QCOMPARE(MessageBox::takeShown().size(), 1);
    // After the reload the box shows the value from the file again, not "7". The box keeps the
    // focus, and the document counts as unmodified.
    QCOMPARE(edit->text(), shown);
    QCOMPARE(QApplication::focusWidget(), edit);
    QVERIFY(!f->window().document().isModified());
    f->trigger("mFileSave");
    QCOMPARE(MessageBox::takeShown().size(), 0);
    // The save writes nothing from the abandoned "7", so the file stays byte for byte as loaded.
    QCOMPARE(FileDifference(path, bytes), "same");
}

void TestEditsToFile::skillDialogOkReachesTheFile()
{
    // Skill levels are kept two to a pair field, so the boomerang's level is in pair Boomerang /
    // 2, which is pair 3.
    constexpr int Boomerang = 6;  // shares its level byte with the javelin, which the party lacks
    const TCharacterFields &girl = CharacterFields[1];
    StateBuffer state = StateBuilder::demo();
    QCOMPARE(DecodeWeaponSlot(GetFieldText(state, FirstWeaponRingField + 7)).levelIndex, 255);
    // Gives the boomerang a known starting level of 2 in its shared pair before the dialog opens.
    QVERIFY(PutField(state, 2u, 5, girl.firstWeaponSkillPair + Boomerang / 2));
    const QString path = f->writeState("Skills.ZST", state);
    f->open(path);

    QString typed;
    // Runs inside the modal skill dialog once it is shown. It returns control to the test only
    // after OK closes the dialog.
    DialogDriver<TdlgSkill> driver([&typed](TdlgSkill &dialog) {
        auto *boomerang = dialog.findChild<QLineEdit *>("eSkill7");
        boomerang->setFocus();
        // home(false) moves the cursor to the start without selecting, so the keys go in before
        // the existing text.
        boomerang->home(false);
        // The box itself inserts the colon, so typing 735 yields 7:35, that is level 7 with
        // progress 35.
        QTest::keyClicks(boomerang, "735");
        typed = boomerang->text();
        QTest::mouseClick(dialog.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
    });
    f->showPage("tsGirlInfo");
    f->control<QPushButton>("btnGirlWSkill")->click();
    // An empty failure string means the driver ran and found both controls.
    QCOMPARE(driver.failure(), QString());
    QCOMPARE(typed, "7:35");
    f->trigger("mFileSave");

    StateBuffer expected = state;
    QVERIFY(PutField(expected, 35u, 0, girl.firstWeaponProgress + Boomerang));
    QVERIFY(PutField(expected, 7u, 5, girl.firstWeaponSkillPair + Boomerang / 2));
    QCOMPARE(FileDifference(path, BytesOf(expected)), "same");
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot, data rows
// included.
QTEST_MAIN(TestEditsToFile)
#include "tst_edits_to_file.moc"
