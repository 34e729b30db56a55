// The copies kept of a save state before it is overwritten: their names, which file each belongs
// to, which of them pruning keeps, that a copy for a save that wrote nothing goes again, that
// nothing is written through a link in the folder, and the index: one line per file, whatever
// the path holds, from several programs saving at once.

#include "document/StateBackups.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <filesystem>
#include <memory>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace {

// Run as "PROGRAM --back-up-after GO FOLDER FILE", the test program is one of several programs
// saving at once: it waits for the file GO, then backs FILE up into FOLDER and keeps the copy.
constexpr auto BackUpAfter = "--back-up-after";

int BackUpWhenTold(const QString &go, const QString &folder, const QString &file)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(go)) {
        if (waited.elapsed() > 10000)
            return 2;
        QThread::msleep(1);
    }
    StateBackups backups(folder);
    const std::optional<StateBackups::Copy> copy = backups.backUp(file);
    if (!copy)
        return 1;
    backups.keep(*copy);
    return 0;
}

QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QStringList Listing(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
}

QByteArray ReadFile(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(unreadable)");
}

QStringList IndexLines(const QString &folder)
{
    QStringList lines = QString::fromUtf8(ReadFile(QDir(folder).filePath(StateBackups::IndexName))).split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IsLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

// The index line of a path of plain characters.
QString LineOf(const QString &path)
{
    return StateBackups::Tag(path) + "\t" + QDir::toNativeSeparators(path);
}

// The one copy of the file in the folder made since before.
QString MadeSince(const QStringList &before, const QString &folder)
{
    QStringList made = Listing(folder);
    for (const QString &name : before)
        made.removeOne(name);
    made.removeOne(StateBackups::IndexName);
    return made.size() == 1 ? made.first() : "copies made: " + made.join(", ");
}

// A copy of the file reached by path, as if made at second s of 2020-01-01.
QString OldCopy(const QString &name, const QString &path, int s)
{
    return QString("%1.%2.20200101-0000%3-000.bak").arg(name, StateBackups::Tag(path)).arg(s, 2, 10, QChar('0'));
}

}  // namespace

class TestStateBackups : public QObject {
    Q_OBJECT

private slots:
    void backupNames_data();
    void backupNames();
    void tagsTellFilesApart();
    void pruningKeepsTheNewestOfTheFile();
    void pruningKeepsTwentyOfEachFile_data();
    void pruningKeepsTwentyOfEachFile();
    void discardedCopyLeavesTheFolderAsItWas();
    void nothingIsWrittenThroughALink_data();
    void nothingIsWrittenThroughALink();
    void longNamesAreBackedUp_data();
    void longNamesAreBackedUp();
    void indexKeepsAnyPathOnOneLine_data();
    void indexKeepsAnyPathOnOneLine();
    void indexIsKeptSmall_data();
    void indexIsKeptSmall();
    void hugeIndexIsReadInLittleMemory();
    void savesAtOnceKeepEveryLine();
};

void TestStateBackups::backupNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("copy");
    QTest::addColumn<QString>("name");  // @ stands for the file's tag

    QTest::newRow("first copy") << "Game.zst" << 0 << "Game.zst.@.20261214-093000-125.bak";
    QTest::newRow("second of the millisecond") << "Game.zst" << 1 << "Game.zst.@.20261214-093000-125-1.bak";
    QTest::newRow("eleventh") << "Game.zst" << 10 << "Game.zst.@.20261214-093000-125-10.bak";
    QTest::newRow("a name holding %1") << "Save%1.000" << 0 << "Save%1.000.@.20261214-093000-125.bak";
    // No copy name is longer than 255 bytes: 33 of them are the ending, 36 with "-10".
    const QString just = QString(218, 's') + ".zst";
    QTest::newRow("a name that just fits") << just << 0 << just + ".@.20261214-093000-125.bak";
    QTest::newRow("one byte more") << just + "x" << 0 << just + ".@.20261214-093000-125.bak";
    QTest::newRow("230 bytes") << QString(226, 's') + ".zst" << 0 << QString(222, 's') + ".@.20261214-093000-125.bak";
    QTest::newRow("230 bytes, eleventh") << QString(226, 's') + ".zst" << 10
                                         << QString(219, 's') + ".@.20261214-093000-125-10.bak";
    QTest::newRow("two-byte letters") << QString(120, QChar(0xE9)) << 0
                                      << QString(111, QChar(0xE9)) + ".@.20261214-093000-125.bak";
    QTest::newRow("four-byte letters stay whole") << QString("\U0001F600").repeated(60) << 0
                                                  << QString("\U0001F600").repeated(55) + ".@.20261214-093000-125.bak";
}

void TestStateBackups::backupNames()
{
    QFETCH(QString, fileName);
    QFETCH(int, copy);
    QFETCH(QString, name);
    const QString path = QDir::temp().filePath(fileName);
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 30, 0, 125));
    QCOMPARE(StateBackups::BackupName(path, when, copy), name.replace("@", StateBackups::Tag(path)));
}

// Eight hexadecimal digits from the full path: the same file however it is named, another file of
// the same name in another folder another tag.
void TestStateBackups::tagsTellFilesApart()
{
    QTemporaryDir files;
    QVERIFY(files.isValid());
    QVERIFY(QDir(files.path()).mkpath("snes9x") && QDir(files.path()).mkpath("bsnes"));
    const QString first = WriteFile(files.filePath("snes9x/Secret of Mana (USA).state"), "a");
    const QString second = WriteFile(files.filePath("bsnes/Secret of Mana (USA).state"), "b");
    const QString tag = StateBackups::Tag(first);
    QVERIFY2(QRegularExpression("^[0-9a-f]{8}$").match(tag).hasMatch(), qPrintable(tag));
    QCOMPARE(StateBackups::Tag(files.filePath("snes9x/../snes9x/./Secret of Mana (USA).state")), tag);
    QVERIFY(StateBackups::Tag(second) != tag);
}

// Copies of one millisecond come in the order of their numbers: none, then 1, 2 ... 10 ...;
// the oldest of the file go first, whatever their names' order as text. Another file's copies,
// of the same name in another folder, are none of its business; nor are copies of the names
// before tags.
void TestStateBackups::pruningKeepsTheNewestOfTheFile()
{
    QTemporaryDir files;
    QTemporaryDir folder;
    QVERIFY(files.isValid() && folder.isValid());
    QVERIFY(QDir(files.path()).mkpath("other"));
    const QString state = WriteFile(files.filePath("Save%1.000"), "state");
    const QString namesake = WriteFile(files.filePath("other/Save%1.000"), "other");

    const QString old = "Save%1.000." + StateBackups::Tag(state) + ".20200101-000000-000";
    QStringList kept;
    for (int copy = 0; copy < StateBackups::KeptPerFile; ++copy) {
        const QString name = old + (copy > 0 ? "-" + QString::number(copy) : QString()) + ".bak";
        WriteFile(folder.filePath(name), "");
        kept << name;
    }
    const QStringList others{"Save%1.000." + StateBackups::Tag(namesake) + ".20100101-000000-000.bak",
                             "Save%1.000.20100101-000000-000.bak", "Save%1.0001.20100101-000000-000.bak"};
    for (const QString &name : others)
        WriteFile(folder.filePath(name), "");

    StateBackups backups(folder.path());
    for (int round = 0; round < 2; ++round) {
        const QStringList before = Listing(folder.path());
        const std::optional<StateBackups::Copy> copy = backups.backUp(state);
        QVERIFY(copy);
        // Nothing is pruned, and no file named, until the save has written.
        QCOMPARE(Listing(folder.path()).size(), before.size() + 1);
        backups.keep(*copy);
        QStringList made = Listing(folder.path());
        for (const QString &name : before)
            made.removeOne(name);
        made.removeOne(StateBackups::IndexName);
        QCOMPARE(made.size(), 1);
        QVERIFY2(made.first().startsWith("Save%1.000." + StateBackups::Tag(state) + ".20"), qPrintable(made.first()));
        kept.removeFirst();
        kept << made.first();
    }
    QStringList expected = kept + others << StateBackups::IndexName;
    expected.sort();
    QCOMPARE(Listing(folder.path()), expected);

    // The index names the file of each tag, once, its % written as %25.
    QCOMPARE(ReadFile(folder.filePath(StateBackups::IndexName)),
             (StateBackups::Tag(state) + "\t" + QDir::toNativeSeparators(files.path()) + "/Save%251.000\n").toUtf8());
}

// The newest 20 copies of a file stay, not one more or less, whatever name it was reached by:
// copies made through a link and through the file itself are copies of one file.
void TestStateBackups::pruningKeepsTwentyOfEachFile_data()
{
    QTest::addColumn<int>("older");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<int>("gone");  // how many of the oldest go

    QTest::newRow("19 and a new one") << 19 << false << 0;
    QTest::newRow("20 and a new one") << 20 << false << 1;
    QTest::newRow("21 and a new one") << 21 << false << 2;
    QTest::newRow("through a link, 19") << 19 << true << 0;
    QTest::newRow("through a link, 20") << 20 << true << 1;
    QTest::newRow("through a link, 25") << 25 << true << 6;
}

void TestStateBackups::pruningKeepsTwentyOfEachFile()
{
    QFETCH(int, older);
    QFETCH(bool, throughLink);
    QFETCH(int, gone);
#ifndef Q_OS_UNIX
    if (throughLink)
        QSKIP("links are made on Unix only");
#endif
    QTemporaryDir files;
    QTemporaryDir folder;
    QVERIFY(files.isValid() && folder.isValid());
    const QString state = WriteFile(files.filePath("Game.zst"), "state");
    const QString link = files.filePath("w.zst");
    QVERIFY(QFile::link(state, link));
    // Through a link, the older copies were made by either name.
    QStringList kept;
    for (int s = 0; s < older; ++s) {
        kept << OldCopy(throughLink && s % 2 ? "w.zst" : "Game.zst", state, s);
        WriteFile(folder.filePath(kept.last()), "");
    }

    StateBackups backups(folder.path());
    const QStringList before = Listing(folder.path());
    const std::optional<StateBackups::Copy> copy = backups.backUp(throughLink ? link : state);
    QVERIFY(copy);
    backups.keep(*copy);
    const QString made = MadeSince(before, folder.path());
    QVERIFY2(made.startsWith((throughLink ? "w.zst." : "Game.zst.") + StateBackups::Tag(state) + ".20"),
             qPrintable(made));
    QStringList expected = kept.mid(gone) << made << StateBackups::IndexName;
    expected.sort();
    QCOMPARE(Listing(folder.path()), expected);
    QCOMPARE(IndexLines(folder.path()), QStringList{LineOf(files.path() + "/Game.zst")});
}

void TestStateBackups::discardedCopyLeavesTheFolderAsItWas()
{
    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString state = WriteFile(files.filePath("Game.zst"), "state");
    for (const bool folderThere : {true, false}) {
        const QString folder = files.filePath(folderThere ? "there" : "not yet");
        if (folderThere)
            WriteFile(QDir().mkpath(folder) ? folder + "/Game.zst.older.bak" : QString(), "old");
        const QStringList before = Listing(folder);
        StateBackups backups(folder);
        const std::optional<StateBackups::Copy> copy = backups.backUp(state);
        QVERIFY(copy);
        QVERIFY(QFile::exists(copy->copy));
        backups.discard(*copy);
        QCOMPARE(Listing(folder), before);
        QCOMPARE(QDir(folder).exists(), folderThere);
        // Not covered: the next save copies it again.
        QVERIFY(!backups.isCovered(state));
    }
}

// A link planted as the index or under a copy's name, to a file outside the folder or to none
// yet: that file stays as it was, or is never made; the link is replaced or passed by.
void TestStateBackups::nothingIsWrittenThroughALink_data()
{
    QTest::addColumn<bool>("asIndex");
    QTest::addColumn<bool>("toExistingFile");

    QTest::newRow("index to a file") << true << true;
    QTest::newRow("index to no file") << true << false;
    QTest::newRow("copy's name to a file") << false << true;
    QTest::newRow("copy's name to no file") << false << false;
}

void TestStateBackups::nothingIsWrittenThroughALink()
{
#ifndef Q_OS_UNIX
    QSKIP("links are made on Unix only");
#endif
    QFETCH(bool, asIndex);
    QFETCH(bool, toExistingFile);
    QTemporaryDir files;
    QTemporaryDir folder;
    QTemporaryDir outside;
    QVERIFY(files.isValid() && folder.isValid() && outside.isValid());
    const QString state = WriteFile(files.filePath("Game.zst"), "state");
    const QString target = outside.filePath("target");
    if (toExistingFile)
        WriteFile(target, "not Quernwick's\n");

    if (asIndex) {
        QVERIFY(QFile::link(target, folder.filePath(StateBackups::IndexName)));
    } else {
        // Every name the first copy could take in the next two seconds.
        const QDateTime now = QDateTime::currentDateTime();
        for (int ms = 0; ms < 2000; ++ms)
            QVERIFY(QFile::link(target, folder.filePath(StateBackups::BackupName(state, now.addMSecs(ms)))));
    }
    StateBackups backups(folder.path());
    const std::optional<StateBackups::Copy> copy = backups.backUp(state);
    QVERIFY(copy);
    backups.keep(*copy);

    QCOMPARE(QDir(outside.path()).entryList(QDir::Files), toExistingFile ? QStringList{"target"} : QStringList());
    if (toExistingFile)
        QCOMPARE(ReadFile(target), "not Quernwick's\n");
    QVERIFY(!IsLink(copy->copy));
    QCOMPARE(ReadFile(copy->copy), "state");
    if (!asIndex)
        QVERIFY2(copy->copy.endsWith("-1.bak"), qPrintable(copy->copy));
    QVERIFY(!IsLink(folder.filePath(StateBackups::IndexName)));
    QCOMPARE(IndexLines(folder.path()), QStringList{LineOf(files.path() + "/Game.zst")});
}

// A state whose name leaves no room in a file name for the copy's ending is backed up under a
// shortened name, and the index names it in full.
void TestStateBackups::longNamesAreBackedUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("230 bytes") << QString(226, 'n') + ".zst";
    QTest::newRow("255 bytes") << QString(251, 'n') + ".zst";
}

void TestStateBackups::longNamesAreBackedUp()
{
    QFETCH(QString, name);
    QTemporaryDir files;
    QTemporaryDir folder;
    QVERIFY(files.isValid() && folder.isValid());
    const QString state = WriteFile(files.filePath(name), "long");
    StateBackups backups(folder.path());
    const std::optional<StateBackups::Copy> copy = backups.backUp(state);
    QVERIFY(copy);
    backups.keep(*copy);
    const QString copyName = QFileInfo(copy->copy).fileName();
    QCOMPARE(copyName.size(), 255);
    QVERIFY2(copyName.startsWith(QString(222, 'n') + "." + StateBackups::Tag(state) + ".20"), qPrintable(copyName));
    QCOMPARE(ReadFile(copy->copy), "long");
    QCOMPARE(IndexLines(folder.path()), QStringList{LineOf(files.path() + "/" + name)});
}

// Bytes that would break a line, and the % that escapes them, are written as %XX: the file has
// one line however often it is saved, and the copies of a name with a newline are pruned too.
void TestStateBackups::indexKeepsAnyPathOnOneLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");

    QTest::newRow("newline") << "new\nline.zst" << "new%0Aline.zst";
    QTest::newRow("tab and return") << "a\tb\rc.zst" << "a%09b%0Dc.zst";
    QTest::newRow("percent") << "100%.zst" << "100%25.zst";
    QTest::newRow("DEL") << "del\x7f.zst" << "del%7F.zst";
    QTest::newRow("letters beyond ASCII") << "Gr\u00FC\u00DFe.zst" << "Gr\u00FC\u00DFe.zst";
}

void TestStateBackups::indexKeepsAnyPathOnOneLine()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QTemporaryDir files;
    QTemporaryDir folder;
    QVERIFY(files.isValid() && folder.isValid());
    const QString state = WriteFile(files.filePath(name), "state");
    // Made 21 times, by as many runs.
    for (int s = 0; s < StateBackups::KeptPerFile; ++s)
        WriteFile(folder.filePath(OldCopy(name, state, s)), "");
    StateBackups backups(folder.path());
    for (int run = 0; run < 3; ++run) {
        const std::optional<StateBackups::Copy> copy = StateBackups(folder.path()).backUp(state);
        QVERIFY(copy);
        backups.keep(*copy);
        QCOMPARE(ReadFile(folder.filePath(StateBackups::IndexName)),
                 (StateBackups::Tag(state) + "\t" + QDir::toNativeSeparators(files.path()) + "/" + written + "\n").toUtf8());
    }
    QCOMPARE(Listing(folder.path()).size(), StateBackups::KeptPerFile + 1);
    QVERIFY(!QFile::exists(folder.filePath(OldCopy(name, state, 2))));
    QVERIFY(QFile::exists(folder.filePath(OldCopy(name, state, 3))));
}

// An index that holds only what the copies need is appended to in place; one that holds more
// (a file with no copies left, a line twice, pieces of a path split over lines by an older
// Quernwick, anything else) is rewritten with one line for each file that has copies.
void TestStateBackups::indexIsKeptSmall_data()
{
    // Lines by name: "kept" of a file with a copy, "gone" of a file without, "split" the saved
    // file's line as an older Quernwick wrote it; anything else as it is.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");  // and the saved file's line
    QTest::addColumn<bool>("inPlace");

    QTest::newRow("all needed") << QStringList{"kept"} << QStringList{"kept"} << true;
    QTest::newRow("no copies left") << QStringList{"kept", "gone"} << QStringList{"kept"} << false;
    QTest::newRow("twice") << QStringList{"kept", "kept"} << QStringList{"kept"} << false;
    QTest::newRow("split over lines") << QStringList{"split", "kept"} << QStringList{"kept"} << false;
    QTest::newRow("not a line of a path") << QStringList{"nothing\tat all", "", "kept"} << QStringList{"kept"}
                                          << false;
}

void TestStateBackups::indexIsKeptSmall()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, inPlace);
    QTemporaryDir files;
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    QVERIFY(files.isValid() && folder.isValid() && elsewhere.isValid());
    const QString state = WriteFile(files.filePath("Split\nhere.zst"), "state");
    const QString kept = WriteFile(files.filePath("Kept.zst"), "kept");
    WriteFile(folder.filePath(OldCopy("Kept.zst", kept, 0)), "");
    const QHash<QString, QString> named{{"kept", LineOf(kept)},
                                        {"gone", LineOf(files.filePath("Gone.zst"))},
                                        {"split", LineOf(state)}};
    const auto lines = [&named](const QStringList &names) {
        QStringList filled;
        for (const QString &name : names)
            filled << named.value(name, name);
        return filled;
    };
    const QString index = WriteFile(folder.filePath(StateBackups::IndexName), (lines(before).join('\n') + '\n').toUtf8());
    // A second name of the index's own file, which a rewrite leaves behind.
    std::error_code error;
    std::filesystem::create_hard_link(QFile::encodeName(index).toStdString(),
                                      QFile::encodeName(elsewhere.filePath("index")).toStdString(), error);
    QVERIFY2(!error, error.message().c_str());

    StateBackups backups(folder.path());
    const std::optional<StateBackups::Copy> copy = backups.backUp(state);
    QVERIFY(copy);
    backups.keep(*copy);
    const QString saved = StateBackups::Tag(state) + "\t" + QDir::toNativeSeparators(files.path()) + "/Split%0Ahere.zst";
    QCOMPARE(IndexLines(folder.path()), lines(after) << saved);
    QCOMPARE(ReadFile(elsewhere.filePath("index")) == ReadFile(index), inPlace);
}

// An index of 512 MiB, most of it one line, is read in a few MiB and comes out small.
void TestStateBackups::hugeIndexIsReadInLittleMemory()
{
#ifndef Q_OS_LINUX
    QSKIP("the peak memory of a program is read on Linux only");
#else
    QTemporaryDir files;
    QTemporaryDir folder;
    QVERIFY(files.isValid() && folder.isValid());
    const QString state = WriteFile(files.filePath("Game.zst"), "state");
    {
        QFile index(folder.filePath(StateBackups::IndexName));
        QVERIFY(index.open(QIODevice::WriteOnly) && index.resize(512 << 20) && index.seek(index.size()));
        QVERIFY(index.write("\n" + LineOf(files.filePath("Gone.zst")).toUtf8() + "\n") > 0);
    }
    rusage usage{};
    QCOMPARE(getrusage(RUSAGE_SELF, &usage), 0);
    const long peakBefore = usage.ru_maxrss;
    StateBackups backups(folder.path());
    const std::optional<StateBackups::Copy> copy = backups.backUp(state);
    QVERIFY(copy);
    backups.keep(*copy);
    QCOMPARE(getrusage(RUSAGE_SELF, &usage), 0);
    QVERIFY2(usage.ru_maxrss - peakBefore < 64 * 1024, qPrintable(QString("%1 KiB more").arg(usage.ru_maxrss - peakBefore)));
    QCOMPARE(IndexLines(folder.path()), QStringList{LineOf(state)});
#endif
}

// Twelve programs save twelve files at once, into an index that one of them, whichever comes
// first, rewrites (a line of a file with no copies goes): every file's line is there after.
void TestStateBackups::savesAtOnceKeepEveryLine()
{
    constexpr int Programs = 12;
    QTemporaryDir files;
    QTemporaryDir folder;
    QVERIFY(files.isValid() && folder.isValid());
    const QString kept = WriteFile(files.filePath("Kept.zst"), "kept");
    WriteFile(folder.filePath(OldCopy("Kept.zst", kept, 0)), "");
    WriteFile(folder.filePath(StateBackups::IndexName),
              (LineOf(files.filePath("Gone.zst")) + "\n" + LineOf(kept) + "\n").toUtf8());

    const QString go = files.filePath("go");
    QStringList expected{LineOf(kept)};
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int k = 0; k < Programs; ++k) {
        const QString state = WriteFile(files.filePath(QString("Game%1.zst").arg(k)), "state");
        expected << LineOf(state);
        programs.push_back(std::make_unique<QProcess>());
        programs.back()->start(QCoreApplication::applicationFilePath(), {BackUpAfter, go, folder.path(), state});
    }
    for (const auto &program : programs)
        QVERIFY(program->waitForStarted());
    WriteFile(go, "");
    for (const auto &program : programs) {
        QVERIFY(program->waitForFinished(20000));
        QCOMPARE(program->exitCode(), 0);
    }
    QStringList lines = IndexLines(folder.path());
    lines.sort();
    expected.sort();
    QCOMPARE(lines, expected);
}

int main(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], BackUpAfter) == 0)
        return BackUpWhenTold(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), QFile::decodeName(argv[4]));
    QCoreApplication application(argc, argv);
    TestStateBackups test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_state_backups.moc"
