// The desktop entry offers the program for exactly the save-state types the package describes
// (which types files get is tests/package/tst_desktop_types.cpp's).

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>

// Checks that the desktop entry lists exactly six save-state types, and that each of them is known
// to the MIME database built from the package's own description. initTestCase runs first. It
// copies that description into a temporary data folder and points both XDG variables there, so the
// lookups see only it.
class TestDesktopFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void desktopEntryNamesTheTypes();

private:
    QTemporaryDir dataDir;
};

void TestDesktopFiles::initTestCase()
{
    // The program's description alone, as the desktop finds it once installed.
    QVERIFY(dataDir.isValid());
    QVERIFY(QDir(dataDir.path()).mkpath("mime/packages"));
    QVERIFY(QFile::copy(QUERNWICK_MIME_TYPES, dataDir.filePath("mime/packages/quernwick.xml")));
    // The home folder is never created, so no user-level MIME definitions can add to the types.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataDir.filePath("home")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDir.path()));
}

void TestDesktopFiles::desktopEntryNamesTheTypes()
{
    QFile entry(QUERNWICK_DESKTOP_ENTRY);
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList types;
    for (const QString &line : QString::fromUtf8(entry.readAll()).split('\n')) {
        // The text after the 9-character key is split on ';'. Empty parts are dropped, so "a;b;"
        // gives two types. A later MimeType line replaces an earlier one.
        if (line.startsWith("MimeType="))
            types = line.mid(9).split(';', Qt::SkipEmptyParts);
    }
    // Sorting makes the comparison independent of the order in the file.
    types.sort();
    QCOMPARE(types, QStringList({"application/x-ares-savestate", "application/x-mednafen-savestate",
                                 "application/x-mesen-savestate", "application/x-retroarch-savestate",
                                 "application/x-snes9x-savestate", "application/x-zsnes-savestate"}));
    for (const QString &type : types)
        QVERIFY2(QMimeDatabase().mimeTypeForName(type).isValid(), qPrintable(type));
}

QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "tst_desktop_files.moc"
