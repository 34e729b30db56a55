// quernwick-dump and quernwick-make-demo, run as the user runs them.

#include "state/ZSTproc.h"
#include "tools/StateBuilder.h"
#include "ProgramRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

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

QString Write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QString Write(const QTemporaryDir &dir, const QString &name, const StateBuffer &state)
{
    return Write(dir, name, QByteArray(reinterpret_cast<const char *>(state.bytes.data()), state.length()));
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
    void dumpText();
    void dumpJson();
    void dumpShortFiles_data();
    void dumpShortFiles();
    void dumpNamesTheFormat();
    void dumpFailures_data();
    void dumpFailures();
    void makeDemo();
};

// Every line of the dump of a state whose bytes were set by hand, as literals.
void TestTools::dumpText()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = Dump({Write(dir, "state.zs1", HandSetState())});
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

void TestTools::dumpJson()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = Dump({"--json", Write(dir, "state.zs1", HandSetState())});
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

// Fields beyond the end of a file read as 0 and names as empty; nothing fails.
void TestTools::dumpShortFiles_data()
{
    QTest::addColumn<int>("length");

    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("header only") << 3091;
    QTest::newRow("ends before the last field") << 3091 + 0xE5DF;
}

void TestTools::dumpShortFiles()
{
    QFETCH(int, length);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const StateBuffer state = StateBuilder::randomBytes(22, length);
    const QString path = Write(dir, "short.zs1", state);
    const Run text = Dump({path});
    QCOMPARE(text.exitCode, 0);
    QVERIFY(text.out.contains("\n165\t0\npresent 0 false\npresent 1 false\npresent 2 false\n"));

    const Run json = Dump({"--json", path});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(root["fields"].toObject()["165"].toString(), QString("0"));
    QCOMPARE(root["present"].toArray(), QJsonArray({false, false, false}));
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
    QCOMPARE(root["fields"].toObject()["57"].toString(), "7130218");
    QCOMPARE(root["fields"].toObject()["1"].toString(), "");
    QCOMPARE(root["status"].toArray(), QJsonArray({0xE190, 0xE390, 0xE590}));
    QVERIFY(Dump({path}).out.startsWith("format RetroArch snes9x 0012, rzip, RASTATE\n1\t\n2\t\n3\t\n4\t36\n"));
    // Mesen 2's real state: the game is not in it, so the Boy has no name.
    const Run mesen = Dump({QStringLiteral(QUERNWICK_STATE_FIXTURES "/mesen2-hirom-sram8.mss")});
    QCOMPARE(mesen.exitCode, 0);
    QVERIFY(mesen.out.startsWith("format Mesen 2.1.1 SNES, format 4\n1\t\n"));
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

    const Run refused = Dump({Write(dir, "game.state", QByteArray("BST1 and more"))});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY(refused.out.isEmpty());
    QCOMPARE(refused.err, "quernwick-dump: " + path + ": This is a bsnes save state; Quernwick reads ZSNES, snes9x, "
                          "RetroArch (snes9x and bsnes-mercury cores), Mesen 2 (SNES), ares v126 and Mednafen 1.29 "
                          "(snes and snes_faust) states.\n");
}

void TestTools::dumpFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("missing file") << QStringList{"@/missing.zs1"} << 1;
    QTest::newRow("folder") << QStringList{"@"} << 1;
    QTest::newRow("missing file, JSON") << QStringList{"--json", "@/missing.zs1"} << 1;
    QTest::newRow("no file") << QStringList{} << 2;
    QTest::newRow("only --json") << QStringList{"--json"} << 2;
    QTest::newRow("two files") << QStringList{"@/a", "@/b"} << 2;
    QTest::newRow("unknown option") << QStringList{"--yaml", "@/a"} << 2;
}

void TestTools::dumpFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    arguments.replaceInStrings("@", dir.path());
    const Run run = Dump(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(run.err.count('\n'), 1);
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
