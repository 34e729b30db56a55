// The game while it runs, on the real thing: Debian's RetroArch running its bsnes-mercury core
// headless on the project's own ROM, with the demo party put into its work RAM. The document,
// quernwick-dump, quernwick-edit and the window each read it and write only what was edited,
// checked with reads of all 128 KiB; a game not in play, a refused edit and a RetroArch that does
// not answer change nothing.

#include "HeadlessRetroArch.h"

#include "app/MainWindow.h"
#include "dialogs/dlRunningGame.h"
#include "document/SaveStateDocument.h"
#include "game/FieldAccess.h"
#include "game/PartyValues.h"
#include "live/RunningGame.h"
#include "support/Dialogs.h"
#include "support/rsEdit.h"
#include "tests/support/WindowControl.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DialogQueue.h"
#include "tests/support/ProgramRun.h"
#include "tools/StateBuilder.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Where the party lies in work RAM: every field of the game's table and the party flags.
constexpr int PartyFrom = 0xCC00;
constexpr int PartyTo = 0xE600;

// Runs a built tool named by a C string, such as the QUERNWICK_EDIT or QUERNWICK_DUMP path, and
// returns RunProgram's exit code and captured output unchanged.
ProgramRun RunTool(const char *program, const QStringList &arguments)
{
    return RunProgram(QString::fromLocal8Bit(program), arguments);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, all against one shared RetroArch
// in game_, so that order matters: the first test needs the ROM's own work RAM, and the last stops
// RetroArch.
class TestRunningGame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    // Must stay the first test: it checks that inPlay_ is still false, because the demo party has
    // not yet been written over the ROM's pattern.
    void gameNotInPlayIsRefused();
    void documentWritesOnlyTheEdits();
    void commandLineEditsTheGame();
    void refusedEditChangesNothing();
    void nothingAnsweringIsToldInSeconds();
    void windowOpensSavesAndReadsAgain();
    // Must stay the last test: it stops the shared RetroArch, so any test after it would find
    // nothing answering.
    void lostConnectionKeepsTheEdits();

private:
    // The demo party in work RAM, once.
    void putTheGameInPlay();
    QString at() const { return QStringLiteral("--retroarch=127.0.0.1:%1").arg(game_->port()); }

    QTemporaryDir folder_;
    std::unique_ptr<HeadlessRetroArch> game_;
    // Stays true once set, because nothing puts the ROM's pattern back; later tests therefore
    // reuse whatever RAM earlier tests left.
    bool inPlay_ = false;
};

void TestRunningGame::initTestCase()
{
    // Message boxes are collected through takeShown and answered by setNextAnswer instead of
    // waiting for a user.
    MessageBox::setTestMode(true);
    QVERIFY(folder_.isValid());
    QString problem;
    // Gives the ROM's path in the temporary folder, or an empty string with the reason in problem.
    const QString rom = MakeRom(folder_.path(), &problem);
    QVERIFY2(!rom.isEmpty(), qPrintable(problem));
    // The core's path is fixed, so a missing core fails here, naming the package to install,
    // rather than as an obscure RetroArch error.
    QVERIFY2(QFile::exists(RetroArchCore),
             qPrintable(RetroArchCore + QStringLiteral(" is missing: install libretro-bsnes-mercury-performance")));
    game_ = std::make_unique<HeadlessRetroArch>(folder_.filePath(QStringLiteral("game")),
                                                QStringList{QStringLiteral("-L"), RetroArchCore, rom});
    // If RetroArch never answers, the failure shows RetroArch's log next to the message.
    const LiveOutcome up = game_->openWhenUp();
    QVERIFY2(up.ok(), qPrintable(up.message + QStringLiteral("\nRetroArch's log:\n") + game_->log()));
    QVERIFY2(game_->filled(), qPrintable(game_->log()));
}

void TestRunningGame::cleanupTestCase()
{
    game_.reset();
}

void TestRunningGame::cleanup()
{
    // Drops any boxes a test left unread, so the next test's counts start at zero.
    MessageBox::takeShown();
    VerifyDialogQueuesEmpty();
}

void TestRunningGame::putTheGameInPlay()
{
    // Only the first call writes; later calls return at once, and each test takes its own "before"
    // read.
    if (inPlay_)
        return;
    const QByteArray before = game_->workRam();
    QByteArray after = before;
    const StateBuffer demo = StateBuilder::demo();
    for (int address = PartyFrom; address < PartyTo; ++address)
        after[address] = static_cast<char>(ReadByteAt(demo, address));
    // writeWorkRam is given both the bytes just read and the wanted bytes; the full read on the
    // next line confirms the result.
    game_->writeWorkRam(before, after);
    QCOMPARE(game_->workRam(), after);
    inPlay_ = true;
}

// The ROM's pattern is no game in play: the Boy's name is not there.
void TestRunningGame::gameNotInPlayIsRefused()
{
    QVERIFY(!inPlay_);
    const QByteArray before = game_->workRam();
    SaveStateDocument document;
    // The ROM's pattern has no Boy's name, so opening gives Unusable and the document stays
    // closed.
    const LoadOutcome loaded = document.openRunningGame(game_->address());
    QCOMPARE(loaded.result, LoadOutcome::Result::Unusable);
    QVERIFY(!document.isOpen());

    // The tool refuses with exit code 1, putting its name and the address in front of the
    // document's own message.
    const ProgramRun edit = RunTool(QUERNWICK_EDIT, {at(), QStringLiteral("gold=1")});
    QCOMPARE(edit.exitCode, 1);
    QVERIFY2(edit.err.startsWith(QStringLiteral("quernwick-edit: RetroArch at 127.0.0.1:%1: This SaveState either "
                                                "isn't from Secret of Mana")
                                     .arg(game_->port())),
             qPrintable(edit.err));
    // A compare of all of work RAM proves the refused edit wrote nothing.
    QCOMPARE(game_->workRam(), before);

    // Read all the same, as a file without the game is: the pattern's bytes at the gold.
    const ProgramRun dump = RunTool(QUERNWICK_DUMP, {at()});
    QCOMPARE(dump.exitCode, 0);
    QVERIFY2(dump.out.startsWith("format RetroArch 1.14.0, super_nes, running game\n"), qPrintable(dump.out));
    // Dump still succeeds and decodes the gold from whatever bytes lie there, just as it does for
    // a file.
    QVERIFY(dump.out.contains("\ngold 13421772\n"));
}

void TestRunningGame::documentWritesOnlyTheEdits()
{
    putTheGameInPlay();
    const QByteArray before = game_->workRam();
    SaveStateDocument document;
    // Loaded now, because the demo party is in place; its gold is 123456 and the Girl is named
    // PRIMM.
    QCOMPARE(document.openRunningGame(game_->address()).result, LoadOutcome::Result::Loaded);
    QCOMPARE(document.title(), QStringLiteral("RetroArch: ") + RomName);
    QCOMPARE(document.party().gold, 123456u);
    QCOMPARE(document.party().character(Character::Girl).name, "PRIMM");

    PartyModel edited = document.party();
    edited.gold = 4242;
    edited.character(Character::Girl).name = "QUERN";
    document.setParty(edited);
    // Answers no to both questions; even so, the save below must come out Saved.
    struct : SaveQuestions {
        bool overwriteChangedFile() override { return false; }
        bool saveWithoutBackup(const QString &) override { return false; }
    } nothingAsked;
    const SaveOutcome saved = document.save(nothingAsked, PartyWrites::AsTheWindowSaves);
    QCOMPARE(saved.result, SaveOutcome::Result::Saved);
    QVERIFY(!document.isModified());

    // Expected is "before" with only the gold and NameField(1), the Girl's name, changed;
    // comparing all of RAM shows that nothing else was written.
    StateBuffer expected = WorkRamState(before);
    PutField(expected, 4242u, 0, GoldField);
    PutField(expected, QStringLiteral("QUERN"), 0, NameField(1));
    const QByteArray now = game_->workRam();
    QVERIFY2(now == WorkRamBytes(expected), qPrintable(FirstDifference(now, WorkRamBytes(expected))));

    // Read again as the game holds it.
    game_->writeWorkRam(now, WorkRamBytes([&] {
              StateBuffer changed = WorkRamState(now);
              PutField(changed, 77u, 0, GoldField);
              return changed;
          }()));
    QCOMPARE(document.reload().result, LoadOutcome::Result::Loaded);
    QCOMPARE(document.party().gold, 77u);
}

void TestRunningGame::commandLineEditsTheGame()
{
    putTheGameInPlay();
    const QByteArray before = game_->workRam();
    const ProgramRun edit = RunTool(QUERNWICK_EDIT, {at(), QStringLiteral("gold=4243"), QStringLiteral("girl.name=wendy"),
                                                     QStringLiteral("candy=7")});
    // Told before it writes.
    QCOMPARE(edit.err, QStringLiteral("quernwick-edit: RetroArch at 127.0.0.1:%1: A write into the running game turns "
                                      "RetroArch's achievements hardcore mode off, if it is on.\n")
                           .arg(game_->port()));
    QCOMPARE(edit.exitCode, 0);
    const PartyModel read = PartyModel::Read(WorkRamState(before));
    // The report follows the tool's order (gold, candy, girl.name) rather than the command line's,
    // and the name is upper-cased: "wendy" becomes WENDY. The old values come from a model read
    // out of "before".
    QCOMPARE(edit.out, QStringLiteral("gold %1 -> 4243\ncandy %2 -> 7\ngirl.name %3 -> WENDY\n")
                           .arg(read.gold)
                           .arg(read.itemCounts[0])
                           .arg(read.character(Character::Girl).name));

    StateBuffer expected = WorkRamState(before);
    PartyModel edited = read;
    edited.gold = 4243;
    edited.itemCounts[0] = 7;
    edited.character(Character::Girl).name = "WENDY";
    // Expected RAM is built by writing only the parts ChangedParts reports; the whole of RAM is
    // then compared.
    for (const PartOfState part : ChangedParts(read, edited))
        edited.writePart(expected, part);
    const QByteArray now = game_->workRam();
    QVERIFY2(now == WorkRamBytes(expected), qPrintable(FirstDifference(now, WorkRamBytes(expected))));

    const ProgramRun dump = RunTool(QUERNWICK_DUMP, {at()});
    QCOMPARE(dump.exitCode, 0);
    QVERIFY(dump.out.contains("\ngold 4243\n"));
    // The form --help shows works: the address after a space.
    QVERIFY(RunTool(QUERNWICK_DUMP, {QStringLiteral("--help")}).out.contains("  --retroarch <HOST:PORT> "));
    const ProgramRun spaced = RunTool(QUERNWICK_DUMP, {QStringLiteral("--retroarch"), QStringLiteral("127.0.0.1:%1").arg(game_->port())});
    QCOMPARE(spaced.err, QString());
    QCOMPARE(spaced.exitCode, 0);
    QVERIFY(spaced.out.contains("\ngold 4243\n"));
}

void TestRunningGame::refusedEditChangesNothing()
{
    putTheGameInPlay();
    const QByteArray before = game_->workRam();
    // A valid gold=5 next to an invalid boy.level=0: the whole run is refused, and the RAM compare
    // shows that the gold was not written either.
    const ProgramRun edit = RunTool(QUERNWICK_EDIT, {at(), QStringLiteral("gold=5"), QStringLiteral("boy.level=0")});
    QCOMPARE(edit.exitCode, 1);
    QCOMPARE(edit.err, QStringLiteral("quernwick-edit: RetroArch at 127.0.0.1:%1: boy.level=0: boy.level takes 1 to 99\n")
                           .arg(game_->port()));
    QCOMPARE(game_->workRam(), before);
}

void TestRunningGame::nothingAnsweringIsToldInSeconds()
{
    // A port with nothing behind it, so the tool hears no answer and has to time out on its own.
    const quint16 port = FreeUdpPort();
    QElapsedTimer clock;
    clock.start();
    // By name: the lookup says nothing of its own on the way.
    const ProgramRun edit =
        RunTool(QUERNWICK_EDIT, {QStringLiteral("--retroarch=localhost:%1").arg(port), QStringLiteral("gold=5")});
    // The tool must give up in under 8 seconds.
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(edit.exitCode, 1);
    QVERIFY2(edit.err.startsWith(QStringLiteral("quernwick-edit: RetroArch at localhost:%1: ").arg(port)),
             qPrintable(edit.err));
    QVERIFY2(edit.err.contains("Network Commands"), qPrintable(edit.err));
    // Exactly one line of error, so the lookup of "localhost" adds no output of its own.
    QCOMPARE(edit.err.count('\n'), 1);
}

void TestRunningGame::windowOpensSavesAndReadsAgain()
{
    putTheGameInPlay();
    TfmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Handles the dialog when it opens: fills in host and port, then presses OK; failure() stays
    // empty only if that worked.
    DialogDriver<TdlgRunningGame> where([this](TdlgRunningGame &dialog) {
        dialog.findChild<QLineEdit *>("eHost")->setText("127.0.0.1");
        dialog.findChild<QSpinBox *>("ePort")->setValue(game_->port());
        dialog.findChild<QPushButton *>("btnOK")->click();
    });
    window.findChild<QAction *>("mFileOpenRunningGame")->trigger();
    QCOMPARE(where.failure(), QString());
    QCOMPARE(MessageBox::takeShown().size(), 0);
    // The running game opens as something that changes outside the window.
    QVERIFY(window.document().abilities().outsideChanges == OutsideChanges::GameRunsOn);
    QCOMPARE(ShownTitle(window), QStringLiteral("Quernwick - RetroArch: ") + RomName);
    const QString format = window.findChild<QLabel *>("labFormat")->text();
    QVERIFY2(format.startsWith("RetroArch 1.") && format.endsWith(" · super_nes · running game"), qPrintable(format));
    // Save As stays disabled, since a running game has no file to save under another name.
    QVERIFY(!window.findChild<QAction *>("mFileSaveAs")->isEnabled());
    // The window keeps the address; lostConnectionKeepsTheEdits sets it beforehand so the dialog
    // can be accepted as it is.
    QCOMPARE(window.RunningGameAddress, QStringLiteral("127.0.0.1:%1").arg(game_->port()));

    const QByteArray before = game_->workRam();
    auto *gold = ControlOf<TrsEdit>(window, "eGold");
    Enter(gold, 999);
    // The trailing asterisk marks unsaved edits.
    QCOMPARE(ShownTitle(window), QStringLiteral("Quernwick - RetroArch: ") + RomName + "*");
    // The first write of the session is preceded by what it does to hardcore mode.
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    window.findChild<QAction *>("mFileSave")->trigger();
    const QList<MessageBox::Shown> told = MessageBox::takeShown();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].kind, MessageBox::Kind::Information);
    QCOMPARE(told[0].text, QStringLiteral("A write into the running game turns RetroArch's achievements hardcore mode off, if it is on."));
    StateBuffer expected = WorkRamState(before);
    PutField(expected, 999u, 0, GoldField);
    QCOMPARE(game_->workRam(), WorkRamBytes(expected));
    QCOMPARE(ShownTitle(window), QStringLiteral("Quernwick - RetroArch: ") + RomName);
    // Once.
    Enter(gold, 998);
    window.findChild<QAction *>("mFileSave")->trigger();
    QCOMPARE(MessageBox::takeShown().size(), 0);
    PutField(expected, 998u, 0, GoldField);
    QCOMPARE(game_->workRam(), WorkRamBytes(expected));

    // The game runs on: a return to the window reads it again.
    StateBuffer played = expected;
    PutField(played, 31u, 0, GoldField);
    game_->writeWorkRam(WorkRamBytes(expected), WorkRamBytes(played));
    // With no unsaved edits, returning to the window rereads the game without asking; Reload then
    // agrees and asks nothing either.
    window.AppActivate();
    QCOMPARE(gold->text(), "31");
    window.findChild<QAction *>("mFileReload")->trigger();
    QCOMPARE(gold->text(), "31");
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

// Last, as it stops RetroArch.
void TestRunningGame::lostConnectionKeepsTheEdits()
{
    putTheGameInPlay();
    // The hardcore-mode notice, told once a session, is not what this is about.
    HardcoreModeNoticeOnce();
    TfmMain window;
    window.RunningGameAddress = game_->address().toString();
    DialogDriver<TdlgRunningGame> where([](TdlgRunningGame &dialog) { dialog.accept(); });
    window.findChild<QAction *>("mFileOpenRunningGame")->trigger();
    QCOMPARE(where.failure(), QString());
    QVERIFY(window.document().abilities().outsideChanges == OutsideChanges::GameRunsOn);
    auto *gold = ControlOf<TrsEdit>(window, "eGold");
    Enter(gold, 5);

    // Stopping RetroArch before the save makes the write fail.
    game_->stop();
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    window.findChild<QAction *>("mFileSave")->trigger();
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
    QVERIFY2(shown[0].text.startsWith("Couldn't write into the running game."), qPrintable(shown[0].text));
    QVERIFY(shown[0].text.contains("The edits stay in the window."));
    // After the failed write the document stays modified and the typed 5 stays in the box.
    QVERIFY(window.document().isModified());
    QCOMPARE(gold->text(), "5");
    // Closing asks about them; Cancel keeps the window.
    MessageBox::setNextAnswer(MessageBox::Answer::Cancel);
    // Cancel makes close() return false after one question; Discard then lets the window close.
    QVERIFY(!window.close());
    QCOMPARE(MessageBox::takeShown().size(), 1);
    MessageBox::setNextAnswer(MessageBox::Answer::Discard);
    QVERIFY(window.close());
}

QTEST_MAIN(TestRunningGame)
#include "tst_running_game.moc"
