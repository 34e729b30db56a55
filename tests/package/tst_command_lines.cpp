// Every shipped program's command line, run as the user runs it: help, the version and a wrong
// option are answered without a display, and each program has its manual page.

#include "ProgramRun.h"
#include "ShippedPrograms.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

using Run = ProgramRun;

// No display at all, and the platform that needs one: a program that made its window's
// application here would abort instead of answering.
Run WithoutDisplay(const QString &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return RunProgram(program, arguments, environment);
}

QString ShippedProgram(const char *name)
{
    for (const auto &[shipped, path] : ShippedPrograms) {
        if (qstrcmp(shipped, name) == 0)
            return path;
    }
    qFatal("%s is not shipped", name);
}

}  // namespace

class TestCommandLines : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void usageErrors_data();
    void usageErrors();
    void manualPage_data();
    void manualPage();
};

void TestCommandLines::answers_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");

    for (const auto &[name, path] : ShippedPrograms) {
        const QString version = QStringLiteral("%1 %2\n").arg(name, QStringLiteral(PROJECT_VERSION));
        const QString usage = QStringLiteral("Usage: %1 [options]").arg(path);
        QTest::addRow("%s --help", name) << path << "--help" << usage;
        QTest::addRow("%s -h", name) << path << "-h" << usage;
        QTest::addRow("%s --version", name) << path << "--version" << version;
        // The window's program takes Qt's own options beside its own.
        if (qstrcmp(name, "quernwick") == 0)
            QTest::addRow("%s -style Fusion --version", name) << path << "-style Fusion --version" << version;
        QTest::addRow("%s -v", name) << path << "-v" << version;
    }
}

void TestCommandLines::answers()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QString, expected);

    const Run run = WithoutDisplay(program, option.split(' '));
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(expected), qPrintable(run.out));
    if (option.startsWith("-h") || option == "--help") {
        QVERIFY(run.out.contains("  -h, --help ") && run.out.contains("  -v, --version "));
        // A terminal's 80 columns hold every line after the usage, which names the program's path.
        const QStringList lines = run.out.split('\n').mid(1);
        for (const QString &line : lines)
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }
}

void TestCommandLines::usageErrors_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    for (const auto &[name, path] : ShippedPrograms) {
        QTest::addRow("%s, unknown option", name)
            << path << QStringList{"--no-such-option", "Game.zst"}
            << QStringLiteral("%1: Unknown option 'no-such-option'. Try '%1 --help' for more information.\n").arg(name);
        // The window's program reads one dash and a word as Qt's own options are written.
        const bool window = qstrcmp(name, "quernwick") == 0;
        QTest::addRow("%s, unknown short options", name)
            << path << QStringList{"-xy"}
            << (window ? QStringLiteral("%1: Unknown option 'xy'. Try '%1 --help' for more information.\n")
                       : QStringLiteral("%1: Unknown options: x, y. Try '%1 --help' for more information.\n"))
                   .arg(name);
    }
    QTest::newRow("quernwick, two files")
        << ShippedProgram("quernwick") << QStringList{"a.zst", "b.zst"}
        << "quernwick: Unexpected argument 'b.zst'. Try 'quernwick --help' for more information.\n";
    // Names are taken by their bytes, as the tools take theirs: one that is no UTF-8 is not
    // read as another (U+FFFD.zst).
    QTest::newRow("quernwick, two files, the second no UTF-8")
        << "/bin/sh" << QStringList{"-c", R"(exec "$0" a.zst "$(printf '\377').zst")", ShippedProgram("quernwick")}
        << "quernwick: Unexpected argument '\\xFF.zst'. Try 'quernwick --help' for more information.\n";
}

void TestCommandLines::usageErrors()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Run run = WithoutDisplay(program, arguments);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.err, message);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
}

void TestCommandLines::manualPage_data()
{
    QTest::addColumn<QString>("name");
    for (const auto &[name, path] : ShippedPrograms)
        QTest::newRow(name) << QString(name);
}

void TestCommandLines::manualPage()
{
    QFETCH(QString, name);
    QFile page(QStringLiteral(QUERNWICK_SOURCE_DIR "/man/%1.1").arg(name));
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
    QVERIFY(page.readAll().contains("\n.SH NAME\n" + name.toUtf8() + " \\- "));
}

QTEST_GUILESS_MAIN(TestCommandLines)
#include "tst_command_lines.moc"
