// The document on its own: what an open and a reload make of each kind of file, which files a
// Save As may overwrite, the order of a save's questions, when the file is copied before a save,
// when the party counts as modified, and that nothing runs inside a running operation.

#include "document/SaveStateDocument.h"
#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "tools/StateBuilder.h"
#include "tools/StateFiles.h"
#include "FileSizeLimit.h"
#include "OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

using namespace std::chrono_literals;
using Load = LoadOutcome::Result;
using Save = SaveOutcome::Result;

namespace {

QByteArray Bytes(const StateBuffer &state)
{
    return QByteArray(reinterpret_cast<const char *>(state.bytes.data()), state.length());
}

QByteArray Demo()
{
    return Bytes(StateBuilder::demo());
}

// The demo party with the Boy gone: a state of the game taken too early.
QByteArray TooEarly()
{
    StateBuilder state(9);
    state.setAbsent(0);
    return Bytes(state.buffer());
}

// An rzip file RetroArch has not finished: its total is still 0.
QByteArray RzipBeingWritten()
{
    QByteArray file = StateFiles::KindNamed("RetroArch, rzip, RASTATE").make(StateBuilder::demo(), false);
    file.replace(12, 8, QByteArray(8, '\0'));
    return file;
}

// Answers a save's questions as told, and notes what it was asked.
struct Answers : SaveQuestions {
    bool overwrite = true;
    bool withoutBackup = true;
    // Runs while the first question is open.
    std::function<void()> whileAsked;
    // Runs while the question about saving without a backup is open.
    std::function<void()> whileBackupAsked;
    QStringList asked;

    bool overwriteChangedFile() override
    {
        asked << "overwrite";
        if (whileAsked)
            std::exchange(whileAsked, {})();
        return overwrite;
    }
    bool saveWithoutBackup(const QString &) override
    {
        asked << "without backup";
        if (whileBackupAsked)
            std::exchange(whileBackupAsked, {})();
        return withoutBackup;
    }
};

}  // namespace

class TestDocument : public QObject {
    Q_OBJECT

private slots:
    void init();
    void loads_data();
    void loads();
    void saveAsTakesOnlyAStateOfTheFamily_data();
    void saveAsTakesOnlyAStateOfTheFamily();
    void saveAsBetweenSnes9xVersions_data();
    void saveAsBetweenSnes9xVersions();
    void saveAsksInOrder_data();
    void saveAsksInOrder();
    void refusedSaveLeavesFileAndBackupsAsTheyWere_data();
    void refusedSaveLeavesFileAndBackupsAsTheyWere();
    void changedWhileBackupAsked_data();
    void changedWhileBackupAsked();
    void readOnlyStateRefusedTwentyTimes();
    void copiedAgainOnceRewrittenOutside();
    void modifiedWhileThePartyDiffersFromTheSavedOne();
    void nothingRunsInsideAnOperation();

private:
    QString write(const QString &name, const QByteArray &bytes) const;
    static QByteArray read(const QString &path);
    // The copies in a backup folder, oldest first, each as its bytes.
    static QList<QByteArray> copies(const QString &folder);

    QTemporaryDir files;
    QTemporaryDir backups;
};

void TestDocument::init()
{
    QVERIFY(files.isValid() && backups.isValid());
}

QString TestDocument::write(const QString &name, const QByteArray &bytes) const
{
    const QString path = files.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray TestDocument::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> TestDocument::copies(const QString &folder)
{
    QList<QByteArray> all;
    const QDir copies(folder);
    for (const QString &name : copies.entryList({"*.bak"}, QDir::Files, QDir::Name))
        all << read(copies.filePath(name));
    return all;
}

void TestDocument::loads_data()
{
    QTest::addColumn<QByteArray>("bytes");  // null: no file at all
    QTest::addColumn<Load>("result");

    QTest::newRow("usable") << Demo() << Load::Loaded;
    QTest::newRow("missing") << QByteArray() << Load::Unreadable;
    QTest::newRow("damaged") << StateFiles::KindNamed("snes9x 0012, gzip").make(StateBuilder::demo(), false).chopped(9)
                             << Load::Damaged;
    QTest::newRow("still being written") << RzipBeingWritten() << Load::Damaged;
    QTest::newRow("another emulator's") << QByteArray("BST1 and more") << Load::Unsupported;
    QTest::newRow("too early in the game") << TooEarly() << Load::Unusable;
    QTest::newRow("too short for any state") << QByteArray("root:x:0:0\n") << Load::Unsupported;
}

void TestDocument::loads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Load, result);
    const QString path = files.filePath("Slot.state");
    QFile::remove(path);
    if (!bytes.isNull())
        write("Slot.state", bytes);

    SaveStateDocument opened(StateBackups(backups.path()));
    QCOMPARE(opened.open(path).result, result);
    QCOMPARE(opened.isOpen(), result == Load::Loaded);
    QCOMPARE(opened.path(), result == Load::Loaded ? path : QString());

    // Met with a document open, edited: it stays as it was unless the file is read.
    for (const bool reloading : {false, true}) {
        SaveStateDocument held(StateBackups(backups.path()));
        const QString before = write("Before.ZST", Demo());
        QCOMPARE(held.open(before).result, Load::Loaded);
        PartyModel edited = held.party();
        edited.gold = 4;
        held.setParty(edited);
        if (reloading) {
            QVERIFY(QFile::remove(before));
            if (!bytes.isNull())
                QVERIFY(QFile::copy(path, before));
        }
        QCOMPARE(reloading ? held.reload().result : held.open(path).result, result);
        QVERIFY(held.isOpen());
        QCOMPARE(held.path(), result == Load::Loaded && !reloading ? path : before);
        QCOMPARE(Bytes(held.state()), result == Load::Loaded ? bytes : Demo());
        QCOMPARE(held.isModified(), result != Load::Loaded);
        QCOMPARE(held.party().gold, result == Load::Loaded ? 123456u : 4u);
    }
}

void TestDocument::saveAsTakesOnlyAStateOfTheFamily_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("taken");

    QTest::newRow("a note of 16 bytes") << QByteArray("notes about Mana") << false;
    QTest::newRow("a state's length of x") << QByteArray(CompleteStateSize, 'x') << false;
    QTest::newRow("another emulator's state")
        << StateFiles::KindNamed("snes9x 0012, gzip").make(StateBuilder::demo(), false) << false;
    QTest::newRow("damaged, of another emulator") << RzipBeingWritten() << false;
    // The open one has no header: its version is not known to be the target's.
    QTest::newRow("a ZSNES V0.6 state") << StateFiles::Zsnes(StateBuilder(3).buffer(), true, false) << false;
    QTest::newRow("no header, the game in it") << Bytes(StateBuilder(5).buffer()) << true;
}

void TestDocument::saveAsTakesOnlyAStateOfTheFamily()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, taken);
    const QString first = write("First.ZST", Demo());
    const QString chosen = write("Chosen", target);
    SaveStateDocument document(StateBackups(backups.path()));
    QCOMPARE(document.open(first).result, Load::Loaded);

    Answers answers;
    QCOMPARE(document.saveAs(chosen, answers, PartyWrites::AsTheWindowSaves).result,
             taken ? Save::Saved : Save::OtherKind);
    QCOMPARE(read(chosen), taken ? Demo() : target);
    QCOMPARE(document.path(), taken ? chosen : first);
    QCOMPARE(answers.asked.isEmpty(), !taken);
}

// snes9x reads the snapshots of its older versions but not of newer ones: an older stream may
// replace a newer one, never the other way round.
void TestDocument::saveAsBetweenSnes9xVersions_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("taken");

    QTest::newRow("0011 into 0012") << "snes9x 0011" << "snes9x 0012, gzip" << true;
    QTest::newRow("0012 into 0011") << "snes9x 0012, gzip" << "snes9x 0011" << false;
    QTest::newRow("0011 into 0011") << "snes9x 0011" << "snes9x 0011" << true;
    QTest::newRow("#!snes9x:0001 into #!s9xsnp:0011") << "snes9x 0001, gzip" << "snes9x 0011" << false;
}

void TestDocument::saveAsBetweenSnes9xVersions()
{
    QFETCH(QString, open);
    QFETCH(QString, target);
    QFETCH(bool, taken);
    const QString first = write("First.000", StateFiles::KindNamed(open).make(StateBuilder::demo(), false));
    const QByteArray chosenBytes = StateFiles::KindNamed(target).make(StateBuilder(7).buffer(), false);
    const QString chosen = write("Chosen.001", chosenBytes);
    SaveStateDocument document(StateBackups(backups.path()));
    QCOMPARE(document.open(first).result, Load::Loaded);

    Answers answers;
    QCOMPARE(document.saveAs(chosen, answers, PartyWrites::AsTheWindowSaves).result,
             taken ? Save::Saved : Save::OtherKind);
    QCOMPARE(read(chosen) == chosenBytes, !taken);
    QCOMPARE(document.path(), taken ? chosen : first);
}

void TestDocument::saveAsksInOrder_data()
{
    QTest::addColumn<bool>("rewritten");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("backupFails");
    QTest::addColumn<bool>("withoutBackup");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<Save>("result");

    QTest::newRow("unchanged") << false << true << false << true << QStringList{} << Save::Saved;
    QTest::newRow("rewritten, No") << true << false << false << true << QStringList{"overwrite"} << Save::Declined;
    QTest::newRow("rewritten, Yes") << true << true << false << true << QStringList{"overwrite"} << Save::Saved;
    QTest::newRow("no backup, No") << false << true << true << false << QStringList{"without backup"}
                                   << Save::Declined;
    QTest::newRow("no backup, Yes") << false << true << true << true << QStringList{"without backup"}
                                    << Save::Saved;
}

void TestDocument::saveAsksInOrder()
{
    QFETCH(bool, rewritten);
    QFETCH(bool, overwrite);
    QFETCH(bool, backupFails);
    QFETCH(bool, withoutBackup);
    QFETCH(QStringList, asked);
    QFETCH(Save, result);
    const QString path = write("Played.ZST", Demo());
    // A file where the backup folder should be: no copy can be made.
    const QString blocked = write("blocked", "a file");
    SaveStateDocument document(StateBackups(backupFails ? blocked + "/backups" : backups.path()));
    QCOMPARE(document.open(path).result, Load::Loaded);
    QByteArray onDisk = Demo();
    if (rewritten) {
        onDisk = Bytes(StateBuilder(21).buffer());
        write("Played.ZST", onDisk);
        std::filesystem::last_write_time(FileSystemPath(path), document.fileTime().value() + 3s);
    }

    Answers answers;
    answers.overwrite = overwrite;
    answers.withoutBackup = withoutBackup;
    PartyModel edited = document.party();
    edited.gold = 777;
    document.setParty(edited);
    QVERIFY(document.isModified());
    QCOMPARE(document.save(answers, PartyWrites::AsTheWindowSaves).result, result);
    QCOMPARE(answers.asked, asked);
    QCOMPARE(document.isModified(), result != Save::Saved);
    if (result == Save::Saved) {
        StateBuffer expected = StateBuilder::demo();
        PutField(expected, 777u, 0, GoldField);
        QCOMPARE(read(path), Bytes(expected));
        QCOMPARE(document.fileTime(), FileAge(path));
    } else {
        QCOMPARE(read(path), onDisk);
    }

    QVERIFY(QFile::remove(path));
    Answers again;
    QCOMPARE(document.save(again, PartyWrites::AsTheWindowSaves).result, Save::Vanished);
    QVERIFY(again.asked.isEmpty());
}

// Whatever stops a save, before or after its copy is made, the file and the backup folder
// stay as they were, older copies of the file included.
enum class Stop { Declined, WriteFails, TargetReplaced, TargetDeleted };

void TestDocument::refusedSaveLeavesFileAndBackupsAsTheyWere_data()
{
    QTest::addColumn<Stop>("stop");
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<Save>("result");

    QTest::newRow("overwrite declined") << Stop::Declined << false << Save::Declined;
    QTest::newRow("the write fails after the copy") << Stop::WriteFails << false << Save::WriteFailed;
    QTest::newRow("Save As: target replaced by another emulator's while asked")
        << Stop::TargetReplaced << true << Save::OtherKind;
    QTest::newRow("Save As: target deleted while asked") << Stop::TargetDeleted << true << Save::OtherKind;
}

void TestDocument::refusedSaveLeavesFileAndBackupsAsTheyWere()
{
    QFETCH(Stop, stop);
    QFETCH(bool, saveAs);
    QFETCH(Save, result);
    const QString path = write("Played.ZST", Demo());
    const QString target = saveAs ? write("Target.ZST", Demo()) : path;
    for (int copy = 0; copy < StateBackups::KeptPerFile; ++copy)
        write("../" + QFileInfo(backups.path()).fileName() + "/Played.ZST." + StateBackups::Tag(target)
                  + QString(".20200101-000000-%1.bak").arg(copy, 3, 10, QChar('0')),
              "older");
    SaveStateDocument document(StateBackups(backups.path()));
    QCOMPARE(document.open(path).result, Load::Loaded);
    PartyModel edited = document.party();
    edited.gold = 5;
    document.setParty(edited);
    // Written since by someone else: the save asks, and things happen while it does.
    std::filesystem::last_write_time(FileSystemPath(target), document.fileTime().value() + 3s);
    const QStringList folderBefore = QDir(backups.path()).entryList(QDir::Files);

    std::optional<FileSizeLimit> limit;
    Answers answers;
    answers.overwrite = stop != Stop::Declined;
    answers.whileAsked = [&] {
        switch (stop) {
        case Stop::Declined:
            break;
        case Stop::WriteFails:
            // A small file is copied, the whole state is not written. Dated as it was when
            // asked: a file written since the question is not written over at all.
            write("Played.ZST", Demo().left(500));
            std::filesystem::last_write_time(FileSystemPath(target), document.fileTime().value() + 3s);
            limit.emplace(1000);
            break;
        case Stop::TargetReplaced:
            write("Target.ZST", StateFiles::KindNamed("snes9x 0012, gzip").make(StateBuilder::demo(), false));
            break;
        case Stop::TargetDeleted:
            QFile::remove(target);
            break;
        }
    };
    const SaveOutcome saved = saveAs ? document.saveAs(target, answers, PartyWrites::AsTheWindowSaves)
                                     : document.save(answers, PartyWrites::AsTheWindowSaves);
    const bool limited = limit && limit->isSet();
    limit.reset();
    if (stop == Stop::WriteFails && !limited)
        QSKIP("this platform cannot limit the length of a file");
    QCOMPARE(saved.result, result);
    QCOMPARE(QDir(backups.path()).entryList(QDir::Files), folderBefore);
    QCOMPARE(document.path(), path);
    QVERIFY(document.isModified());
    if (stop == Stop::TargetDeleted)
        QVERIFY(!QFile::exists(target));
    if (stop == Stop::WriteFails)
        QCOMPARE(read(path), Demo().left(500));
    if (stop == Stop::Declined)
        QCOMPARE(read(path), Demo());
}

void TestDocument::changedWhileBackupAsked_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QByteArray>("meanwhile");
    QTest::addColumn<Save>("result");

    const QByteArray rewritten = Bytes(StateBuilder(21).buffer());
    const QByteArray otherKind = StateFiles::KindNamed("snes9x 0012, gzip").make(StateBuilder::demo(), false);
    QTest::newRow("Save: rewritten by the emulator") << false << rewritten << Save::WriteFailed;
    QTest::newRow("Save: replaced by another emulator's") << false << otherKind << Save::WriteFailed;
    QTest::newRow("Save As: rewritten by the emulator") << true << rewritten << Save::WriteFailed;
    QTest::newRow("Save As: replaced by another emulator's") << true << otherKind << Save::OtherKind;
}

// The question about a backup is the last one: whatever happens to the file while it is open,
// every check runs again before the write, and the file stays as the other program left it.
void TestDocument::changedWhileBackupAsked()
{
    QFETCH(bool, saveAs);
    QFETCH(QByteArray, meanwhile);
    QFETCH(Save, result);
    const QString path = write("Played.ZST", Demo());
    const QString target = saveAs ? write("Target.ZST", Demo()) : path;
    // A file where the backup folder should be: no copy can be made, so the question is asked.
    const QString blocked = write("blocked", "a file");
    SaveStateDocument document(StateBackups(blocked + "/backups"));
    QCOMPARE(document.open(path).result, Load::Loaded);
    // Save As asks about the other file first, as about any file written by someone else.
    std::filesystem::last_write_time(FileSystemPath(target), document.fileTime().value() + (saveAs ? 3s : 0s));
    PartyModel edited = document.party();
    edited.gold = 777;
    document.setParty(edited);

    Answers answers;
    answers.whileBackupAsked = [&] {
        write(QFileInfo(target).fileName(), meanwhile);
        std::filesystem::last_write_time(FileSystemPath(target), document.fileTime().value() + 5s);
    };
    const SaveOutcome saved = saveAs ? document.saveAs(target, answers, PartyWrites::AsTheWindowSaves)
                                     : document.save(answers, PartyWrites::AsTheWindowSaves);
    QCOMPARE(answers.asked, saveAs ? QStringList({"overwrite", "without backup"}) : QStringList{"without backup"});
    QCOMPARE(saved.result, result);
    QCOMPARE(read(target), meanwhile);
    QCOMPARE(document.path(), path);
    QVERIFY(document.isModified());
    // The lock on saving, beside the file while the backup folder can't be made, is gone.
    QCOMPARE(QDir(files.path()).entryList({".save-*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A state the player may not write, as a player who is not root finds it: each refused save
// leaves every older copy where it was.
void TestDocument::readOnlyStateRefusedTwentyTimes()
{
    const QString path = write("ReadOnly.ZST", Demo());
    for (int copy = 0; copy < StateBackups::KeptPerFile; ++copy)
        write(QString("../%1/ReadOnly.ZST.%2.20200101-000000-%3.bak")
                  .arg(QFileInfo(backups.path()).fileName(), StateBackups::Tag(path))
                  .arg(copy, 3, 10, QChar('0')),
              "older");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QStringList before = QDir(backups.path()).entryList(QDir::Files);
    const OrdinaryUser player({files.path(), path, backups.path()});
    if (!player.isSet())
        QSKIP("this platform cannot take an ordinary user's rights");
    SaveStateDocument document(StateBackups(backups.path()));
    QCOMPARE(document.open(path).result, Load::Loaded);
    for (int time = 0; time < 20; ++time) {
        Answers answers;
        const SaveOutcome saved = document.save(answers, PartyWrites::ChangedValues);
        QCOMPARE(saved.result, Save::WriteFailed);
        QVERIFY2(saved.detail.contains("not writable"), qPrintable(saved.detail));
    }
    QCOMPARE(QDir(backups.path()).entryList(QDir::Files), before);
    QCOMPARE(read(path), Demo());
}

// A question a save asks may let other events run (a box runs its own event loop); whatever
// they try on the document waits until the save is done.
// The file is copied before the first save over it, not again while it holds what this run
// wrote, and again once the emulator has written it since.
void TestDocument::copiedAgainOnceRewrittenOutside()
{
    const QString path = write("Played.ZST", Demo());
    const QTemporaryDir folder;
    SaveStateDocument document(StateBackups(folder.path()));
    QCOMPARE(document.open(path).result, Load::Loaded);
    const auto saveGold = [&](std::uint32_t gold) {
        PartyModel edited = document.party();
        edited.gold = gold;
        document.setParty(edited);
        Answers answers;
        return document.save(answers, PartyWrites::AsTheWindowSaves).result;
    };

    QCOMPARE(saveGold(1), Save::Saved);
    QCOMPARE(copies(folder.path()), QList<QByteArray>{Demo()});
    const QByteArray firstSave = read(path);
    QCOMPARE(saveGold(2), Save::Saved);
    QCOMPARE(copies(folder.path()), QList<QByteArray>{Demo()});

    const QByteArray emulators = Bytes(StateBuilder(21).buffer());
    write("Played.ZST", emulators);
    std::filesystem::last_write_time(FileSystemPath(path), document.fileTime().value() + 3s);
    QCOMPARE(saveGold(3), Save::Saved);
    QCOMPARE(copies(folder.path()), (QList<QByteArray>{Demo(), emulators}));
    QVERIFY(firstSave != emulators);
}

// Modified means the party differs from the one last read or saved, however it got there: an
// edit taken back by hand is no change, and each step is told once.
void TestDocument::modifiedWhileThePartyDiffersFromTheSavedOne()
{
    const QString path = write("Played.ZST", Demo());
    SaveStateDocument document(StateBackups(backups.path()));
    QCOMPARE(document.open(path).result, Load::Loaded);
    QList<bool> told;
    connect(&document, &SaveStateDocument::modifiedChanged, this, [&](bool modified) { told << modified; });

    const PartyModel saved = document.party();
    PartyModel edited = saved;
    edited.gold = 777;
    document.setParty(edited);
    QVERIFY(document.isModified());
    edited.character(Character::Girl).hitPoints = 1;
    document.setParty(edited);
    document.setParty(saved);
    QVERIFY(!document.isModified());
    QCOMPARE(told, (QList<bool>{true, false}));

    document.setParty(edited);
    Answers answers;
    QCOMPARE(document.save(answers, PartyWrites::AsTheWindowSaves).result, Save::Saved);
    QVERIFY(!document.isModified());
    document.setParty(saved);
    QVERIFY(document.isModified());
    QCOMPARE(told, (QList<bool>{true, false, true, false, true}));
}

void TestDocument::nothingRunsInsideAnOperation()
{
    const QString path = write("Open.ZST", Demo());
    const QString other = write("Other.ZST", Demo());
    SaveStateDocument document(StateBackups(backups.path()));
    QCOMPARE(document.open(path).result, Load::Loaded);
    QVERIFY(!document.isBusy());
    // Written since by someone else: the save asks.
    std::filesystem::last_write_time(FileSystemPath(path), document.fileTime().value() + 3s);

    Answers answers;
    bool busy = false;
    answers.whileAsked = [&] {
        busy = document.isBusy();
        Answers nested;
        QCOMPARE(document.reload().result, Load::Busy);
        QCOMPARE(document.open(other).result, Load::Busy);
        QCOMPARE(document.save(nested, PartyWrites::ChangedValues).result, Save::Busy);
        QCOMPARE(document.saveAs(other, nested, PartyWrites::ChangedValues).result, Save::Busy);
        QVERIFY(nested.asked.isEmpty());
    };
    QCOMPARE(document.save(answers, PartyWrites::AsTheWindowSaves).result, Save::Saved);
    QVERIFY(busy);
    QVERIFY(!document.isBusy());
    QCOMPARE(document.path(), path);
}

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
