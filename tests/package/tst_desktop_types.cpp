// The types the desktop's own tools give files once the package's MIME description is
// installed (here into a private XDG_DATA_HOME with shared-mime-info's update-mime-database):
// `xdg-mime query filetype` (File::MimeInfo), GLib's `gio info` and Qt's QMimeDatabase, as file
// managers ask. A save state gets its type by its first bytes; a file that only carries a
// numbered extension, .state or .mca gets none of ours.

#include "tools/StateFiles.h"
#include "tools/StateBuilder.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Each data row writes one file and asks three tools for its type. initTestCase must run first: it
// builds the private MIME database, then points both the child processes' environment and this
// process's own XDG variables at it.
class TestDesktopTypes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void types_data();
    void types();

private:
    // Returns the type name one tool reports for a path. "Qt" asks QMimeDatabase inside this
    // process, "xdg-mime" runs that program, and any other name falls through to gio.
    QString typeBy(const QString &tool, const QString &path);
    // Writes bytes under name in the files directory and returns the full path. WriteOnly
    // truncates, so rows that reuse a name such as Game.state or Game.mca replace the earlier
    // file. Any failure ends the whole run.
    QString write(const QString &name, const QByteArray &bytes);

    // Holds mime/packages with the package's XML and the database that update-mime-database builds
    // beside it. It is removed with the test object.
    QTemporaryDir dataHome;
    QTemporaryDir files;
    // Starts as a copy of the system environment and is changed only in initTestCase. The same
    // copy is passed to every child process.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

namespace {

// The types a row expecting none of ours must not get from any tool. Other types, or an empty
// answer, are allowed for such rows.
const QStringList OurTypes{"application/x-zsnes-savestate",   "application/x-snes9x-savestate",
                           "application/x-retroarch-savestate", "application/x-mesen-savestate",
                           "application/x-ares-savestate",      "application/x-mednafen-savestate"};

// Runs a program to completion and returns its standard output without surrounding whitespace. A
// run longer than 30 seconds, a crash or a non-zero exit ends the whole test run, printing the
// program's error output.
QString Run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(' ')),
               process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace

void TestDesktopTypes::initTestCase()
{
    QVERIFY(dataHome.isValid() && files.isValid());
    QVERIFY(QDir(dataHome.path()).mkpath("mime/packages"));
    QVERIFY(QFile::copy(QUERNWICK_MIME_TYPES,
                        dataHome.filePath("mime/packages/quernwick.xml")));
    // Debian's own types beside ours, and no desktop environment: xdg-mime asks File::MimeInfo.
    environment.insert("XDG_DATA_HOME", dataHome.path());
    // Limits the system data directories to /usr/share, so the tools see the installed types there
    // beside those under XDG_DATA_HOME.
    environment.insert("XDG_DATA_DIRS", "/usr/share");
    // These variables are removed only from the children's environment; this process keeps its
    // own.
    for (const QString variable :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        environment.remove(variable);
    // Compiles dataHome/mime from the XML in mime/packages; a failure ends the run inside Run.
    Run("update-mime-database", {dataHome.filePath("mime")}, environment);
    // Before Qt's database is first asked.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    qputenv("XDG_DATA_DIRS", "/usr/share");
}

QString TestDesktopTypes::write(const QString &name, const QByteArray &bytes)
{
    QFile file(files.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return file.fileName();
}

QString TestDesktopTypes::typeBy(const QString &tool, const QString &path)
{
    if (tool == "Qt")
        return QMimeDatabase().mimeTypeForFile(path).name();
    if (tool == "xdg-mime")
        return Run("xdg-mime", {"query", "filetype", path}, environment);
    // gio prints one attribute per line, such as "standard::content-type: application/gzip".
    const QString info = Run("gio", {"info", "--attributes=standard::content-type", path}, environment);
    const qsizetype at = info.indexOf("standard::content-type: ");
    // 24 is the length of "standard::content-type: " (8 + 2 + 12 + 2). The value runs to the end
    // of that line; without such a line the result is empty.
    return at < 0 ? QString() : info.mid(at + 24).section('\n', 0, 0).trimmed();
}

void TestDesktopTypes::types_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");  // empty: none of ours

    const StateBuffer game = StateBuilder::demo();
    // Builds the demo state in the format named by kind, through StateFiles::KindNamed.
    const auto file = [&game](const char *kind) { return StateFiles::KindNamed(kind).make(game, true); };
    const QByteArray text = "Dec 14 09:30:00 host kernel: started\nDec 14 09:30:01 host kernel: done\n";
    // 10240 zero bytes with a file name at offset 0 and "ustar" plus a NUL at offset 257, the
    // places of a tar header's name and magic.
    QByteArray tar(10240, '\0');
    tar.replace(0, 9, "notes.txt");
    tar.replace(257, 6, QByteArray("ustar\0", 6));
    // 12 bytes repeated 200 times make 2400 bytes with no leading magic.
    const QByteArray binary = QByteArray::fromHex("00FF10EE20DD30CC40BB50AA").repeated(200);

    const QString zsnes = "application/x-zsnes-savestate";
    const QString snes9x = "application/x-snes9x-savestate";
    const QString retroArch = "application/x-retroarch-savestate";
    const QString gzip = "application/gzip";
    QTest::newRow("ZSNES 1.51") << "Game.zst" << file("ZSNES 1.51") << zsnes;
    QTest::newRow("ZSNES 1.42 in slot 4") << "Game.zs4" << file("ZSNES 1.42") << zsnes;
    QTest::newRow("ZSNES 1.51 in slot 42") << "Game.z42" << file("ZSNES 1.51, thumbnail") << zsnes;
    QTest::newRow("snes9x") << "Game.000" << file("snes9x 0011") << snes9x;
    // The content is plain text, so only the .frz name can give this type.
    QTest::newRow("snes9x freeze by name") << "Game.frz" << text << snes9x;
    QTest::newRow("RetroArch") << "Game.state" << file("RetroArch, rzip, RASTATE") << retroArch;
    QTest::newRow("RetroArch slot") << "Game.state3" << file("RetroArch, RASTATE") << retroArch;
    QTest::newRow("RetroArch automatic") << "Game.state.auto" << file("RetroArch bsnes-mercury Performance, rzip")
                                         << retroArch;
    // With the rzip layer removed, the bytes carry snes9x's magic, and that wins over the .state
    // name.
    QTest::newRow("RetroArch without its layers") << "Game.state" << StateFiles::Unrzip(file("RetroArch, rzip"))
                                                  << snes9x;
    QTest::newRow("Mesen 2") << "Game_1.mss" << file("Mesen 2.1.1") << "application/x-mesen-savestate";
    QTest::newRow("ares") << "Game.bs1" << file("ares v126, no cartridge RAM") << "application/x-ares-savestate";
    QTest::newRow("Mednafen, plain") << "Game.mca" << file("Mednafen 1.29 snes_faust, automatic state")
                                     << "application/x-mednafen-savestate";
    // gzip hides what it holds from the desktop, which reads only a file's first bytes.
    QTest::newRow("snes9x, gzip") << "Game.001" << file("snes9x 0012, gzip") << gzip;
    QTest::newRow("Mednafen, gzip") << "Game.mc0" << file("Mednafen 1.29 snes, gzip") << gzip;
    QTest::newRow("Mednafen automatic, gzip") << "Game.mca" << file("Mednafen 1.29 snes, automatic state, gzip")
                                              << gzip;

    QTest::newRow("a log") << "syslog.001" << text << QString();
    // A .001 name after .tar, holding a real tar header.
    QTest::newRow("a split archive") << "backup.tar.001" << tar << QString();
    QTest::newRow("a split download") << "movie.part.002" << binary << QString();
    QTest::newRow("notes") << "notes.state" << text << QString();
    QTest::newRow("a slot of text") << "Game.zs1" << text << QString();
    // The .mca name is shared with Mednafen's automatic states, but these bytes start differently.
    QTest::newRow("a Minecraft region") << "r.0.0.mca" << QByteArray::fromHex("00000201").append(binary) << QString();
    // An empty file: no first bytes at all, only a slot-like name.
    QTest::newRow("an empty slot") << "Game.mc0" << QByteArray() << QString();
}

void TestDesktopTypes::types()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);

    const QString path = write(name, bytes);
    // Every tool must agree on the row's expectation; a failure message names the tool and its
    // answer.
    for (const QString tool : {"xdg-mime", "gio", "Qt"}) {
        const QString found = typeBy(tool, path);
        if (type.isEmpty())
            QVERIFY2(!OurTypes.contains(found), qPrintable(tool + " gives " + found));
        else
            QVERIFY2(found == type, qPrintable(tool + " gives " + found));
    }
}

QTEST_GUILESS_MAIN(TestDesktopTypes)
#include "tst_desktop_types.moc"
