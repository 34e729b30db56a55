// The copies kept of a save state before it is overwritten: their names, and which of them
// pruning keeps when a name has more than it keeps.

#include "document/StateBackups.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestStateBackups : public QObject {
    Q_OBJECT

private slots:
    void backupNames_data();
    void backupNames();
    void pruningKeepsTheNewest();
};

void TestStateBackups::backupNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("copy");
    QTest::addColumn<QString>("name");

    QTest::newRow("first copy") << "Game.zst" << 0 << "Game.zst.20261214-093000-125.bak";
    QTest::newRow("second of the millisecond") << "Game.zst" << 1 << "Game.zst.20261214-093000-125-1.bak";
    QTest::newRow("eleventh") << "Game.zst" << 10 << "Game.zst.20261214-093000-125-10.bak";
    QTest::newRow("a name holding %1") << "Save%1.000" << 0 << "Save%1.000.20261214-093000-125.bak";
    QTest::newRow("a name holding %1, second") << "Save%1.000" << 2 << "Save%1.000.20261214-093000-125-2.bak";
}

void TestStateBackups::backupNames()
{
    QFETCH(QString, fileName);
    QFETCH(int, copy);
    QFETCH(QString, name);
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 30, 0, 125));
    QCOMPARE(StateBackups::BackupName(fileName, when, copy), name);
}

// Copies of one millisecond come in the order of their numbers: none, then 1, 2 ... 10 ...;
// the oldest go first, whatever their names' order as text.
void TestStateBackups::pruningKeepsTheNewest()
{
    QTemporaryDir files;
    QTemporaryDir folder;
    QVERIFY(files.isValid() && folder.isValid());
    const QString state = files.filePath("Save%1.000");
    QFile out(state);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write("state") == 5);
    out.close();

    const QString old = "Save%1.000.20200101-000000-000";
    QStringList kept;
    for (int copy = 0; copy < StateBackups::KeptPerName; ++copy) {
        const QString name = old + (copy > 0 ? "-" + QString::number(copy) : QString()) + ".bak";
        QFile crafted(folder.filePath(name));
        QVERIFY(crafted.open(QIODevice::WriteOnly));
        kept << name;
    }
    // A copy of another file's name is none of this name's business.
    QFile other(folder.filePath("Save%1.0001.20100101-000000-000.bak"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    StateBackups backups(folder.path());
    for (int round = 0; round < 2; ++round) {
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);
        QVERIFY(backups.backUp(state));
        QStringList made = QDir(folder.path()).entryList(QDir::Files);
        for (const QString &name : before)
            made.removeOne(name);
        kept.removeFirst();
        // The new copy is named after the file, "%1" and all.
        QCOMPARE(made.size(), 1);
        QVERIFY2(made.first().startsWith("Save%1.000.20"), qPrintable(made.first()));
        kept << made.first();
    }
    QStringList expected = kept << "Save%1.0001.20100101-000000-000.bak";
    expected.sort();
    QStringList left = QDir(folder.path()).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, expected);
}

QTEST_MAIN(TestStateBackups)
#include "tst_state_backups.moc"
