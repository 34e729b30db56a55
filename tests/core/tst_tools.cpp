// quernwick-dump and quernwick-make-demo, run as the user runs them.

#include "state/ZSTproc.h"
#include "TestFiles.h"
#include "tools/StateBuilder.h"
#include "ProgramRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

using Run = ProgramRun;

Run Execute(const QString &program, const QStringList &arguments)
{
    return RunProgram(program, arguments);
}

Run Dump(const QStringList &arguments)
{
    return Execute(QStringLiteral(QUERNWICK_DUMP), arguments);
}


// A ZSNES 1.42 state of zeros but for bytes set at their file offsets (work RAM from 3091):
// the Boy's name RANDI and party flag, the Girl's name PRIM without hers, a weapon slot, the
// gold, the Boy's hit points and experience, two status words and the last field.
QByteArray HandSetState()
{
    QByteArray file(266879, '\0');
    const auto set = [&file](int at, const QByteArray &bytes) { file.replace(at, bytes.size(), bytes); };
    set(0, QByteArray("ZSNES Save State File V0.6\x1A\x3C", 28));
    set(3091 + 0xCC00, QByteArray("\xAC\x9B\xA8\x9E\xA3\x00\xFF\xFF\xFF\xFF\xFF\xFF", 12));
    set(3091 + 0xE000, "\x01");
    set(3091 + 0xCC0C, QByteArray("\xAA\xAC\xA3\xA7\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF", 12));
    set(3091 + 0xCC54, "\x48");
    set(3091 + 0xCC6A, "\x40\xE2\x01");
    set(3091 + 0xE182, "\xE7\x03");
    set(3091 + 0xE18D, "\x3F\x42\x0F");
    set(3091 + 0xE190, "\x15\x08");
    set(3091 + 0xE590, QByteArray("\x00\xA0", 2));
    set(3091 + 0xE5DF, "\x63");
    return file;
}

// The fields of HandSetState that are not 0 (names without their party flag show empty).
QMap<int, QString> HandSetFields()
{
    return {{1, "RANDI"}, {2, ""}, {3, ""}, {49, "72"}, {57, "123456"}, {75, "999"}, {77, "999999"}, {165, "99"}};
}

}  // namespace

class TestTools : public QObject {
    Q_OBJECT

private slots:
    void dumpValues();
    void dumpValuesJson();
    void dumpFields();
    void dumpFieldsJson();
    void dumpNamesTheFormat();
    void dumpWithoutHeader();
    void dumpFailures_data();
    void dumpFailures();
    void dumpToAFullDisk();
    void nameNotValidUtf8();
    void makeDemo();
};

// Every value of a state whose bytes were set by hand, by name, as literals.
void TestTools::dumpValues()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = Dump({Write(dir, "state.zs1", HandSetState())});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.isEmpty());
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), "format ZSNES V0.6");
    for (const char *line :
         {"gold 123456", "candy 0", "magic-rope no", "head.1 bare-head", "head.1.wearer nobody", "claw.level 9",
          "claw.holder boy", "sword.level 1", "boy.present yes", "boy.name RANDI", "boy.level 1", "boy.exp 999999",
          "boy.hp 999", "boy.hp-max 0", "boy.status tangled,unconscious", "girl.present no", "girl.name ",
          "sprite.status poisoned,ghost", "sprite.lumina-progress 99"})
        QVERIFY2(lines.contains(QString::fromLatin1(line)), line);
    // One line a value, the same values as the JSON.
    const QJsonObject values =
        QJsonDocument::fromJson(Dump({"--json", dir.filePath("state.zs1")}).out.toUtf8()).object()["values"].toObject();
    QCOMPARE(lines.size(), 1 + values.size());
}

// JSON keyed by the same names: numbers as numbers, yes and no as true and false.
void TestTools::dumpValuesJson()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = Dump({"--json", Write(dir, "state.zs1", HandSetState())});
    QCOMPARE(run.exitCode, 0);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root["format"].toString(), "ZSNES V0.6");
    const QJsonObject values = root["values"].toObject();
    QCOMPARE(values["gold"], QJsonValue(123456));
    QCOMPARE(values["boy.hp"], QJsonValue(999));
    QCOMPARE(values["boy.name"], QJsonValue("RANDI"));
    QCOMPARE(values["boy.present"], QJsonValue(true));
    QCOMPARE(values["girl.present"], QJsonValue(false));
    QCOMPARE(values["claw.holder"], QJsonValue("boy"));
    QCOMPARE(values["boy.status"], QJsonValue("tangled,unconscious"));
}

// --fields: every line of the numbered listing, as literals.
void TestTools::dumpFields()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = Dump({"--fields", Write(dir, "state.zs1", HandSetState())});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.isEmpty());

    QStringList expected{"format ZSNES V0.6"};
    const QMap<int, QString> fields = HandSetFields();
    for (int field = 1; field <= 165; ++field)
        expected << QString("%1\t%2").arg(field).arg(fields.value(field, "0"));
    expected << "present 0 true" << "present 1 false" << "present 2 false" << "status 0 0x0815"
             << "status 1 0x0000" << "status 2 0xA000";
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts), expected);
}

void TestTools::dumpFieldsJson()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = Dump({"--fields", "--json", Write(dir, "state.zs1", HandSetState())});
    QCOMPARE(run.exitCode, 0);

    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root["format"].toString(), "ZSNES V0.6");
    QJsonObject expected;
    const QMap<int, QString> fields = HandSetFields();
    for (int field = 1; field <= 165; ++field)
        expected.insert(QString::number(field), fields.value(field, "0"));
    QCOMPARE(root["fields"].toObject(), expected);
    QCOMPARE(root["present"].toArray(), QJsonArray({true, false, false}));
    QCOMPARE(root["status"].toArray(), QJsonArray({0x0815, 0, 0xA000}));
}

// A state the snes9x core wrote in RetroArch, its work RAM filled by the test ROM: byte a is
// a's low byte for even a, its high byte for odd a. So the gold's three bytes at 0xCC6A are
// 6A CC 6C, the status words read their own addresses, and no name is a name.
void TestTools::dumpNamesTheFormat()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile real(QStringLiteral(QUERNWICK_STATE_FIXTURES "/retroarch-snes9x-0012.state"));
    QVERIFY(real.open(QIODevice::ReadOnly));
    const QString path = Write(dir, "game.state", real.readAll());

    const Run json = Dump({"--json", path});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(root["format"].toString(), "RetroArch snes9x 0012, rzip, RASTATE");
    QCOMPARE(root["values"].toObject()["gold"], QJsonValue(7130218));
    QCOMPARE(root["values"].toObject()["boy.name"], QJsonValue(""));
    QVERIFY(Dump({path}).out.startsWith("format RetroArch snes9x 0012, rzip, RASTATE\ngold 7130218\n"));
    const QJsonObject fields = QJsonDocument::fromJson(Dump({"--fields", "--json", path}).out.toUtf8()).object();
    QCOMPARE(fields["status"].toArray(), QJsonArray({0xE190, 0xE390, 0xE590}));
    QVERIFY(Dump({"--fields", path}).out.startsWith("format RetroArch snes9x 0012, rzip, RASTATE\n1\t\n2\t\n3\t\n4\t36\n"));
    // Mesen 2's real state: the game is not in it, so the Boy has no name.
    const Run mesen = Dump({QStringLiteral(QUERNWICK_STATE_FIXTURES "/mesen2-hirom-sram8.mss")});
    QCOMPARE(mesen.exitCode, 0);
    QVERIFY(mesen.out.startsWith("format Mesen 2.1.1 SNES, format 4\n"));
    // A bsnes-mercury core's real state.
    const Run mercury = Dump({QStringLiteral(QUERNWICK_STATE_FIXTURES "/bsnes-mercury/accuracy.state")});
    QCOMPARE(mercury.exitCode, 0);
    QVERIFY(mercury.out.startsWith("format RetroArch bsnes-mercury Accuracy 27, rzip, RASTATE\n"));
    // ares's and Mednafen's own states: the program, and its layout or module.
    const QList<std::pair<QString, QString>> programs{
        {"ares-126-hirom-sram8.bs1", "ares v126, 8 KiB cartridge RAM"},
        {"ares-126-lorom-noram.bs1", "ares v126, no cartridge RAM"},
        {"mednafen-1.29-snes-hirom-sram8.mc0", "Mednafen 1.29 snes, gzip"},
        {"mednafen-1.29-snes-hirom-sram8-autosave.mca", "Mednafen 1.29 snes, gzip"},
        {"mednafen-1.29-snes_faust-hirom-sram8.mc0", "Mednafen 1.29 snes_faust, gzip"},
    };
    for (const auto &[file, format] : programs) {
        const Run run = Dump({QStringLiteral(QUERNWICK_STATE_FIXTURES "/ares-mednafen/") + file});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.section('\n', 0, 0), "format " + format);
    }
}

// A ZSNES state whose header is gone is what the editor opens and saves: dumped, and named so.
void TestTools::dumpWithoutHeader()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = Dump({Write(dir, "state.zst", HandSetState().replace(0, 28, QByteArray(28, '\0')))});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("format no header, read as a ZSNES state\ngold 123456\n"), qPrintable(run.out));
}

// Whatever it refuses: one line on standard error, "quernwick-dump: FILE: why", and nothing on
// standard output.
void TestTools::dumpFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("content");  // written as @/file; none: no file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("why");  // after "quernwick-dump: FILE: "; empty for a usage error

    QTest::newRow("missing file") << QStringList{"@/file"} << QByteArray() << 1 << "no such file";
    QTest::newRow("missing file, JSON") << QStringList{"--json", "@/file"} << QByteArray() << 1 << "no such file";
    QTest::newRow("folder") << QStringList{"@"} << QByteArray() << 1 << "a folder, not a file";
    QTest::newRow("empty file") << QStringList{"@/file"} << QByteArray("") << 1
                                << "too short for a save state of any emulator Quernwick reads (0 bytes)";
    QTest::newRow("text") << QStringList{"@/file"} << QByteArray("root:x:0:0:root:/root:/bin/bash\n") << 1
                          << "too short for a save state of any emulator Quernwick reads (32 bytes)";
    QTest::newRow("a byte short of any state") << QStringList{"@/file"} << QByteArray(3091 + 0x20000 - 1, '\0') << 1
                                               << "too short for a save state of any emulator Quernwick reads "
                                                  "(134162 bytes)";
    QTest::newRow("no header, no game") << QStringList{"@/file"} << QByteArray(3091 + 0x20000, '\0') << 1
                                        << "holds no game of Secret of Mana in play";
    QTest::newRow("another emulator's") << QStringList{"@/file"} << QByteArray("BST1 and more") << 1
                                        << "This is a bsnes save state; Quernwick reads ZSNES, snes9x, RetroArch "
                                           "(snes9x and bsnes-mercury cores), Mesen 2 (SNES), ares v126 and Mednafen "
                                           "1.29 (snes and snes_faust) states.";
    QTest::newRow("no file") << QStringList{} << QByteArray() << 2 << QString();
    QTest::newRow("only --json") << QStringList{"--json"} << QByteArray() << 2 << QString();
    QTest::newRow("two files") << QStringList{"@/a", "@/b"} << QByteArray() << 2 << QString();
    QTest::newRow("unknown option") << QStringList{"--yaml", "@/a"} << QByteArray() << 2 << QString();
}

void TestTools::dumpFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, content);
    QFETCH(int, exitCode);
    QFETCH(QString, why);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!content.isNull())
        Write(dir, "file", content);
    arguments.replaceInStrings("@", dir.path());
    const Run run = Dump(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count('\n'), 1);
    if (!why.isEmpty())
        QCOMPARE(run.err, "quernwick-dump: " + arguments.last() + ": " + why + "\n");
}

// Output that can't be written is a failure, not a success.
void TestTools::dumpToAFullDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(QUERNWICK_DUMP), {Write(dir, "state.zs1", HandSetState())});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().startsWith("quernwick-dump: standard output: "));
}

// A name whose bytes are not UTF-8 is looked for by those bytes: the file is found and read,
// and the message names it with the bytes written out.
void TestTools::nameNotValidUtf8()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string latin1Name = "caf\xe9.zs1";
    std::ofstream(std::filesystem::path(dir.path().toStdString()) / latin1Name, std::ios::binary) << "ZSNES";
    QVERIFY(std::filesystem::exists(std::filesystem::path(dir.path().toStdString()) / latin1Name));
    // QTemporaryDir can't name it to remove it.
    const auto removed = qScopeGuard(
        [&] { std::filesystem::remove(std::filesystem::path(dir.path().toStdString()) / latin1Name); });

    // Only a shell passes the name's bytes as they are.
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral("/bin/sh"), {"-c", "exec \"$0\" \"$(printf 'caf\\351.zs1')\"", QUERNWICK_DUMP});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("quernwick-dump: caf\\xE9.zs1: too short for a save state of any emulator Quernwick "
                            "reads (5 bytes)\n"));
}

void TestTools::makeDemo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("demo.zs1");
    const Run run = Execute(QStringLiteral(QUERNWICK_MAKE_DEMO), {path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(StateFileSize(path), 266879);
    StateBuffer written(CompleteStateSize);
    QVERIFY(LoadStateFile(path, written));
    const StateBuffer demo = StateBuilder::demo();
    QVERIFY(std::equal(written.bytes.begin() + 28, written.bytes.end(), demo.bytes.begin() + 28));
    QVERIFY(Dump({path}).out.startsWith("format ZSNES V0.6\n"));

    const Run failed = Execute(QStringLiteral(QUERNWICK_MAKE_DEMO), {dir.filePath("missing/demo.zs1")});
    QCOMPARE(failed.exitCode, 1);
    QVERIFY(failed.err.contains("cannot write"));
}

QTEST_GUILESS_MAIN(TestTools)
#include "tst_tools.moc"
