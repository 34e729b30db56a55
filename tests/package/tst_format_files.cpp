// The files the build makes from the table of formats (the desktop entry, the MIME types, the
// package's description and its metainfo) and each program's help name every format of the
// table; the desktop claims exactly the formats with a MIME type, by the table's names and first
// bytes, and the game's own save (whose name every game's battery file has) nowhere.

#include "ProgramRun.h"
#include "ShippedPrograms.h"
#include "state/FileFormats.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

class TestFormatFiles : public QObject {
    Q_OBJECT

private slots:
    void namesEveryFormat_data();
    void namesEveryFormat();
    void desktopEntryClaimsTheTypes();
    void mimeTypesAreTheTable();
    void mimeDatabaseTakesThem();
    void metainfoProvidesTheTypes();
    void descriptionFitsDebian();
};

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text);
}

QString Read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// A desktop entry's key, its value as a list.
QStringList DesktopList(const QString &key)
{
    for (const QString &line : Read(QUERNWICK_DESKTOP_ENTRY).split(u'\n')) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1).split(u';', Qt::SkipEmptyParts);
    }
    return {};
}

QSet<QString> TableTypes()
{
    QSet<QString> types;
    for (const FileFormat &format : FileFormats()) {
        if (!format.mimeType.empty())
            types << Text(format.mimeType);
    }
    return types;
}

}  // namespace

// The emulators with their versions, the game's own save by its name; wrapped anywhere.
void TestFormatFiles::namesEveryFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");

    QList<std::pair<QString, QString>> texts{{"description", Read(QUERNWICK_PACKAGE_DESCRIPTION)},
                                             {"metainfo", Read(QUERNWICK_METAINFO)}};
    for (const auto &[name, path] : ShippedPrograms) {
        const ProgramRun run = RunProgram(path, {"--help"}, QProcessEnvironment::systemEnvironment());
        QCOMPARE(run.exitCode, 0);
        texts.append({QStringLiteral("%1 --help").arg(name), run.out});
    }
    for (const auto &[file, text] : texts) {
        for (const FileFormat &format : FileFormats()) {
            const QString named = IsSaveState(format) ? EmulatorAndVersions(format) : Text(format.name);
            QTest::addRow("%s, %s", qPrintable(file), format.name.data()) << text.simplified() << named;
        }
    }
}

void TestFormatFiles::namesEveryFormat()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    QVERIFY2(text.contains(named), qPrintable(text));
}

void TestFormatFiles::desktopEntryClaimsTheTypes()
{
    const QStringList types = DesktopList("MimeType");
    QCOMPARE(QSet<QString>(types.begin(), types.end()), TableTypes());
    QCOMPARE(types.size(), TableTypes().size());
    const QString comment = Read(QUERNWICK_DESKTOP_ENTRY).section("Comment=", 1).section(u'\n', 0, 0);
    const QStringList keywords = DesktopList("Keywords");
    for (const FileFormat &format : FileFormats()) {
        if (format.mimeType.empty())
            continue;
        QVERIFY2(comment.contains(Text(format.emulator)), qPrintable(comment));
        QVERIFY2(keywords.contains(Text(format.emulator)), qPrintable(keywords.join(u';')));
    }
}

// Each type as the table has it: its comment, first bytes (unprintable ones escaped), their
// priority and the names it claims; no other type, and no name the table does not claim.
void TestFormatFiles::mimeTypesAreTheTable()
{
    QXmlStreamReader xml(Read(QUERNWICK_MIME_TYPES));
    QString type;
    QMap<QString, QStringList> found;  // type: comment, priority, then "magic VALUE" and "glob PATTERN"
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString element = xml.name().toString();
        if (element == "mime-type")
            type = xml.attributes().value("type").toString();
        else if (element == "comment")
            found[type] << xml.readElementText();
        else if (element == "magic")
            found[type] << xml.attributes().value("priority").toString();
        else if (element == "match")
            found[type] << "magic " + xml.attributes().value("value").toString();
        else if (element == "glob")
            found[type] << "glob " + xml.attributes().value("pattern").toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    QMap<QString, QStringList> expected;
    expected["application/x-zsnes-savestate"] = {"ZSNES save state", "80", "magic ZSNES Save State File V",
                                                 "glob *.zst", "glob *.zss"};
    expected["application/x-snes9x-savestate"] = {"snes9x save state", "80", "magic #!s9xsnp:", "magic #!snes9x:",
                                                  "glob *.frz", "glob *.oops"};
    expected["application/x-retroarch-savestate"] = {"RetroArch save state", "80", "magic #RZIPv\\001#",
                                                     "magic RASTATE\\001"};
    expected["application/x-mesen-savestate"] = {"Mesen 2 save state", "60", "magic MSS", "glob *.mss"};
    expected["application/x-ares-savestate"] = {"ares save state", "80", "magic BST1\\001"};
    expected["application/x-mednafen-savestate"] = {"Mednafen save state", "80", "magic MDFNSVST"};
    QCOMPARE(found, expected);
    QCOMPARE(QSet<QString>(found.keyBegin(), found.keyEnd()), TableTypes());
}

// shared-mime-info's own tool reads the file without a complaint (it exits 0 even on errors).
void TestFormatFiles::mimeDatabaseTakesThem()
{
    QTemporaryDir dataHome;
    QVERIFY(dataHome.isValid());
    QVERIFY(QDir(dataHome.path()).mkpath("mime/packages"));
    QVERIFY(QFile::copy(QUERNWICK_MIME_TYPES, dataHome.filePath("mime/packages/quernwick.xml")));
    QProcess update;
    // Where it looks, so that it has nothing to say about the folder itself.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dataHome.path());
    environment.insert("XDG_DATA_DIRS", dataHome.path());
    update.setProcessEnvironment(environment);
    update.start("update-mime-database", {dataHome.filePath("mime")});
    QVERIFY(update.waitForFinished(30000));
    QCOMPARE(update.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(update.readAllStandardError()), QString());
    QVERIFY(QFile::exists(dataHome.filePath("mime/application/x-zsnes-savestate.xml")));
}

void TestFormatFiles::metainfoProvidesTheTypes()
{
    QXmlStreamReader xml(Read(QUERNWICK_METAINFO));
    QStringList mediaTypes;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("mediatype"))
            mediaTypes << xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(QSet<QString>(mediaTypes.begin(), mediaTypes.end()), TableTypes());
    QCOMPARE(mediaTypes.size(), TableTypes().size());
}

// dpkg puts a space before each line of the extended description: 79 columns make its 80.
void TestFormatFiles::descriptionFitsDebian()
{
    const QString description = Read(QUERNWICK_PACKAGE_DESCRIPTION);
    QVERIFY(description.endsWith(u'\n'));
    for (const QString &line : description.trimmed().split(u'\n'))
        QVERIFY2(line.size() <= 79, qPrintable(line));
}

QTEST_GUILESS_MAIN(TestFormatFiles)
#include "tst_format_files.moc"
