// The copies kept of a save state before it is overwritten: their names, which file each belongs
// to, which of them pruning keeps, and that a copy for a save that wrote nothing goes again.

#include "document/StateBackups.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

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

}  // namespace

class TestStateBackups : public QObject {
    Q_OBJECT

private slots:
    void backupNames_data();
    void backupNames();
    void tagsTellFilesApart();
    void pruningKeepsTheNewestOfTheFile();
    void discardedCopyLeavesTheFolderAsItWas();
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

    // The index names the file of each tag, once.
    QFile index(folder.filePath(StateBackups::IndexName));
    QVERIFY(index.open(QIODevice::ReadOnly));
    QCOMPARE(index.readAll(), (StateBackups::Tag(state) + "\t" + QDir::toNativeSeparators(state) + "\n").toUtf8());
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

QTEST_MAIN(TestStateBackups)
#include "tst_state_backups.moc"
