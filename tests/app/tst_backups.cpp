// A save never takes a player's state for good: what is on disk is copied before the first
// save over it in a run and again after someone else wrote it, the newest copies are kept,
// a copy that can't be made is asked about, and a failed save says why.

#include "DialogQueue.h"
#include "DocumentFixture.h"

#include "document/StateBackups.h"
#include "FileSizeLimit.h"
#include "OrdinaryUser.h"

#include "support/Dialogs.h"
#include "tools/StateBuilder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The exact text of the overwrite question; the tests compare whole texts, so a change in its
// wording has to be made here as well.
const QString ChangedOutside = "The Save-State has changed from outside the program.  If you save now, you might "
                               "lose progress in the game.  Do you want to Overwrite the Save-State?";
// Asked first when there are unsaved edits; answered Keep, it is followed by the overwrite
// question, which is why the overwritten row expects both texts in that order.
const QString ChangedWithEdits = "The Save-State has changed from outside the program since it was loaded, and you "
                                 "have changes that are not saved.  Reload the new data and lose your changes, or "
                                 "keep your changes?";
// In the shown text it is followed by a newline, the system's error text, a blank line and the
// path, as failedSaveSaysWhy builds it.
const QString SaveFailed = "Couldn't Save the file.  It might be in use.  Try again later.";

// Takes the addresses the program asks the desktop to open.
class DesktopStandIn : public QObject {
    Q_OBJECT
public:
    // Every URL handed to open, in the order given, so a test can check that exactly one was
    // opened.
    QList<QUrl> opened;
public slots:
    // Has to be a slot: QDesktopServices::setUrlHandler calls the handler's method by the name
    // passed to it, here "open".
    void open(const QUrl &url) { opened << url; }
};

}  // namespace

// Each test starts from Game.ZST holding the demo state, open in a fresh fixture's window, so the
// first save in every test is the first of its run.
class TestBackups : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstSaveOfARunKeepsACopy();
    void rewriteFromOutsideIsKeptToo_data();
    void rewriteFromOutsideIsKeptToo();
    void saveAsKeepsTheTargetsCopy();
    void newestTwentyAreKept();
    void copyThatCannotBeMadeIsAskedAbout_data();
    void copyThatCannotBeMadeIsAskedAbout();
    void failedSaveSaysWhy();
    void folderThatTakesNoNewFileIsWrittenInPlace();
    void backupFolderOpensOnTheDesktop();

private:
    // "same" when the backups folder holds, under the names backups of the file take, exactly
    // these copies of it, oldest first; otherwise the first name, count or byte that differs.
    QString backupDifference(const QList<QByteArray> &expected, const QString &of = "Game.ZST") const;
    // One edit and one Save; each call changes the gold, so every save has something new to write.
    void saveWithGold(std::uint32_t gold) const;

    std::unique_ptr<DocumentFixture> f;
    QString path;
};

void TestBackups::init()
{
    f = std::make_unique<DocumentFixture>();
    QVERIFY(f->isValid());
    // The full path that the later checks and StateBackups::Tag take.
    path = f->writeState("Game.ZST", StateBuilder::demo());
    f->open(path);
}

void TestBackups::cleanup()
{
    // The fixture is torn down before every queued answer must have been used; the shown records
    // are dropped last so none carries into the next test.
    f.reset();
    VerifyDialogQueuesEmpty();
    MessageBox::takeShown();
}

QString TestBackups::backupDifference(const QList<QByteArray> &expected, const QString &of) const
{
    // A backup's name is the file name, a dot, the tag of the file's full path, a dot, a stamp of
    // eight, six and three digits with an optional dash and number, and .bak, for example
    // Game.ZST.<tag>.20200101-120000-000.bak.
    const QRegularExpression backupName("^" + QRegularExpression::escape(of) + "\\."
                                        + StateBackups::Tag(f->path(of)) + R"(\.\d{8}-\d{6}-\d{3}(-\d+)?\.bak$)");
    const QDir folder(f->backupsFolder());
    // Sorted by name; the stamp's fixed widths make that the order of the stamps, which is the
    // oldest-first order of expected.
    const QStringList names = folder.entryList({"*.bak"}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        // Any .bak that fails the pattern fails the check, so a copy of another file, or of this
        // name under another tag, counts as a difference too.
        if (!backupName.match(name).hasMatch())
            return "a backup with an unexpected name: " + name;
    }
    // The count is checked before the contents, so a missing or extra copy is reported as such and
    // not as a byte difference.
    if (names.size() != expected.size())
        return QString("%1 backups where %2 were expected").arg(names.size()).arg(expected.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString difference = FileDifference(folder.filePath(names[i]), expected[i]);
        if (difference != "same")
            return names[i] + ": " + difference;
    }
    return "same";
}

void TestBackups::saveWithGold(std::uint32_t gold) const
{
    Enter(f->control<TrsEdit>("eGold"), gold);
    f->trigger("mFileSave");
}

void TestBackups::firstSaveOfARunKeepsACopy()
{
    // Opening alone copies nothing.
    QCOMPARE(backupDifference({}), "same");
    // Two saves in one run: the first copies the demo that was on disk, the second writes over the
    // gold 1 the program itself wrote and copies nothing.
    saveWithGold(1);
    saveWithGold(2);
    QCOMPARE(TakeShownTexts(), QStringList());
    QCOMPARE(backupDifference({BytesOf(StateBuilder::demo())}), "same");
    QCOMPARE(FileDifference(path, BytesOf(DemoWithGold(2))), "same");
}

void TestBackups::rewriteFromOutsideIsKeptToo_data()
{
    QTest::addColumn<bool>("reloaded");
    QTest::newRow("reloaded") << true;
    QTest::newRow("overwritten") << false;
}

void TestBackups::rewriteFromOutsideIsKeptToo()
{
    QFETCH(bool, reloaded);
    saveWithGold(1);
    // The file is rewritten with 500 gold and a time a second later, as when the emulator saves
    // the game.
    f->rewriteLater(path, DemoWithGold(500), 1s);
    // Reload takes the new file, so the save asks nothing; otherwise the answers are queued in the
    // order the boxes come: Keep the edits, then Yes to overwrite.
    if (reloaded)
        f->trigger("mFileReload");
    else
        for (const MessageBox::Answer answer : {MessageBox::Answer::Keep, MessageBox::Answer::Yes})
            MessageBox::setNextAnswer(answer);
    saveWithGold(3);
    QCOMPARE(TakeShownTexts(), reloaded ? QStringList() : QStringList({ChangedWithEdits, ChangedOutside}));
    // Both rows keep two copies: the demo from the first save and the outside 500, copied before
    // the third save although the run had saved already.
    QCOMPARE(backupDifference({BytesOf(StateBuilder::demo()), BytesOf(DemoWithGold(500))}), "same");
    QCOMPARE(FileDifference(path, BytesOf(DemoWithGold(3))), "same");
}

void TestBackups::saveAsKeepsTheTargetsCopy()
{
    // The target already holds a state with 9 gold.
    const QString target = f->writeState("Other.ZST", DemoWithGold(9));
    TFileDialog::setNextFileName(target);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    f->trigger("mFileSaveAs");
    // The target's time is not the document's, so the overwrite is asked and answered Yes.
    QCOMPARE(TakeShownTexts(), QStringList{ChangedOutside});
    // Every .bak has to carry Other.ZST's name and tag, so this also shows that Game.ZST, which
    // Save As leaves alone, gets no copy.
    QCOMPARE(backupDifference({BytesOf(DemoWithGold(9))}, "Other.ZST"), "same");
    // No edit was made, so the target now holds the demo unchanged.
    QCOMPARE(FileDifference(target, BytesOf(StateBuilder::demo())), "same");
}

void TestBackups::newestTwentyAreKept()
{
    const QDir folder(f->backupsFolder());
    // Each file holds its own name, so none is empty.
    const auto put = [&folder](const QString &name) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(name.toUtf8()) > 0;
    };
    const QString tag = StateBackups::Tag(path);
    // Twenty-five copies stamped noon on days 1 to 25; the save adds a twenty-sixth, and keeping
    // twenty leaves out days 1 to 6, the six oldest.
    for (int day = 1; day <= 25; ++day)
        QVERIFY(put(QString("Game.ZST.%1.202001%2-120000-000.bak").arg(tag).arg(day, 2, 10, QChar('0'))));
    // Another file's copies, of another name or of the same name in another folder, and the
    // copies made before each file had a tag, stay.
    const QStringList others{"Other.ZST." + StateBackups::Tag(f->path("Other.ZST")) + ".20200101-120000-000.bak",
                             "Game.ZST." + StateBackups::Tag(f->path("elsewhere/Game.ZST")) + ".20200101-120000-000.bak",
                             "Game.ZST.20200101-120000-000.bak", "notes.txt"};
    for (const QString &other : others)
        QVERIFY(put(other));

    saveWithGold(1);
    const QStringList left = folder.entryList(QDir::Files, QDir::Name);
    // Twenty of Game.ZST's copies, the four others and the index file: 25 files.
    QCOMPARE(left.size(), 20 + others.size() + 1);
    for (const QString &other : others)
        QVERIFY2(left.contains(other), qPrintable(other));
    QVERIFY(left.contains(StateBackups::IndexName));
    QVERIFY(!left.contains(QString("Game.ZST.%1.20200106-120000-000.bak").arg(tag)));
    QVERIFY(left.contains(QString("Game.ZST.%1.20200107-120000-000.bak").arg(tag)));
}

void TestBackups::copyThatCannotBeMadeIsAskedAbout_data()
{
    QTest::addColumn<MessageBox::Answer>("answer");
    QTest::newRow("No writes nothing") << MessageBox::Answer::No;
    QTest::newRow("Yes saves without a copy") << MessageBox::Answer::Yes;
}

void TestBackups::copyThatCannotBeMadeIsAskedAbout()
{
    QFETCH(MessageBox::Answer, answer);
    // A file where the folder should be: no folder can be made there, whoever asks.
    const QString blocked = f->path("not a folder");
    QVERIFY(QFile(blocked).open(QIODevice::WriteOnly));
    // The backups folder would have to be made under a file, which fails whatever the permissions.
    f->window().setBackupFolder(blocked + "/backups");

    // One answer for the one question the save asks.
    MessageBox::setNextAnswer(answer);
    saveWithGold(1);
    const QStringList texts = TakeShownTexts();
    QCOMPARE(texts.size(), 1);
    // The fixed opening, then the reason, then the question; only the two ends are compared, as
    // the reason comes from the system.
    QVERIFY2(texts.first().startsWith("Quernwick couldn't keep a copy of the save state before overwriting it:\n"),
             qPrintable(texts.first()));
    QVERIFY(texts.first().endsWith("\n\nSave without a backup?"));
    const bool saved = answer == MessageBox::Answer::Yes;
    // No leaves the demo on disk; Yes writes gold 1 with no copy.
    QCOMPARE(FileDifference(path, BytesOf(saved ? DemoWithGold(1) : StateBuilder::demo())), "same");
}

// As on a full disk: the old file stays, and the message says what the system said.
void TestBackups::failedSaveSaysWhy()
{
    // This first save makes the run's backup before the limit is set, so the save that fails is
    // about the write alone.
    saveWithGold(1);
    // While limit lives, writing past 1000 bytes fails with EFBIG, the error the expected message
    // quotes through qt_error_string.
    const FileSizeLimit limit(1000);
    if (!limit.isSet())
        QSKIP("this platform cannot limit the length of a file");
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    saveWithGold(2);
    QCOMPARE(TakeShownTexts(), QStringList{SaveFailed + "\n" + qt_error_string(EFBIG) + "\n\n" + path});
    QCOMPARE(FileDifference(path, BytesOf(DemoWithGold(1))), "same");
    // Only the state is left in the folder: no partly written file stays beside it.
    QCOMPARE(QDir(f->path(".")).entryList(QDir::Files), QStringList{"Game.ZST"});
}

// A folder the player may not add files to, holding a state the player may write: the save
// can't replace the file, so it writes over it.
void TestBackups::folderThatTakesNoNewFileIsWrittenInPlace()
{
    const QString folder = f->path(".");
    {
        const OrdinaryUser user({folder, path, f->backupsFolder()});
        if (!user.isSet())
            QSKIP("this platform has no folder permissions to test");
        // Read and enter, no write: nothing new can be made in the folder, while the file and the
        // backups folder stay writable.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QFile probe(f->path("probe"));
        // The folder is shown to refuse a new file before the save relies on it.
        QVERIFY(!probe.open(QIODevice::WriteOnly));

        saveWithGold(4);
        // Write is given back while user still applies, so the folder is left as it was found.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    QCOMPARE(TakeShownTexts(), QStringList());
    QCOMPARE(FileDifference(path, BytesOf(DemoWithGold(4))), "same");
    // Game.ZST is still the only file: the save wrote over it instead of putting a new file in its
    // place.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"Game.ZST"});
    // The backups folder stayed writable, so the copy is still made.
    QCOMPARE(backupDifference({BytesOf(StateBuilder::demo())}), "same");
}

void TestBackups::backupFolderOpensOnTheDesktop()
{
    // A folder that does not exist yet.
    const QString folder = f->backupsFolder() + "/not yet made";
    f->window().setBackupFolder(folder);
    DesktopStandIn desktop;
    // File URLs go to desktop.open instead of the desktop; the handler is removed right after the
    // action so nothing later is routed here.
    QDesktopServices::setUrlHandler("file", &desktop, "open");
    f->trigger("mOptionsBackups");
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(desktop.opened, QList{QUrl::fromLocalFile(folder)});
    // The action made the folder before opening it.
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(TakeShownTexts(), QStringList());
}

QTEST_MAIN(TestBackups)
#include "tst_backups.moc"
