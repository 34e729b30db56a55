// quernwick-edit, run as the user runs it: the bytes each edit changes, the edits it refuses
// with nothing written, the files it won't open, compressed states and the backup.

#include "game/FieldAccess.h"
#include "TestFiles.h"
#include "tools/GameSaveBuilder.h"
#include "tools/StateBuilder.h"
#include "tools/StateFiles.h"
#include "ProgramRun.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Where a ZSNES 1.42 state holds work RAM.
constexpr int WorkRamInZsnes = 3091;

using Run = ProgramRun;

// The backups go into a folder of the test's own.
Run Edit(const QStringList &arguments, const QString &dataHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return RunProgram(QStringLiteral(QUERNWICK_EDIT), arguments, environment);
}

// Writes nothing if the file can't be opened and still returns the path, so a failed write shows
// up later as a failed comparison, not here.
QString Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Random bytes around a party of the Boy RANDI (level 21, 12 of 1200 HP, unconscious and
// poisoned) and the Girl PRIM (30 of 80 HP, 3 of 10 MP, confused); the Sprite is not in the
// party, hurt (7 of 50 HP, 2 of 10 MP) and engulfed. 123456 gold; 3 candies, the Magic Rope and
// 2 barrels; the claw at level 2 held by the Boy, the sword at level 1 held by the Girl. Bytes
// the program would write otherwise, to show it writes only what an edit changed: the status
// words also hold bits no ailment stands for, the Girl's name ends in zeros where the program
// writes 255, and the spear's slot holds a level index the game never writes (11).
StateBuffer Party()
{
    // Every byte the builder doesn't set stays as the builder made it, so any later comparison of
    // the whole file also covers them.
    StateBuilder party(5);
    party.setName(1, QStringLiteral("PRIM"))
        .setField(57, 123456)
        .setItemRing({{0, 3}, {6, 1}, {10, 2}})
        .setWeapon(0, 2, 1)
        .setWeapon(1, 1, 2)
        .setLevel(0, 21, 5000)
        .setLevel(1, 20, 4000)
        .setHitPoints(0, 12, 1200)
        .setHitPoints(1, 30, 80)
        .setMagicPoints(1, 3, 10)
        .setHitPoints(2, 7, 50)
        .setMagicPoints(2, 2, 10)
        .setStatus(0, 0x2019)
        .setStatus(1, 0x0880)
        .setStatus(2, 0x4002);
    // Zeros the six bytes 0xCC12 to 0xCC17; the "name in lower case" row expects a rename to fill
    // these with 0xFF, so that row sees them rewritten.
    for (int at = 0xCC12; at < 0xCC18; ++at)
        WriteByteAt(party.buffer(), at, 0);
    // A value the program doesn't write itself, so any edit that rewrote the whole weapon area
    // would show up as a changed byte at 0xCC57.
    WriteByteAt(party.buffer(), 0xCC57, 0x0B);
    return party.buffer();
}

using Changes = QMap<int, QByteArray>;  // work-RAM address: the bytes from there on

// Takes the bytes by value and patches each run at workRam + address, with the same length as the
// run, so the size never changes. For example, the gold change puts 3 bytes at file offset 3091 +
// 0xCC6A.
QByteArray Changed(QByteArray bytes, qsizetype workRam, const Changes &changes)
{
    for (auto change = changes.cbegin(); change != changes.cend(); ++change)
        bytes.replace(workRam + change.key(), change.value().size(), change.value());
    return bytes;
}

// Returns an empty string when the arrays match. A size mismatch is reported before any byte, and
// the first differing byte is given as two hex digits, which QVERIFY2 prints as its failure text.
QString FirstDifference(const QByteArray &actual, const QByteArray &expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("%1 bytes, expected %2").arg(actual.size()).arg(expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i])
            return QStringLiteral("byte %1 is %2, expected %3")
                .arg(i)
                .arg(quint8(actual[i]), 2, 16, QLatin1Char('0'))
                .arg(quint8(expected[i]), 2, 16, QLatin1Char('0'));
    }
    return {};
}

QStringList Backups(const QString &dataHome)
{
    // Lists only *.bak files, so the index.txt kept in the same folder is never counted as a copy.
    return QDir(dataHome + QStringLiteral("/Quernwick/backups")).entryList({QStringLiteral("*.bak")}, QDir::Files);
}

}  // namespace

// Each *_data slot fills QTest columns that the slot of the same name without the suffix fetches
// row by row; the other slots run once.
class TestEdit : public QObject {
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void refusedFiles_data();
    void refusedFiles();
    void compressedStates_data();
    void compressedStates();
    void backups();
    void namesNotValidUtf8_data();
    void namesNotValidUtf8();
    void gameSaveNamedNotInUtf8();
    void twoSavesAtOnce();
};

void TestEdit::accepted_data()
{
    // The edits given on the command line after the file.
    QTest::addColumn<QStringList>("edits");
    // Every byte the run should change; an empty map means the file must stay as it was and no
    // backup may be made.
    QTest::addColumn<Changes>("changes");
    // Exactly what the run should print on standard output.
    QTest::addColumn<QString>("told");

    // 999999 is 0x0F423F, stored low byte first over three bytes: 3F 42 0F.
    QTest::newRow("gold") << QStringList{"gold=999999"} << Changes{{0xCC6A, "\x3F\x42\x0F"}}
                          << "gold 123456 -> 999999\n";
    QTest::newRow("count of an item in the ring")
        << QStringList{"candy=7"} << Changes{{0xCC48, "\xE0"}} << "candy 3 -> 7\n";
    QTest::newRow("an item joins the ring in item order")
        << QStringList{"walnut=2"} << Changes{{0xCC49, "\x43\x26\x4A"}} << "walnut 0 -> 2\n";
    QTest::newRow("key item taken") << QStringList{"magic-rope=no"} << Changes{{0xCC49, "\x4A\xFF"}}
                                    << "magic-rope yes -> no\n";
    QTest::newRow("key item given") << QStringList{"flammie-drum=yes"} << Changes{{0xCC4A, "\x27\x4A"}}
                                    << "flammie-drum no -> yes\n";
    // The rename writes 0xFF over the six bytes Party() zeroed, while the output shows the name in
    // upper case.
    QTest::newRow("name in lower case") << QStringList{"girl.name=primm"} << Changes{{0xCC10, "\xA7"}, {0xCC12, QByteArray(6, '\xFF')}}
                                        << "girl.name PRIM -> PRIMM\n";
    QTest::newRow("name of six letters")
        << QStringList{"boy.name=HEROIC"}
        << Changes{{0xCC00, QByteArray("\xA2\x9F\xAC\xA9\xA3\x9D\x00\x00\x00\x00\x00\x00", 12)}}
        << "boy.name RANDI -> HEROIC\n";
    QTest::newRow("level") << QStringList{"boy.level=99"} << Changes{{0xE181, "\x62"}} << "boy.level 21 -> 99\n";
    // 9999999 is 0x98967F, stored low byte first as 7F 96 98.
    QTest::newRow("experience") << QStringList{"girl.exp=9999999"} << Changes{{0xE38D, "\x7F\x96\x98"}}
                                << "girl.exp 4000 -> 9999999\n";
    // max takes the Boy's maximum of 1200, capped at 999 (0x03E7), stored as E7 03.
    QTest::newRow("hit points to the maximum, at most 999")
        << QStringList{"boy.hp=max"} << Changes{{0xE182, "\xE7\x03"}} << "boy.hp 12 -> 999\n";
    QTest::newRow("hit points") << QStringList{"girl.hp=0"} << Changes{{0xE382, QByteArray(2, '\0')}}
                                << "girl.hp 30 -> 0\n";
    QTest::newRow("magic points to the maximum")
        << QStringList{"girl.mp=max"} << Changes{{0xE386, "\x0A"}} << "girl.mp 3 -> 10\n";
    // The status word 0x2019 becomes 0x0009: the bits 0x2010 are cleared and 0x0009, which no
    // ailment stands for, stays.
    QTest::newRow("ailments cured, the other bits kept")
        << QStringList{"boy.status=none"} << Changes{{0xE190, QByteArray("\x09\x00", 2)}}
        << "boy.status unconscious,poisoned -> none\n";
    // 0x0880 becomes 0x8804: 0x0080 goes, 0x0800 stays, 0x8004 is added. The output lists the
    // ailments in the program's own order, not in the order given.
    QTest::newRow("ailments given") << QStringList{"girl.status=ghost,tangled"} << Changes{{0xE390, "\x04\x88"}}
                                    << "girl.status confused -> tangled,ghost\n";
    QTest::newRow("weapon level") << QStringList{"claw.level=9"} << Changes{{0xCC54, "\x48"}}
                                  << "claw.level 2 -> 9\n";
    // Moving the sword to the Boy also makes the claw's holder nobody, so two bytes change and two
    // lines are printed.
    QTest::newRow("the new holder's weapon taken from them")
        << QStringList{"sword.holder=boy"} << Changes{{0xCC54, "\x01\x40"}}
        << "claw.holder boy -> nobody\nsword.holder girl -> boy\n";
    QTest::newRow("weapon put away") << QStringList{"sword.holder=nobody"} << Changes{{0xCC55, QByteArray(1, '\0')}}
                                     << "sword.holder girl -> nobody\n";
    // The arguments give the level first, but gold is printed first: output follows the order of
    // --help, not of the command line.
    QTest::newRow("edits told in the order of --help")
        << QStringList{"boy.level=99", "gold=5"} << Changes{{0xCC6A, QByteArray("\x05\x00\x00", 3)}, {0xE181, "\x62"}}
        << "gold 123456 -> 5\nboy.level 21 -> 99\n";
    // After the edits, for all three as the window does: the Sprite too, though not in the party.
    QTest::newRow("goodies")
        << QStringList{"--goodies", "boy.hp=5", "gold=7"}
        << Changes{{0xCC6A, QByteArray("\x07\x00\x00", 3)},
                   {0xE182, "\xE7\x03"},
                   {0xE190, QByteArray("\x09\x00", 2)},
                   {0xE382, QByteArray("\x50\x00", 2)},
                   {0xE386, "\x0A"},
                   {0xE390, QByteArray("\x00\x08", 2)},
                   {0xE582, QByteArray("\x32\x00", 2)},
                   {0xE586, "\x0A"},
                   {0xE590, QByteArray("\x02\x00", 2)}}
        << "gold 123456 -> 7\nboy.hp 12 -> 999\nboy.status unconscious,poisoned -> none\ngirl.hp 30 -> 80\n"
           "girl.mp 3 -> 10\ngirl.status confused -> none\nsprite.hp 7 -> 50\nsprite.mp 2 -> 10\n"
           "sprite.status engulfed -> none\n";
    // Leading zeros are accepted, and the value is printed without them.
    QTest::newRow("leading zeros") << QStringList{"gold=00000000001"} << Changes{{0xCC6A, QByteArray("\x01\x00\x00", 3)}}
                                   << "gold 123456 -> 1\n";
    QTest::newRow("a piece of armour put in a slot, worn by nobody")
        << QStringList{"head.1=quill-cap"} << Changes{{0xCC24, "\x05"}} << "head.1 nothing -> quill-cap\n";
    QTest::newRow("a weapon skill, its pair's other half kept")
        << QStringList{"boy.claw-skill=4", "boy.claw-progress=7"} << Changes{{0xE1C0, "\x40"}, {0xE1D0, "\x07"}}
        << "boy.claw-skill 0 -> 4\nboy.claw-progress 0 -> 7\n";
    // An edit that matches the stored value counts as no change; the run still exits 0.
    QTest::newRow("a value as it was: nothing written")
        << QStringList{"gold=123456"} << Changes{} << QString();
}

void TestEdit::accepted()
{
    QFETCH(QStringList, edits);
    QFETCH(Changes, changes);
    QFETCH(QString, told);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file is built afresh for each row, so no row sees another row's edit.
    const QByteArray original = StateFiles::Zsnes(Party(), false, false);
    const QString path = Write(dir.filePath("game.zst"), original);
    const Run run = Edit(QStringList{path} + edits, dir.filePath("data"));
    // When nothing changes, the notice goes to standard error, yet the exit code stays 0.
    QCOMPARE(run.err, changes.isEmpty() ? "quernwick-edit: " + path + ": nothing to change; the file was not written\n"
                                        : QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, told);
    const QByteArray saved = Read(path);
    // The whole file is compared, so a write to any byte outside the listed runs fails the row,
    // with FirstDifference naming that byte.
    const QByteArray expected = Changed(original, WorkRamInZsnes, changes);
    QVERIFY2(saved == expected, qPrintable(FirstDifference(saved, expected)));
    // A backup is made only when the file is actually written: one copy, or none for an unchanged
    // value.
    QCOMPARE(Backups(dir.filePath("data")).size(), changes.isEmpty() ? 0 : 1);
}

void TestEdit::refused_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("message");

    // Each message starts with the program name and a @ placeholder, which refused() replaces with
    // the file's path.
    const auto row = [](const char *name, const QStringList &edits, const QString &why) {
        QTest::newRow(name) << edits << "quernwick-edit: @: " + why + "\n";
    };
    row("unknown name", {"silver=5"}, "silver=5: nothing is named silver (--help lists the names)");
    row("a name given twice", {"claw.holder=girl", "claw.holder=nobody"},
        "claw.holder=nobody: claw.holder is given more than once");
    row("a value only read", {"boy.hp-max=5"}, "boy.hp-max=5: boy.hp-max is only read, never written");
    row("a wearer put on", {"head.1.wearer=boy"},
        "head.1.wearer=boy: a piece is taken off here, never put on: only nobody");
    row("gold past the limit", {"gold=10000000"}, "gold=10000000: gold takes 0 to 9999999");
    row("a sign", {"gold=+5"}, "gold=+5: gold takes 0 to 9999999");
    row("no number", {"gold="}, "gold=: gold takes 0 to 9999999");
    row("item count past 7", {"candy=8"}, "candy=8: candy takes 0 to 7");
    row("key item", {"magic-rope=1"}, "magic-rope=1: magic-rope takes yes or no");
    row("name of two letters", {"girl.name=AB"}, "girl.name=AB: the Girl's name needs at least three letters");
    row("the Boy's name emptied", {"boy.name="}, "boy.name=: the Boy's name needs at least three letters");
    row("name with a digit", {"girl.name=PR1M"},
        "girl.name=PR1M: girl.name takes up to 6 letters A to Z, lower case taken as upper case; at least three");
    row("name of seven letters", {"boy.name=RANDIRA"},
        "boy.name=RANDIRA: boy.name takes up to 6 letters A to Z, lower case taken as upper case; at least three");
    row("level 0", {"boy.level=0"}, "boy.level=0: boy.level takes 1 to 99");
    row("level 100", {"girl.level=100"}, "girl.level=100: girl.level takes 1 to 99");
    row("experience past the limit", {"boy.exp=10000000"}, "boy.exp=10000000: boy.exp takes 0 to 9999999");
    row("hit points past 999", {"boy.hp=1000"}, "boy.hp=1000: boy.hp takes 0 to 999, or max (the maximum HP, at most 999)");
    // The Boy has no magic points field, so this is refused as an unknown name, not as a bad
    // value.
    row("the Boy's magic points", {"boy.mp=5"}, "boy.mp=5: nothing is named boy.mp (--help lists the names)");
    row("magic points past 99", {"girl.mp=100"}, "girl.mp=100: girl.mp takes 0 to 99, or max (the maximum MP, at most 99)");
    row("unknown ailment", {"girl.status=asleep"},
        "girl.status=asleep: girl.status takes none, or the ailments to have, separated by commas: tangled, "
        "unconscious, frostied, petrified, confused, spaced-out, pygmized, barreled, moogled, poisoned, engulfed, "
        "ghost");
    row("character not in the party", {"sprite.hp=5"}, "sprite.hp=5: the Sprite is not in the party");
    row("holder not in the party", {"claw.holder=sprite"}, "claw.holder=sprite: the Sprite is not in the party");
    row("weapon the party hasn't", {"javelin.level=3"}, "javelin.level=3: the party has no javelin");
    row("weapon level 10", {"claw.level=10"}, "claw.level=10: claw.level takes 1 to 9, for a weapon the party has");
    row("holder by name", {"claw.holder=RANDI"},
        "claw.holder=RANDI: claw.holder takes nobody, boy, girl or sprite (one in the party), for a weapon the "
        "party has; the new holder's weapon is taken from them");
    // A single bad edit refuses the whole run: gold and level, though valid, are not written, and
    // only the bad edit is reported.
    row("one refused edit among good ones", {"gold=5", "candy=9", "boy.level=50"}, "candy=9: candy takes 0 to 7");
    // The run doesn't stop at the first bad edit; each one gets its own line on standard error, in
    // the order given.
    QTest::newRow("every refused edit told")
        << QStringList{"gold=x", "sprite.exp=1"}
        << "quernwick-edit: @: gold=x: gold takes 0 to 9999999\nquernwick-edit: @: sprite.exp=1: the Sprite is not in "
           "the party\n";
}

void TestEdit::refused()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray original = StateFiles::Zsnes(Party(), false, false);
    const QString path = Write(dir.filePath("game.zst"), original);
    const Run run = Edit(QStringList{path} + edits, dir.filePath("data"));
    // replace changes the fetched copy in place, so the comparison uses the real temporary path.
    QCOMPARE(run.err, message.replace("@", path));
    // Refused edits exit with 1, and nothing is printed on standard output.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // The file must be byte for byte as written, and no backup may exist, since nothing was saved.
    QVERIFY(Read(path) == original);
    QCOMPARE(Backups(dir.filePath("data")), QStringList());
}

void TestEdit::refusedFiles_data()
{
    // A null array means no file is created; refusedFiles() checks isNull, not isEmpty.
    QTest::addColumn<QByteArray>("content");  // none: no file
    QTest::addColumn<QStringList>("arguments");  // @ is the file
    // 2 is used for command-line misuse, which also prints the hint about --help; 1 is used for a
    // file that can't be edited.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    const QByteArray game = StateFiles::Zsnes(Party(), false, false);
    const QString usage = " Try 'quernwick-edit --help' for more information.\n";
    QTest::newRow("no file") << game << QStringList{} << 2 << "quernwick-edit: Missing FILE." + usage;
    QTest::newRow("no edit") << game << QStringList{"@"} << 2 << "quernwick-edit: Missing EDIT." + usage;
    QTest::newRow("no value") << game << QStringList{"@", "gold"} << 2
                              << "quernwick-edit: 'gold' is no edit: an edit is NAME=VALUE." + usage;
    QTest::newRow("no name") << game << QStringList{"@", "=5"} << 2
                             << "quernwick-edit: '=5' is no edit: an edit is NAME=VALUE." + usage;
    QTest::newRow("missing file") << QByteArray() << QStringList{"@", "gold=5"} << 1
                                  << "quernwick-edit: @: no such file\n";
    // % is the file's folder.
    QTest::newRow("a folder") << game << QStringList{"%", "gold=1"} << 1
                              << "quernwick-edit: %: a folder, not a file\n";
    // Eleven bytes of text, refused by size alone before any format is tried.
    QTest::newRow("text") << QByteArray("root:x:0:0\n") << QStringList{"@", "gold=5"} << 1
                          << "quernwick-edit: @: too short for a save state of any emulator Quernwick reads (11 "
                             "bytes)\n";
    // Perhaps a state that lost its header, taken too early in the game.
    QTest::newRow("no header, no game")
        << QByteArray(WorkRamInZsnes + 0x20000, '\0') << QStringList{"@", "gold=5"} << 1
        << "quernwick-edit: @: This SaveState either isn't from Secret of Mana or it was taken outside of actual "
           "game-play.  If it is from Secret of Mana, then probably it's too early in the quest.  Play until the "
           "Boy's information is visible. (just after the Boy-pulls-the-sword-from-the-stone scene)  Can't "
           "Continue.\n";
    // The gzip stream is cut at 20000 bytes, so decompression runs out of input before the state
    // ends.
    QTest::newRow("damaged") << StateFiles::KindNamed("snes9x 0012, gzip").make(Party(), false).left(20000)
                             << QStringList{"@", "gold=5"} << 1
                             << "quernwick-edit: @: This snes9x save state is damaged: its compressed data ends "
                                "too early.\n";
    // The file starts with the BST1 mark, so it is identified as another emulator's state, not
    // reported as unreadable.
    QTest::newRow("another emulator's") << QByteArray("BST1 and more") << QStringList{"@", "gold=5"} << 1
                                        << "quernwick-edit: @: This is a bsnes save state; Quernwick reads ZSNES, "
                                           "snes9x, RetroArch (snes9x and bsnes-mercury cores), Mesen 2 (SNES), ares "
                                           "v126 and Mednafen 1.29 (snes and snes_faust) states.\n";
    // Written by RetroArch's snes9x core running a ROM that only fills work RAM.
    QFile real(QStringLiteral(QUERNWICK_STATE_FIXTURES "/retroarch-snes9x-0012.state"));
    // A fixture that can't be opened fails the data function, and so every row.
    QVERIFY(real.open(QIODevice::ReadOnly));
    // With --goodies as the only edit, the state is still refused, because it holds no game.
    QTest::newRow("no game in it")
        << real.readAll() << QStringList{"@", "--goodies"} << 1
        << "quernwick-edit: @: This SaveState either isn't from Secret of Mana or it was taken outside of actual "
           "game-play.  If it is from Secret of Mana, then probably it's too early in the quest.  Play until the "
           "Boy's information is visible. (just after the Boy-pulls-the-sword-from-the-stone scene)  Can't "
           "Continue.\n";
}

void TestEdit::refusedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("game.state");
    // When content is null the path is left absent, which gives the missing-file row.
    if (!content.isNull())
        Write(path, content);
    // @ and % are replaced in the fetched argument list, so the same rows work with any temporary
    // folder.
    const Run run = Edit(arguments.replaceInStrings("@", path).replaceInStrings("%", dir.path()), dir.filePath("data"));
    QCOMPARE(run.err, message.replace("@", path).replace("%", dir.path()));
    QCOMPARE(run.exitCode, status);
    QCOMPARE(run.out, QString());
    // Whatever the reason for the refusal, the file's bytes must still equal what the row
    // supplied.
    QVERIFY(Read(path) == content);
}

// A state saves back in the layers it came in, with the edited bytes alone changed inside them.
void TestEdit::compressedStates_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("signature");

    // Each row gives the leading bytes the saved file must still start with, showing it was
    // written back in the same container.
    QTest::newRow("snes9x, gzip") << "snes9x 0012, gzip" << QByteArray("\x1F\x8B");
    QTest::newRow("RetroArch, rzip") << "RetroArch, rzip, RASTATE" << QByteArray("#RZIPv");
    QTest::newRow("Mesen 2") << "Mesen 2.1.1" << QByteArray("MSS");
}

void TestEdit::compressedStates()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, signature);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The state is made from the same Party() buffer, inside the layers named by the row.
    const QByteArray original = StateFiles::KindNamed(kind).make(Party(), false);
    const QString path = Write(dir.filePath("game.state"), original);
    const Run run = Edit({path, "gold=999999", "girl.mp=max"}, dir.filePath("data"));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);

    const QByteArray saved = Read(path);
    QVERIFY(saved.startsWith(signature));
    // Both files are decompressed before the comparison, so differences in how the compressor
    // packs the bytes don't matter; only the decoded content must match.
    const QByteArray before = StateFiles::Decompressed(original);
    const QByteArray after = StateFiles::Decompressed(saved);
    // The work-RAM offset is found from the decoded state itself, since each format places it
    // differently. Two runs change: gold (3F 42 0F = 999999) and the Girl's MP set to her maximum
    // of 10.
    const QByteArray expected = Changed(before, StateFiles::WorkRamOffset(before),
                                        {{0xCC6A, "\x3F\x42\x0F"}, {0xE386, "\x0A"}});
    QVERIFY2(after == expected, qPrintable(FirstDifference(after, expected)));
}

// The file as it was goes into the editor's backup folder first; when no copy can be made,
// nothing is written.
void TestEdit::backups()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray original = StateFiles::Zsnes(Party(), false, false);
    const QString path = Write(dir.filePath("game.zst"), original);
    // The first run writes into a fresh data folder, where the backup folder can be created.
    QCOMPARE(Edit({path, "gold=5"}, dir.filePath("data")).exitCode, 0);
    const QStringList copies = Backups(dir.filePath("data"));
    QCOMPARE(copies.size(), 1);
    // The copy is named after the file, followed by eight hex digits, a date and time with
    // milliseconds, and .bak.
    QVERIFY2(QRegularExpression(R"(^game\.zst\.[0-9a-f]{8}\.\d{8}-\d{6}-\d{3}\.bak$)").match(copies.first()).hasMatch(),
             qPrintable(copies.first()));
    // The backup holds the bytes from before the edit, not the edited ones.
    QVERIFY(Read(dir.filePath("data/Quernwick/backups/" + copies.first())) == original);

    // A file where the folder should be.
    const QString blocked = dir.filePath("blocked");
    QVERIFY(QDir().mkpath(blocked));
    // A plain file named Quernwick stands where a folder is needed, so Quernwick/backups can't be
    // created under blocked.
    Write(blocked + "/Quernwick", "in the way");
    // The file as the first run left it (gold 5); the refused second run must not touch it.
    const QByteArray edited = Read(path);
    // The error names the backup folder under blocked, showing the data home from the environment
    // is the one used.
    const Run run = Edit({path, "gold=6"}, blocked);
    QCOMPARE(run.err, "quernwick-edit: " + path
                          + ": Quernwick couldn't keep a copy of the save state before overwriting it: The backup "
                            "folder "
                          + blocked + "/Quernwick/backups can't be made.  Nothing was written.\n");
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY(Read(path) == edited);
}

namespace {

QByteArray ReadBytes(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    // Opens the path without decoding it through QString; if it can't be opened, an empty array is
    // returned.
    return file ? QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {})) : QByteArray();
}

void WriteBytes(const std::filesystem::path &path, const QByteArray &bytes)
{
    // Writes through a std::filesystem path, so names that are not valid UTF-8 reach the file
    // system byte for byte.
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

// Runs a tool on a file named by bytes that are no UTF-8: only a shell passes them as they are.
Run RunOnBytes(const char *program, const QByteArray &path, const QStringList &arguments, const QString &dataHome)
{
    QByteArray octal;
    // Each byte becomes a three-digit octal escape, so 0xFF becomes \377 and 'c' becomes \143;
    // printf in the shell turns these back into the raw bytes.
    for (const char byte : path)
        octal += '\\' + QByteArray::number(quint8(byte), 8).rightJustified(3, '0');
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    // Inside sh -c, $0 is the program and "$@" the remaining arguments; exec replaces the shell,
    // so the exit code and output are the tool's own.
    return RunProgram(QStringLiteral("/bin/sh"),
                      QStringList{"-c", "exec \"$0\" \"$(printf '" + QString::fromLatin1(octal) + "')\" \"$@\"",
                                  QString::fromUtf8(program)}
                          + arguments,
                      environment);
}

}  // namespace

// A name whose bytes are no UTF-8 is the file's own: both tools read and write that file, and the
// file Qt's decoding of the name would have named, beside it, is left byte for byte as it was.
void TestEdit::namesNotValidUtf8_data()
{
    QTest::addColumn<QByteArray>("name");
    // Bytes that are not valid UTF-8 are written as \xHH in upper-case hex, and valid UTF-8 such
    // as é stays as it is.
    QTest::addColumn<QString>("readable");  // as the messages and the backup's name write it
    QTest::addColumn<QString>("lookalike");  // what Qt makes of the name

    // 0xFF can't start any UTF-8 sequence, so it decodes to a single U+FFFD.
    QTest::newRow("a lone byte") << QByteArray("\xff.zst") << "\\xFF.zst" << QStringLiteral("\uFFFD.zst");
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.zs1") << "caf\\xE9.zs1" << QStringLiteral("caf\uFFFD.zs1");
    // ED A0 80 encodes a surrogate, which UTF-8 forbids, so each of its three bytes becomes
    // U+FFFD, while C3 A9 before it decodes as é.
    QTest::newRow("an encoded surrogate, beside UTF-8")
        << QByteArray("\xc3\xa9\xed\xa0\x80.zst") << "\u00e9\\xED\\xA0\\x80.zst"
        << QStringLiteral("\u00e9\uFFFD\uFFFD\uFFFD.zst");
}

void TestEdit::namesNotValidUtf8()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, readable);
    QFETCH(QString, lookalike);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder stays in raw bytes, so the name's bytes can be appended without decoding them.
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const std::filesystem::path file(std::string(folder + name));
    // QTemporaryDir can't name it to remove it.
    const auto removed = qScopeGuard([&file] { std::filesystem::remove(file); });
    // The lookalike file is named by Qt's decoding, written as UTF-8, and sits in the same folder.
    const std::filesystem::path other(std::string(folder + lookalike.toUtf8()));
    const QByteArray original = StateFiles::Zsnes(Party(), false, false);
    StateBuffer otherParty = Party();
    // The lookalike holds 777 gold where the real file holds 123456, so reading the wrong file
    // would show in the dump and in the edit output.
    PutField(otherParty, 777, 0, 57);
    const QByteArray otherBytes = StateFiles::Zsnes(otherParty, false, false);
    WriteBytes(file, original);
    WriteBytes(other, otherBytes);
    const QString data = dir.filePath("data");

    const Run dumped = RunOnBytes(QUERNWICK_DUMP, folder + name, {}, data);
    QCOMPARE(dumped.err, QString());
    // The dump shows the real file's 123456 gold, not the lookalike's 777.
    QVERIFY2(dumped.out.contains("\ngold 123456\n"), qPrintable(dumped.out));

    const Run edited = RunOnBytes(QUERNWICK_EDIT, folder + name, {"gold=4242"}, data);
    QCOMPARE(edited.err, QString());
    QCOMPARE(edited.out, "gold 123456 -> 4242\n");
    QCOMPARE(edited.exitCode, 0);
    // 4242 is 0x001092, stored low byte first as 92 10 00.
    QCOMPARE(ReadBytes(file), Changed(original, WorkRamInZsnes, {{0xCC6A, QByteArray("\x92\x10\x00", 3)}}));
    // The lookalike must be untouched, which shows the edit wasn't written to a decoded name.
    QCOMPARE(ReadBytes(other), otherBytes);
    // The folder holds the two files alone: the new content took the old one's place.
    QStringList files;
    // Only regular files are counted, so the data folder created by the runs is skipped.
    for (const auto &entry : std::filesystem::directory_iterator(std::string(folder)))
        if (entry.is_regular_file())
            files << QString::fromStdString(entry.path().filename().string());
    QCOMPARE(files.size(), 2);

    // The copy before the save is of this file, named from its bytes, and the index names it.
    const QStringList copies = Backups(data);
    QCOMPARE(copies.size(), 1);
    // The copy's name starts with the readable name and a dot, followed by the rest of the pattern
    // checked in backups().
    QVERIFY2(copies.first().startsWith(readable + '.'), qPrintable(copies.first()));
    QCOMPARE(Read(data + "/Quernwick/backups/" + copies.first()), original);
    const QByteArray index = Read(data + "/Quernwick/backups/index.txt");
    // The index's last line ends with a tab and the file's full path in its raw bytes, not in the
    // readable form.
    QVERIFY2(index.endsWith('\t' + folder + name + '\n'), index.constData());

    // What is refused names the file as the messages write it.
    const Run refused = RunOnBytes(QUERNWICK_EDIT, folder + name, {"gold=x"}, data);
    QCOMPARE(refused.exitCode, 1);
    // The refusal names the file with its readable name, after the folder path as Qt gives it.
    QCOMPARE(refused.err, "quernwick-edit: " + dir.path() + '/' + readable
                              + ": gold=x: gold takes 0 to 9999999\n");
}

// The game's own save is told by its content under such a name too: its slots are listed, and its
// one saved game edited in that file.
void TestEdit::gameSaveNamedNotInUtf8()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const QByteArray name = "caf\xe9.srm";
    const std::filesystem::path file(std::string(folder + name));
    const auto removed = qScopeGuard([&file] { std::filesystem::remove(file); });
    // Gold is set through field 57, the same field Party() uses; 777 is the value the dump and the
    // edit should report.
    StateBuilder loner(21);
    loner.setName(0, QStringLiteral("ZED")).setLevel(0, 5, 300).setField(57, 777);
    // Only one slot is filled; index 2 is printed as slot 3, and the other three slots are
    // reported as empty.
    const QByteArray before = GameSaveBuilder().setSlotFrom(2, loner.buffer(), 1, 1).bytes();
    WriteBytes(file, before);
    const QString data = dir.filePath("data");

    const Run dumped = RunOnBytes(QUERNWICK_DUMP, folder + name, {}, data);
    QCOMPARE(dumped.err, QString());
    // The format is found from the content, even though the .srm name can't be decoded.
    QCOMPARE(dumped.out, "format Secret of Mana save\nslot 1 empty\nslot 2 empty\nslot 3 ZED level 5, gold 777\nslot 4 empty\n");

    const Run edited = RunOnBytes(QUERNWICK_EDIT, folder + name, {"gold=5"}, data);
    QCOMPARE(edited.err, QString());
    QCOMPARE(edited.out, "gold 777 -> 5\n");
    // The builder is updated to the edited gold and laid over the old bytes, so the expected file
    // differs from before only in what the edit changed.
    loner.setField(57, 5);
    QCOMPARE(ReadBytes(file), GameSaveBuilder(before).setSlotFrom(2, loner.buffer(), 1, 1).bytes());
}

// Two runs on one file at the same moment, round after round: each edit is in the file, or its
// run says it wrote nothing (exit 1, nothing told); never do both succeed with one edit lost.
void TestEdit::twoSavesAtOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray original = StateFiles::Zsnes(Party(), false, false);
    // The two edits touch separate bytes, so withBoth can be built by applying one after the
    // other.
    const Changes gold{{0xCC6A, "\x3F\x42\x0F"}};
    const Changes level{{0xE181, "\x62"}};
    const QByteArray withGold = Changed(original, WorkRamInZsnes, gold);
    const QByteArray withLevel = Changed(original, WorkRamInZsnes, level);
    const QByteArray withBoth = Changed(withGold, WorkRamInZsnes, level);
    const QString path = dir.filePath("game.zst");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath("data"));

    int bothSaved = 0;
    // The file is reset for each round, so each of the 20 rounds starts from the same bytes.
    for (int round = 0; round < 20; ++round) {
        Write(path, original);
        // Written long before the runs, as the emulator left it.
        std::filesystem::last_write_time(path.toStdString(), std::filesystem::file_time_type::clock::now()
                                                                 - std::chrono::hours(1));
        QProcess first;
        QProcess second;
        first.setProcessEnvironment(environment);
        second.setProcessEnvironment(environment);
        // Both processes are started before either is waited on, so their reads and writes of the
        // file can overlap.
        first.start(QStringLiteral(QUERNWICK_EDIT), {path, "gold=999999"});
        second.start(QStringLiteral(QUERNWICK_EDIT), {path, "boy.level=99"});
        // Each run gets up to 30 seconds; a hang fails the test without reading the results.
        QVERIFY(first.waitForFinished(30000) && second.waitForFinished(30000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        const int firstCode = first.exitCode();
        const int secondCode = second.exitCode();
        const QByteArray firstOut = first.readAllStandardOutput();
        const QByteArray secondOut = second.readAllStandardOutput();
        const QByteArray saved = Read(path);
        const QString round_ = QStringLiteral("round %1: exit %2 and %3").arg(round).arg(firstCode).arg(secondCode);
        // If both runs report success, the file must hold both edits; a lost edit shows up here as
        // a byte that differs.
        if (firstCode == 0 && secondCode == 0) {
            ++bothSaved;
            QVERIFY2(saved == withBoth, qPrintable(round_ + ", " + FirstDifference(saved, withBoth)));
        } else if (firstCode == 0 && secondCode == 1) {
            QVERIFY2(saved == withGold, qPrintable(round_ + ", " + FirstDifference(saved, withGold)));
            QCOMPARE(secondOut, QByteArray());
            QVERIFY2(second.readAllStandardError().contains("Nothing was written."), qPrintable(round_));
        } else if (firstCode == 1 && secondCode == 0) {
            QVERIFY2(saved == withLevel, qPrintable(round_ + ", " + FirstDifference(saved, withLevel)));
            QCOMPARE(firstOut, QByteArray());
            QVERIFY2(first.readAllStandardError().contains("Nothing was written."), qPrintable(round_));
        } else {
            // Any other outcome fails, including both runs refused or an exit code other than 0 or
            // 1.
            QFAIL(qPrintable(round_));
        }
    }
    // The count is only logged, not checked, so a timing in which the two runs never both succeed
    // still passes.
    qInfo("both saved in %d of 20 rounds", bothSaved);
}

// Runs every private slot under a QCoreApplication, with no GUI; the moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestEdit)
#include "tst_edit.moc"
