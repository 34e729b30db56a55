// quernwick-dump and quernwick-edit on the game's own save, run as the user runs them: the slots
// listed, a slot dumped as a snapshot is, a slot edited, a snapshot's party put into a slot, and
// every refusal with nothing written; RetroArch's rzip battery file kept rzip by each.

#include "tools/GameSaveBuilder.h"
#include "TestFiles.h"
#include "tools/StateBuilder.h"
#include "ProgramRun.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = ProgramRun;

// Runs the dump program with the arguments as given and the caller's environment left alone;
// unlike Edit, no data folder is set, since dump only reads the file.
Run Dump(const QStringList &arguments)
{
    return RunProgram(QStringLiteral(QUERNWICK_DUMP), arguments);
}

// The backups go into a folder of the test's own.
Run Edit(const QStringList &arguments, const QString &dataHome)
{
    // XDG_DATA_HOME is pointed at the test's folder so that editSlot can find the backups under
    // data/Quernwick/backups, and editRefusals can check that the folder is never made when an
    // edit is refused.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return RunProgram(QStringLiteral(QUERNWICK_EDIT), arguments, environment);
}

QByteArray Bytes(const StateBuffer &state)
{
    // Copies only state.length() bytes from the start of state.bytes, so the QByteArray is the
    // buffer's used length rather than its whole storage.
    return QByteArray(reinterpret_cast<const char *>(state.bytes.data()), state.length());
}

// The Boy alone, "ZED" at level 5 with 777 gold.
StateBuffer Loner()
{
    // Level 5 and gold 777 here are what dumpListsSlots expects to see printed for slots 3 and 4.
    StateBuilder state(21);
    state.setName(0, QStringLiteral("ZED")).setLevel(0, 5, 300).setField(57, 777);
    return state.buffer();
}

// Slot 1 the demo party, slot 2 empty, slot 3 the loner from its backup, slot 4 the loner.
QByteArray ThreeSlots()
{
    // The base is 8192 seeded random bytes, so slot 2 is never written and stays as noise, which
    // dump must still list as empty. The first argument of setSlotFrom is zero-based: index 0 is
    // slot 1. Damaging slot 3's primary copy is why dump lists it with "backup copy".
    return GameSaveBuilder(Bytes(StateBuilder::randomBytes(3, 8192)))
        .setSlotFrom(0, StateBuilder::demo(), 2, 4)
        .setSlotFrom(2, Loner(), 3, 4)
        .damage(2, GameSaveBuilder::Primary)
        .setSlotFrom(3, Loner(), 4, 4)
        .bytes();
}

// Drops the first line, the "format ..." line, which is the one line that differs between a slot
// and a snapshot. Outputs ending in "\n" leave an empty last element on both sides, so they still
// compare equal.
QStringList WithoutFormat(const QString &out)
{
    QStringList lines = out.split(u'\n');
    lines.removeFirst();
    return lines;
}

}  // namespace

// Each _data slot fills a QTest table whose rows run the slot of the same name once per row, with
// its values fetched by QFETCH.
class TestGameSaveTools : public QObject {
    Q_OBJECT

private slots:
    void dumpListsSlots();
    void dumpListsSlotsJson();
    void dumpSlotAsTheSnapshot_data();
    void dumpSlotAsTheSnapshot();
    void dumpRefusals_data();
    void dumpRefusals();
    void editSlot();
    void editTheOnlySlot();
    void editRefusals_data();
    void editRefusals();
    void fromSnapshot_data();
    void fromSnapshot();
    void rzipKeptByTheTools_data();
    void rzipKeptByTheTools();
};

void TestGameSaveTools::dumpListsSlots()
{
    QTemporaryDir dir;
    // Write returns the path of the file it made in dir, so that path is the only argument. The
    // whole of stdout is compared, so the slot order and each line's wording are fixed.
    const Run run = Dump({Write(dir, "Game.srm", ThreeSlots())});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, "format Secret of Mana save\n"
                      "slot 1 RANDI level 21, PRIMM level 20, POPOI level 19, gold 123456\n"
                      "slot 2 empty\n"
                      "slot 3 ZED level 5, gold 777, backup copy\n"
                      "slot 4 ZED level 5, gold 777\n");
}

void TestGameSaveTools::dumpListsSlotsJson()
{
    QTemporaryDir dir;
    const QString path = Write(dir, "Game.srm", ThreeSlots());
    const Run run = Dump({"--json", path});
    QCOMPARE(run.exitCode, 0);
    // Parses stdout as one JSON object; if stdout were not valid JSON, root would be empty and
    // every compare below would fail.
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(root["format"].toString(), "Secret of Mana save");
    const QJsonObject bySlot = root["slots"].toObject();
    // QJsonObject keeps its keys sorted, so this checks that all four slots are present, in order,
    // with none extra.
    QCOMPARE(bySlot.keys(), QStringList({"1", "2", "3", "4"}));
    // An empty slot is written as JSON null, not left out and not an empty object.
    QVERIFY(bySlot["2"].isNull());
    QCOMPARE(bySlot["1"].toObject()["gold"], QJsonValue(123456));
    QCOMPARE(bySlot["3"].toObject()["boy.name"], QJsonValue("ZED"));
    // Each slot's values are those --slot prints.
    const QJsonObject slot4 = QJsonDocument::fromJson(Dump({"--json", "--slot", "4", path}).out.toUtf8()).object();
    // With --slot the format names the slot, and the values sit under "values"; without --slot
    // they sit under "slots" by number.
    QCOMPARE(slot4["format"].toString(), "Secret of Mana save, slot 4");
    QCOMPARE(bySlot["4"].toObject(), slot4["values"].toObject());
}

void TestGameSaveTools::dumpSlotAsTheSnapshot_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("values") << QStringList();
    QTest::newRow("json") << QStringList{"--json"};
    QTest::newRow("fields") << QStringList{"--fields"};
    QTest::newRow("fields, json") << QStringList{"--fields", "--json"};
}

// A save built from a snapshot's work RAM dumps, slot by slot, what the snapshot dumps, but for
// the format.
void TestGameSaveTools::dumpSlotAsTheSnapshot()
{
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    const QString snapshot = Write(dir, "Game.zst", Bytes(StateBuilder::demoFile()));
    // Index 1 with counts 1 and 1 puts the demo party into slot 2 of an otherwise new save, which
    // is why --slot 2 is read below.
    const QString save = Write(dir, "Game.srm", GameSaveBuilder().setSlotFrom(1, StateBuilder::demo(), 1, 1).bytes());
    const Run fromSnapshot = Dump(options + QStringList{snapshot});
    const Run fromSlot = Dump(options + QStringList{"--slot", "2", save});
    QCOMPARE(fromSlot.exitCode, 0);
    QCOMPARE(fromSlot.err, QString());
    // In JSON the format differs as a field, so it is checked and then removed from both objects
    // before they are compared whole. In text it is the first line, so it is checked and then
    // dropped by WithoutFormat.
    if (options.contains("--json")) {
        QJsonObject a = QJsonDocument::fromJson(fromSnapshot.out.toUtf8()).object();
        QJsonObject b = QJsonDocument::fromJson(fromSlot.out.toUtf8()).object();
        QCOMPARE(b["format"].toString(), "Secret of Mana save, slot 2");
        a.remove("format");
        b.remove("format");
        QCOMPARE(b, a);
    } else {
        QVERIFY(fromSlot.out.startsWith("format Secret of Mana save, slot 2\n"));
        QCOMPARE(WithoutFormat(fromSlot.out), WithoutFormat(fromSnapshot.out));
    }
}

void TestGameSaveTools::dumpRefusals_data()
{
    // Status 1 is a refusal of the file or the slot, and status 2 a wrong argument; only "slot not
    // a number" expects 2 here.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("arguments");  // @ is the file
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty slot") << ThreeSlots() << QStringList{"--slot", "2", "@"} << 1
                                << ": Slot 2 of this save is empty: the game has no saved game there.\n";
    QTest::newRow("slot 5") << ThreeSlots() << QStringList{"--slot", "5", "@"} << 1
                            << ": there is no slot 5: the game's save has slots 1 to 4\n";
    QTest::newRow("slot 0") << ThreeSlots() << QStringList{"--slot=0", "@"} << 1
                            << ": there is no slot 0: the game's save has slots 1 to 4\n";
    // Random bytes of the right size, seeded with 77, so the refusal comes from the slots' check
    // and not from the size.
    QTest::newRow("another game's 8 KiB")
        << Bytes(StateBuilder::randomBytes(77, 8192)) << QStringList{"@"} << 1
        << ": This file holds no saved game of Secret of Mana: none of its four slots passes the game's own check.\n";
    // The snapshot is refused by its size alone, 266879 bytes against 8192, before any slot is
    // looked at.
    QTest::newRow("a snapshot with --slot") << Bytes(StateBuilder::demoFile()) << QStringList{"--slot", "1", "@"} << 1
                                            << ": This file holds no saved game of Secret of Mana: the game's battery "
                                               "save is 8192 bytes, this file 266879.\n";
    QTest::newRow("all slots with --fields") << ThreeSlots() << QStringList{"--fields", "@"} << 1
                                             << ": --fields reads one slot: give --slot N\n";
    QTest::newRow("slot not a number") << ThreeSlots() << QStringList{"--slot", "two", "@"} << 2
                                       << "--slot takes a number, not 'two'.";
}

void TestGameSaveTools::dumpRefusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = Write(dir, "Game.srm", file);
    // replaceInStrings swaps "@" for the path inside every argument, including "--slot=0"-style
    // ones that hold no "@" and so stay as they are.
    const Run run = Dump(arguments.replaceInStrings("@", path));
    QCOMPARE(run.exitCode, status);
    QCOMPARE(run.out, QString());
    // The error is matched by contains, so the expected text starting with ": " fits after
    // whatever prefix the program writes; the full stderr is shown when it does not match.
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
}

// An edit of slot 4: the changes told, the gold and the checksum in both copies written and
// nothing else, the whole file backed up first.
void TestGameSaveTools::editSlot()
{
    QTemporaryDir dir;
    const QByteArray before = ThreeSlots();
    const QString path = Write(dir, "Game.srm", before);
    // The data folder does not exist before the run; the edit has to make it in order to store the
    // backup.
    const Run run = Edit({"--slot", "4", path, "gold=1000", "boy.name=ZEDD"}, dir.filePath("data"));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // The changes are told one per line, in the order the edits were given.
    QCOMPARE(run.out, "gold 777 -> 1000\nboy.name ZED -> ZEDD\n");
    const QByteArray after = Read(path);
    StateBuilder edited(21);
    edited.setName(0, QStringLiteral("ZEDD")).setLevel(0, 5, 300).setField(57, 1000);
    // The expected file is the original with only slot 4 (index 3) rebuilt, with the same counts 4
    // and 4, so any byte written outside that slot's two copies fails this compare.
    QCOMPARE(after, GameSaveBuilder(before).setSlotFrom(3, edited.buffer(), 4, 4).bytes());
    const QDir backups(dir.filePath("data/Quernwick/backups"));
    // Exactly one backup matching Game.srm.*.bak is expected, and below it must hold the file as
    // it was before the edit.
    const QStringList copies = backups.entryList({"Game.srm.*.bak"});
    QCOMPARE(copies.size(), 1);
    QCOMPARE(Read(backups.filePath(copies.first())), before);
}

// --slot may be left out when one slot alone holds a saved game.
void TestGameSaveTools::editTheOnlySlot()
{
    QTemporaryDir dir;
    // Only slot 2 holds a saved game, so the edit below can leave out --slot and still pick slot
    // 2.
    const QByteArray before = GameSaveBuilder().setSlotFrom(2, Loner(), 1, 1).bytes();
    const QString path = Write(dir, "Game.srm", before);
    const Run run = Edit({path, "gold=5"}, dir.filePath("data"));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "gold 777 -> 5\n");
    StateBuilder edited(21);
    edited.setName(0, QStringLiteral("ZED")).setLevel(0, 5, 300).setField(57, 5);
    QCOMPARE(Read(path), GameSaveBuilder(before).setSlotFrom(2, edited.buffer(), 1, 1).bytes());
}

void TestGameSaveTools::editRefusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("arguments");  // @ is the file, % a snapshot
    // "%" is swapped for the path of the demo snapshot, which every row gets whether or not it
    // uses --from.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty slot") << ThreeSlots() << QStringList{"--slot", "2", "@", "gold=1"} << 1
                                << ": Slot 2 of this save is empty: the game has no saved game there.\n";
    QTest::newRow("slot 5") << ThreeSlots() << QStringList{"--slot", "5", "@", "gold=1"} << 1
                            << ": there is no slot 5: the game's save has slots 1 to 4\n";
    // With no --slot and more than one saved game, the slots holding games are named in the error:
    // 1, 3 and 4, with the empty slot 2 skipped.
    QTest::newRow("no --slot, three saved games") << ThreeSlots() << QStringList{"@", "gold=1"} << 1
                                                  << ": it holds saved games in slots 1, 3, 4: give --slot N\n";
    QTest::newRow("another game's 8 KiB")
        << Bytes(StateBuilder::randomBytes(77, 8192)) << QStringList{"--slot", "1", "@", "gold=1"} << 1
        << ": This file holds no saved game of Secret of Mana: none of its four slots passes the game's own check.\n";
    // 10000000 is one past the top of the allowed range, 0 to 9999999.
    QTest::newRow("a refused value") << ThreeSlots() << QStringList{"--slot", "4", "@", "gold=10000000"} << 1
                                     << ": gold=10000000: gold takes 0 to 9999999\n";
    QTest::newRow("--from into another game's 8 KiB")
        << Bytes(StateBuilder::randomBytes(77, 8192)) << QStringList{"--slot", "1", "@", "--from", "%"} << 1
        << ": This file holds no saved game of Secret of Mana: none of its four slots passes the game's own check.\n";
    QTest::newRow("--from slot 9") << ThreeSlots() << QStringList{"--slot", "9", "@", "--from", "%"} << 1
                                   << ": there is no slot 9: the game's save has slots 1 to 4\n";
    // This row and the two after it fail on their arguments, with status 2, before the file is
    // read.
    QTest::newRow("--from without --slot") << ThreeSlots() << QStringList{"@", "--from", "%"} << 2
                                           << "--from needs --slot N: the slot to write.";
    QTest::newRow("--from with an edit") << ThreeSlots() << QStringList{"--slot", "1", "@", "--from", "%", "gold=1"}
                                         << 2 << "--from writes a whole slot: it takes no EDIT ('gold=1').";
    QTest::newRow("--slot not a number") << ThreeSlots() << QStringList{"--slot", "x", "@", "gold=1"} << 2
                                         << "--slot takes a number, not 'x'.";
}

void TestGameSaveTools::editRefusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = Write(dir, "Game.srm", file);
    const QString snapshot = Write(dir, "Game.zst", Bytes(StateBuilder::demoFile()));
    const Run run = Edit(arguments.replaceInStrings("@", path).replaceInStrings("%", snapshot), dir.filePath("data"));
    QCOMPARE(run.exitCode, status);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    // Every refusal leaves the file byte for byte as it was, and the data folder never made means
    // no backup was taken either.
    QCOMPARE(Read(path), file);
    QVERIFY(!QDir(dir.filePath("data")).exists());
}

void TestGameSaveTools::fromSnapshot_data()
{
    // An empty "before" means no file is written, so the edit must create Game.srm itself.
    QTest::addColumn<QByteArray>("before");  // empty: no file
    QTest::addColumn<QByteArray>("after");

    // A new file: slot 2 alone, its counts 1, every other byte 0.
    QTest::newRow("new file") << QByteArray() << GameSaveBuilder().setSlotFrom(1, StateBuilder::demo(), 1, 1).bytes();
    // A file of 8192 zero bytes is treated like no file at all: the result is the same new save.
    QTest::newRow("never written, zeros") << QByteArray(8192, '\0')
                                          << GameSaveBuilder().setSlotFrom(1, StateBuilder::demo(), 1, 1).bytes();
    // Over the empty slot 2 of a save whose count is 4: the count 5 everywhere, slot 3 (damaged
    // primary) whole again from its backup.
    QTest::newRow("existing save") << ThreeSlots()
                                   << GameSaveBuilder(ThreeSlots())
                                          .setSlotFrom(0, StateBuilder::demo(), 2, 5)
                                          .setSlotFrom(1, StateBuilder::demo(), 5, 5)
                                          .setSlotFrom(2, Loner(), 3, 5)
                                          .setSlotFrom(3, Loner(), 4, 5)
                                          .bytes();
}

void TestGameSaveTools::fromSnapshot()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString snapshot = Write(dir, "Game.zst", Bytes(StateBuilder::demoFile()));
    // For the "new file" row the path names a file that does not exist yet.
    const QString path = before.isEmpty() ? dir.filePath("Game.srm") : Write(dir, "Game.srm", before);
    const Run run = Edit({"--slot", "2", path, "--from", snapshot}, dir.filePath("data"));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // Putting a snapshot into a slot prints that slot's summary line in the same form dump uses.
    QCOMPARE(run.out, "slot 2 RANDI level 21, PRIMM level 20, POPOI level 19, gold 123456\n");
    QCOMPARE(Read(path), after);
    const QStringList copies = QDir(dir.filePath("data/Quernwick/backups")).entryList({"Game.srm.*.bak"});
    // A backup is only made when there was a file to back up, so the "new file" row expects none.
    QCOMPARE(copies.size(), before.isEmpty() ? 0 : 1);
}

void TestGameSaveTools::rzipKeptByTheTools_data()
{
    QTest::addColumn<QStringList>("edit");  // quernwick-edit's arguments, @ the file, % a snapshot; none: no edit
    QTest::addColumn<QString>("listed");

    // Slot 1 of the fixture is never changed by any row, so every expected listing shares this
    // line.
    const QString slot1 = "slot 1 RANDI level 21, PRIMM level 20, POPOI level 19, gold 123456\n";
    // Untouched, the fixture holds games in slots 1 and 2, and slots 3 and 4 are empty.
    QTest::newRow("as RetroArch wrote it") << QStringList() << "format Secret of Mana save, rzip\n" + slot1 +
                                                                   "slot 2 RANDI level 21, PRIMM level 20, POPOI level "
                                                                   "19, gold 654321\nslot 3 empty\nslot 4 empty\n";
    QTest::newRow("slot 2 edited") << QStringList{"--slot", "2", "@", "gold=1000"}
                                   << "format Secret of Mana save, rzip\n" + slot1 +
                                          "slot 2 RANDI level 21, PRIMM level 20, POPOI level 19, gold 1000\n"
                                          "slot 3 empty\nslot 4 empty\n";
    QTest::newRow("a snapshot into slot 3")
        << QStringList{"--slot", "3", "@", "--from", "%"}
        << "format Secret of Mana save, rzip\n" + slot1 +
               "slot 2 RANDI level 21, PRIMM level 20, POPOI level 19, gold 654321\n"
               "slot 3 RANDI level 21, PRIMM level 20, POPOI level 19, gold 123456\nslot 4 empty\n";
}

// RetroArch's battery file with save_file_compression: listed with its layer, and still rzip
// after an edit of a slot and after a snapshot's party is put into one.
void TestGameSaveTools::rzipKeptByTheTools()
{
    QFETCH(QStringList, edit);
    QFETCH(QString, listed);
    QTemporaryDir dir;
    // The fixture's folder comes from the QUERNWICK_STATE_FIXTURES macro, and the file is only
    // read; each row edits a copy in the temporary folder.
    const QByteArray original =
        Read(QStringLiteral(QUERNWICK_STATE_FIXTURES "/battery/retroarch-1.14-bsnes-mercury-performance-rzip.srm"));
    // This is a precondition on the fixture: it must start with the rzip header, or the test would
    // prove nothing about keeping the rzip layer.
    QVERIFY(original.startsWith("#RZIPv\x01#"));
    const QString path = Write(dir, "battery-copy.srm", original);
    const QString snapshot = Write(dir, "Game.zst", Bytes(StateBuilder::demoFile()));
    // The row with no arguments skips the edit and only checks how the file is listed as it was
    // written.
    if (!edit.isEmpty()) {
        const Run run = Edit(edit.replaceInStrings("@", path).replaceInStrings("%", snapshot), dir.filePath("data"));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        // After the edit, the file written back must still start with the rzip header and not be
        // plain bytes.
        QVERIFY(Read(path).startsWith("#RZIPv\x01#"));
    }
    const Run dump = Dump({path});
    QCOMPARE(dump.exitCode, 0);
    QCOMPARE(dump.out, listed);
    // For every row the single-slot dump also names the rzip layer after the slot number.
    QVERIFY(Dump({"--slot", "2", path}).out.startsWith("format Secret of Mana save, slot 2, rzip\n"));
}

QTEST_GUILESS_MAIN(TestGameSaveTools)
#include "tst_game_save_tools.moc"
