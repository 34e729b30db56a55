// quernwick-dump and quernwick-make-demo, run as the user runs them.

#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "state/ZSTproc.h"
#include "tools/StateBuilder.h"
#include "tools/StateFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run Execute(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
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

void TestTools::dumpText()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const StateBuffer state = StateBuilder(21).setName(1, "PRIMM").setStatus(0, 0x0815).setStatus(2, 0xA000).buffer();
    const Run run = Dump({Write(dir, "state.zs1", state)});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.isEmpty());

    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), FieldCount + 7);
    QCOMPARE(lines.takeFirst(), "format unrecognised, read as a ZSNES state");
    for (int field = 1; field <= FieldCount; ++field)
        QCOMPARE(lines[field - 1], QString("%1\t%2").arg(field).arg(GetFieldText(state, field)));
    QCOMPARE(lines.mid(FieldCount),
             QStringList({"present 0 true", "present 1 true", "present 2 false", "status 0 0x0815",
                          "status 1 0x0000", "status 2 0xA000"}));
}

void TestTools::dumpJson()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const StateBuffer state = StateBuilder::demo();
    const Run run = Dump({"--json", Write(dir, "demo.zs1", state)});
    QCOMPARE(run.exitCode, 0);

    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject fields = root["fields"].toObject();
    QCOMPARE(fields.size(), FieldCount);
    for (int field = 1; field <= FieldCount; ++field)
        QCOMPARE(fields[QString::number(field)].toString(), GetFieldText(state, field));
    QCOMPARE(root["present"].toArray(), QJsonArray({true, true, true}));
    QCOMPARE(root["status"].toArray(), QJsonArray({0, 0x2000, 0}));
}

// Fields beyond the end of a file read as 0 and names as empty; nothing fails.
void TestTools::dumpShortFiles_data()
{
    QTest::addColumn<int>("length");

    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("header only") << WramFileOffset;
    QTest::newRow("ends before the last field") << WramFileOffset + 0xE5DF;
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

void TestTools::dumpNamesTheFormat()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray gzip = StateFiles::KindNamed("snes9x 0012, gzip").make(StateBuilder::demo(), false);
    const QString path = Write(dir, "state.000", gzip);

    const Run json = Dump({"--json", path});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(root["format"].toString(), "snes9x 0012, gzip");
    QCOMPARE(root["fields"].toObject()["57"].toString(), "123456");
    QVERIFY(Dump({path}).out.startsWith("format snes9x 0012, gzip\n1\tRANDI\n"));
    const QByteArray mercury =
        StateFiles::KindNamed("RetroArch bsnes-mercury Accuracy, RASTATE").make(StateBuilder::demo(), false);
    QVERIFY(Dump({Write(dir, "state.state", mercury)})
                .out.startsWith("format RetroArch bsnes-mercury Accuracy 27, RASTATE\n"));

    const Run refused = Dump({Write(dir, "state.000", QByteArray("BST1 and more"))});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY(refused.out.isEmpty());
    QCOMPARE(refused.err, "quernwick-dump: " + path + ": This is a bsnes save state; Quernwick reads ZSNES, snes9x "
                          "and RetroArch (snes9x and bsnes-mercury cores) states.\n");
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
    QCOMPARE(StateFileSize(path), CompleteStateSize);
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
