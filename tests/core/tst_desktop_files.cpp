// The desktop's description of the save states we edit: each family is known by its first
// bytes and by its names, and the desktop entry offers the program for exactly those types.

#include "tools/StateFiles.h"
#include "tools/StateBuilder.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>

class TestDesktopFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void typesByContentAndName_data();
    void typesByContentAndName();
    void desktopEntryNamesTheTypes();

private:
    QString write(const QString &name, const QByteArray &bytes);

    QTemporaryDir dataDir;
    QTemporaryDir files;
};

void TestDesktopFiles::initTestCase()
{
    // The program's description alone, as the desktop finds it once installed.
    QVERIFY(dataDir.isValid() && files.isValid());
    QVERIFY(QDir(dataDir.path()).mkpath("mime/packages"));
    QVERIFY(QFile::copy(QUERNWICK_SOURCE_DIR "/app/quernwick-mime.xml", dataDir.filePath("mime/packages/quernwick.xml")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataDir.filePath("home")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDir.path()));
}

QString TestDesktopFiles::write(const QString &name, const QByteArray &bytes)
{
    QFile file(files.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return file.fileName();
}

void TestDesktopFiles::typesByContentAndName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");

    const StateBuffer game = StateBuilder::demo();
    const auto file = [&game](const char *kind) { return StateFiles::KindNamed(kind).make(game, true); };
    const QString zsnes = "application/x-zsnes-savestate";
    const QString snes9x = "application/x-snes9x-savestate";
    const QString retroArch = "application/x-retroarch-savestate";
    const QString mesen2 = "application/x-mesen-savestate";
    QTest::newRow("ZSNES by name") << "Game.ZST" << QByteArray() << zsnes;
    QTest::newRow("ZSNES slot by name") << "game.zs4" << QByteArray() << zsnes;
    QTest::newRow("ZSNES high slot by name") << "game.z42" << QByteArray() << zsnes;
    QTest::newRow("ZSNES 1.51 by content") << "state.bin" << file("ZSNES 1.51") << zsnes;
    QTest::newRow("snes9x by name") << "Game.003" << file("snes9x 0012, gzip") << snes9x;
    QTest::newRow("snes9x freeze by name") << "Game.frz" << QByteArray() << snes9x;
    QTest::newRow("snes9x by content") << "state.bin" << file("snes9x 0011") << snes9x;
    QTest::newRow("RetroArch by name") << "Game.state" << QByteArray() << retroArch;
    QTest::newRow("RetroArch slot by name") << "Game.state12" << QByteArray() << retroArch;
    QTest::newRow("RetroArch auto save by name") << "Game.state.auto" << QByteArray() << retroArch;
    QTest::newRow("RetroArch rzip by content") << "state.bin" << file("RetroArch, rzip, RASTATE") << retroArch;
    QTest::newRow("RetroArch RASTATE by content") << "state.bin" << file("RetroArch, RASTATE") << retroArch;
    QTest::newRow("Mesen 2 by name") << "Game_1.mss" << QByteArray() << mesen2;
    QTest::newRow("Mesen 2 by content") << "state.bin" << file("Mesen 2.1.1") << mesen2;
}

void TestDesktopFiles::typesByContentAndName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);
    QCOMPARE(QMimeDatabase().mimeTypeForFile(write(name, bytes)).name(), type);
}

void TestDesktopFiles::desktopEntryNamesTheTypes()
{
    QFile entry(QUERNWICK_SOURCE_DIR "/app/quernwick.desktop");
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList types;
    for (const QString &line : QString::fromUtf8(entry.readAll()).split('\n')) {
        if (line.startsWith("MimeType="))
            types = line.mid(9).split(';', Qt::SkipEmptyParts);
    }
    types.sort();
    QCOMPARE(types, QStringList({"application/x-mesen-savestate", "application/x-retroarch-savestate",
                                 "application/x-snes9x-savestate", "application/x-zsnes-savestate"}));
    for (const QString &type : types)
        QVERIFY2(QMimeDatabase().mimeTypeForName(type).isValid(), qPrintable(type));
}

QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "tst_desktop_files.moc"
