// Saves into a game that runs on, on the real thing: Debian's RetroArch with the bsnes-mercury core
// on the project's ROM that, as its mode byte (7E:0000) asks, adds to the gold, holds the gold at
// 777 or takes the Boy's hit points down every frame. A typed value goes in whole onto the game
// as it is, a value the game puts back is told and stays unsaved, what the user did not touch is
// never written, Undo after such a save writes only what it undoes, and the window follows the game.

#include "HeadlessRetroArch.h"

#include "app/MainWindow.h"
#include "dialogs/dlRunningGame.h"
#include "document/SaveStateDocument.h"
#include "game/FieldAccess.h"
#include "live/RunningGame.h"
#include "support/Dialogs.h"
#include "support/rsEdit.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DialogQueue.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/WindowControl.h"
#include "tools/StateBuilder.h"

#include <QAction>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What the ROM does each frame, by the bits of its mode byte.
constexpr char Still = 0;
constexpr char GoldUp = 1;
constexpr char GoldHeld = 2;
constexpr char BoyHurt = 4;

constexpr int GoldAt = 0xCC6A;
constexpr int BoyHpAt = 0xE182;

int Gold(const QByteArray &ram)
{
    return (uchar(ram[GoldAt + 2]) << 16) | (uchar(ram[GoldAt + 1]) << 8) | uchar(ram[GoldAt]);
}

int BoyHp(const QByteArray &ram)
{
    return (uchar(ram[BoyHpAt + 1]) << 8) | uchar(ram[BoyHpAt]);
}

struct NothingAsked : SaveQuestions {
    bool overwriteChangedFile() override { return false; }
    bool saveWithoutBackup(const QString &) override { return false; }
};

}  // namespace

class TestRunningSave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void typedGoldGoesInWholeOntoTheGameAsItIs();
    void putBackIsToldAndStaysUnsaved();
    void undoAfterAPartialSaveWritesOnlyWhatItUndoes();
    void windowFollowsTheGame();
    void boxBeingTypedInKeepsWhatIsTyped();

private:
    void play(char mode) const;
    // The game doing what mode asks for that long, then holding still.
    void playFor(char mode, int milliseconds) const;
    // The window on the running game, opened through its dialog.
    void openIn(TfmMain &window) const;

    QTemporaryDir folder_;
    std::unique_ptr<HeadlessRetroArch> game_;
    // The demo party as put into the game at the start of each test.
    QByteArray inPlay_;
};

void TestRunningSave::initTestCase()
{
    MessageBox::setTestMode(true);
    QVERIFY(folder_.isValid());
    QString problem;
    const QString rom = MakePlayingRom(folder_.path(), &problem);
    QVERIFY2(!rom.isEmpty(), qPrintable(problem));
    game_ = std::make_unique<HeadlessRetroArch>(folder_.filePath(QStringLiteral("game")),
                                                QStringList{QStringLiteral("-L"), RetroArchCore, rom});
    const LiveOutcome up = game_->openWhenUp();
    QVERIFY2(up.ok(), qPrintable(up.message + QStringLiteral("\nRetroArch's log:\n") + game_->log()));
    QVERIFY2(game_->filled(), qPrintable(game_->log()));
    // The hardcore-mode notice, told once a session, is not what these are about.
    HardcoreModeNoticeOnce();
}

void TestRunningSave::init()
{
    play(Still);
    const QByteArray before = game_->workRam();
    QByteArray after = before;
    const StateBuffer demo = StateBuilder::demo();
    for (const WorkRamRange &range : PartyWorkRamRanges())
        for (int address = range.offset; address < range.offset + range.length; ++address)
            after[address] = static_cast<char>(ReadByteAt(demo, address));
    game_->writeWorkRam(before, after);
    inPlay_ = game_->workRam();
    QCOMPARE(Gold(inPlay_), 123456);
}

void TestRunningSave::cleanup()
{
    play(Still);
    MessageBox::takeShown();
    VerifyDialogQueuesEmpty();
}

void TestRunningSave::cleanupTestCase()
{
    game_.reset();
}

void TestRunningSave::play(char mode) const
{
    RetroArchLink link(game_->address());
    QByteArray before;
    if (!link.open().ok() || !link.readWorkRam({{0, 1}}, before).ok())
        qFatal("cannot read the running game's mode byte");
    QByteArray after = before;
    after[0] = mode;
    if (!link.writeWorkRam(before, after).ok())
        qFatal("cannot write the running game's mode byte");
}

void TestRunningSave::playFor(char mode, int milliseconds) const
{
    play(mode);
    QTest::qWait(milliseconds);
    play(Still);
}

void TestRunningSave::openIn(TfmMain &window) const
{
    window.RunningGameAddress = game_->address().toString();
    DialogDriver<TdlgRunningGame> where([](TdlgRunningGame &dialog) { dialog.accept(); });
    window.findChild<QAction *>("mFileOpenRunningGame")->trigger();
    QCOMPARE(where.failure(), QString());
    QVERIFY(window.document().abilities().outsideChanges == OutsideChanges::GameRunsOn);
}

// Gold and HP change between the reading and the save, as in play: the gold typed is in the game
// exactly as typed, not its bytes over the game's, and the HP is the game's.
void TestRunningSave::typedGoldGoesInWholeOntoTheGameAsItIs()
{
    SaveStateDocument document;
    QCOMPARE(document.openRunningGame(game_->address()).result, LoadOutcome::Result::Loaded);
    QCOMPARE(document.party().gold, 123456u);  // 0x01E240
    playFor(GoldUp | BoyHurt, 300);
    const QByteArray played = game_->workRam();
    QVERIFY2(Gold(played) > 123456 && BoyHp(played) < BoyHp(inPlay_), qPrintable(QString::number(Gold(played))));

    // 0x01F040 shares its low byte with what was read, not with what the game holds now.
    PartyModel edited = document.party();
    edited.gold = 0x01F040;
    document.setParty(edited);
    NothingAsked questions;
    const SaveOutcome saved = document.save(questions, PartyWrites::AsTheWindowSaves);
    QCOMPARE(saved.result, SaveOutcome::Result::Saved);
    QVERIFY(!document.isModified());

    QByteArray expected = played;
    expected[GoldAt] = char(0x40);
    expected[GoldAt + 1] = char(0xF0);
    expected[GoldAt + 2] = char(0x01);
    const QByteArray now = game_->workRam();
    QVERIFY2(now == expected, qPrintable(FirstDifference(now, expected)));
    // After the save the document holds the game's values.
    QCOMPARE(document.party().character(Character::Boy).hitPoints, BoyHp(played));
}

void TestRunningSave::putBackIsToldAndStaysUnsaved()
{
    play(GoldHeld);
    SaveStateDocument document;
    QCOMPARE(document.openRunningGame(game_->address()).result, LoadOutcome::Result::Loaded);
    QCOMPARE(document.party().gold, 777u);
    PartyModel edited = document.party();
    edited.gold = 4242;
    edited.character(Character::Girl).name = QStringLiteral("QUERN");
    document.setParty(edited);
    NothingAsked questions;
    const SaveOutcome saved = document.save(questions, PartyWrites::AsTheWindowSaves);
    QCOMPARE(saved.result, SaveOutcome::Result::ChangedBack);
    QCOMPARE(saved.detail, QStringLiteral("the game put back gold: 777"));
    // The gold stays the user's and unsaved; the name went in.
    QVERIFY(document.isModified());
    QCOMPARE(document.edits().size(), std::size_t(1));
    QCOMPARE(document.edits()[0].value->name, QStringLiteral("gold"));
    QCOMPARE(document.party().gold, 4242u);
    QCOMPARE(document.savedParty().gold, 777u);
    QCOMPARE(document.savedParty().character(Character::Girl).name, QStringLiteral("QUERN"));
    QCOMPARE(Gold(game_->workRam()), 777);

    const ProgramRun edit = RunProgram(QStringLiteral(QUERNWICK_EDIT),
                                       {QStringLiteral("--retroarch=%1").arg(game_->address().toString()),
                                        QStringLiteral("gold=4242"), QStringLiteral("candy=5")});
    QCOMPARE(edit.exitCode, 1);
    QVERIFY2(edit.err.contains(QStringLiteral("the game put back gold: 777")), qPrintable(edit.err));
    // The candy went in, and is told as changed; the gold is not.
    QCOMPARE(edit.out, QStringLiteral("candy 4 -> 5\n"));
}

// The case: the gold is put back while the game takes the Boy's HP down; Undo then Save
// writes the gold as it was before the edit and nothing else, the HP the game's own.
void TestRunningSave::undoAfterAPartialSaveWritesOnlyWhatItUndoes()
{
    TfmMain window;
    openIn(window);
    auto *gold = ControlOf<TrsEdit>(window, "eGold");
    play(GoldHeld | BoyHurt);
    Enter(gold, 4242);
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    window.findChild<QAction *>("mFileSave")->trigger();
    const QList<MessageBox::Shown> told = MessageBox::takeShown();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].text.contains("the game put back gold: 777"), qPrintable(told[0].text));
    QCOMPARE(gold->text(), "4242");
    QVERIFY(ShownTitle(window).endsWith('*'));

    play(Still);
    const QByteArray before = game_->workRam();
    QVERIFY(BoyHp(before) < BoyHp(inPlay_));
    window.findChild<QAction *>("mEditUndo")->trigger();
    QCOMPARE(gold->text(), "123456");
    window.findChild<QAction *>("mFileSave")->trigger();
    QCOMPARE(MessageBox::takeShown().size(), 0);
    QByteArray expected = before;
    expected[GoldAt] = char(0x40);
    expected[GoldAt + 1] = char(0xE2);
    expected[GoldAt + 2] = char(0x01);
    const QByteArray now = game_->workRam();
    QVERIFY2(now == expected, qPrintable(FirstDifference(now, expected)));
    QVERIFY(!ShownTitle(window).endsWith('*'));
}

void TestRunningSave::windowFollowsTheGame()
{
    TfmMain window;
    openIn(window);
    window.AppActivate();
    auto *gold = ControlOf<TrsEdit>(window, "eGold");
    auto *hp = qobject_cast<TrsEdit *>(window.findControl("eBoyHP"));
    QVERIFY(hp);
    Enter(gold, 5555);
    // The game takes the Boy's HP down: the window shows it within a second or so, and keeps the
    // gold the user typed.
    playFor(BoyHurt, 200);
    const int gameHp = BoyHp(game_->workRam());
    QVERIFY(gameHp < BoyHp(inPlay_));
    QTRY_COMPARE_WITH_TIMEOUT(hp->text(), QString::number(gameHp), 2500);
    QCOMPARE(gold->text(), "5555");
    QVERIFY(ShownTitle(window).endsWith('*'));
    QCOMPARE(MessageBox::takeShown().size(), 0);

    // Coming back to a game that changed, with edits not saved, asks what to do; Cancel keeps them.
    window.AppDeActivate();
    playFor(BoyHurt, 200);
    const int laterHp = BoyHp(game_->workRam());
    MessageBox::setNextAnswer(MessageBox::Answer::Cancel);
    window.AppActivate();
    const QList<MessageBox::Shown> asked = MessageBox::takeShown();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].text.startsWith("The running game has changed since Quernwick last read it."), qPrintable(asked[0].text));
    QVERIFY(asked[0].text.contains("(gold)"));
    QCOMPARE(hp->text(), QString::number(laterHp));
    QCOMPARE(gold->text(), "5555");
}

// The window follows the game every second; the box the user is typing in keeps what is typed,
// a number and a name alike, and Enter then takes it as an edit.
void TestRunningSave::boxBeingTypedInKeepsWhatIsTyped()
{
    TfmMain window;
    window.show();
    openIn(window);
    window.AppActivate();
    window.findChild<QTabWidget *>("PageControl1")->setCurrentWidget(window.findControl("tsBoyInfo"));
    auto *hp = qobject_cast<TrsEdit *>(window.findControl("eBoyHP"));
    auto *name = qobject_cast<TrsEdit *>(window.findControl("eBoyName"));
    QVERIFY(hp && name);
    const auto boy = [&](const PartyModel &party) { return party.character(Character::Boy); };

    hp->setFocus();
    hp->selectAll();
    QTest::keyClicks(hp, "77");
    playFor(BoyHurt, 200);
    const int gameHp = BoyHp(game_->workRam());
    QVERIFY(gameHp < BoyHp(inPlay_) && gameHp != 77);
    QTRY_COMPARE_WITH_TIMEOUT(boy(window.document().party()).hitPoints, gameHp, 2500);
    QCOMPARE(hp->text(), "77");
    QTest::keyClick(hp, Qt::Key_Return);
    QCOMPARE(boy(window.document().party()).hitPoints, 77);
    QCOMPARE(hp->text(), "77");

    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "QUE");
    playFor(BoyHurt, 200);
    const int laterHp = BoyHp(game_->workRam());
    QTRY_COMPARE_WITH_TIMEOUT(boy(window.document().savedParty()).hitPoints, laterHp, 2500);
    QCOMPARE(name->text(), "QUE");
    QCOMPARE(hp->text(), "77");
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

QTEST_MAIN(TestRunningSave)
#include "tst_running_save.moc"
