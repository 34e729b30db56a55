// Every emulator's save states through the window: opened, edited and saved in the layers
// they came in, watched by their own idea of a whole file, kept to their own family by
// Save As, dropped on the window, and refused with their reason when they can't be edited.

#include "DialogQueue.h"
#include "DocumentFixture.h"
#include "tools/StateFiles.h"

#include "game/GameDefs.h"
#include "support/Dialogs.h"
#include "tools/StateBuilder.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Builds the demo game state with the gold replaced, then has the named kind wrap it as a file of
// that emulator. The default of 123456 is the gold every test expects to see in eGold after an
// open, so a row made with another value can be told apart after a reload or save.
QByteArray FileOf(const QString &kind, std::uint32_t gold = 123456)
{
    StateBuffer game = StateBuilder::demo();
    PutField(game, gold, 0, GoldField);
    return StateFiles::KindNamed(kind).make(game, false);
}

// Drains the message boxes recorded since the last call into kind and text pairs, so a test can
// compare them with a plain list and the next check starts from none.
QList<std::pair<MessageBox::Kind, QString>> TakeShown()
{
    QList<std::pair<MessageBox::Kind, QString>> shown;
    for (const MessageBox::Shown &box : MessageBox::takeShown())
        shown.append({box.kind, box.text});
    return shown;
}

// Files whose work RAM is not where a ZSNES state has it: differences are told by file offset.
constexpr std::nullopt_t OtherLayout = std::nullopt;

// The warning for a file of an emulator Quernwick does not read; the tests expect it followed by a
// blank line and the file's path.
const QString Refused = "This is a bsnes save state; Quernwick reads ZSNES, snes9x, RetroArch (snes9x and "
                        "bsnes-mercury cores), Mesen 2 (SNES), ares v126 and Mednafen 1.29 (snes and snes_faust) "
                        "states.";
// The warning for a snes9x file cut short; the damaged rows chop bytes off a gzip snes9x state to
// get it.
const QString Truncated = "This snes9x save state is damaged: its compressed data ends too early.";

// Drops the file on the window as a file manager would; false when the window does not take it.
bool Drop(TfmMain &window, const QString &path)
{
    // Carries a single local file URL, the way a file manager offers one file.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // The window decides on the enter event whether it takes the drag; a drop is only sent when
    // the enter was accepted.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    // Sent with the same data and position as the enter event.
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &dropped);
    // The file opens once the drop is over.
    QCoreApplication::processEvents();
    return true;
}

}  // namespace

// Each test gets a fresh DocumentFixture from init, and cleanup destroys it before checking the
// dialog queues, so no window or file carries over between rows.
class TestStateFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editsKeepTheLayers_data();
    void editsKeepTheLayers();
    void watchOffersOnlyWholeFiles_data();
    void watchOffersOnlyWholeFiles();
    void saveAsStaysInTheFamily_data();
    void saveAsStaysInTheFamily();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void damagedFileOnReloadKeepsTheDocument();
    void droppedFileOfNoFormatSaysWhatItIs_data();
    void droppedFileOfNoFormatSaysWhatItIs();
    void droppedFileOpensAsOpenWould();
    void dialogsOfferEveryEmulator();

private:
    // Owned here and recreated for every test and data row.
    std::unique_ptr<DocumentFixture> f;
};

void TestStateFiles::init()
{
    f = std::make_unique<DocumentFixture>();
    QVERIFY(f->isValid());
}

// The fixture is destroyed before the queues are checked, and the recorded message boxes and
// executed file dialogs are drained after it, so a failing test leaves nothing recorded for the
// next one.
void TestStateFiles::cleanup()
{
    f.reset();
    VerifyDialogQueuesEmpty();
    MessageBox::takeShown();
    TFileDialog::takeExecuted();
}

// One row per kind from StateFiles::Kinds, named by the kind's name, so every emulator's layers go
// through the same edit and save.
void TestStateFiles::editsKeepTheLayers_data()
{
    QTest::addColumn<QString>("kind");
    for (const StateFiles::Kind &kind : StateFiles::Kinds())
        QTest::newRow(qPrintable(kind.name)) << kind.name;
}

// A save with no edit writes the file as it was; an edit of the gold changes the gold's
// three bytes inside the layers and nothing else; saving again changes nothing.
void TestStateFiles::editsKeepTheLayers()
{
    QFETCH(QString, kind);
    const QByteArray original = FileOf(kind);
    const QString path = f->writeFile("state.file", original);
    f->open(path);
    QCOMPARE(TakeShown(), {});
    QCOMPARE(f->text("eGold"), "123456");
    // The status bar names the kind of file in quernwick-dump's words.
    QCOMPARE(f->control<QLabel>("labFormat")->text(),
             QString(StateFiles::KindNamed(kind).description).replace(", ", " · "));

    f->trigger("mFileSave");
    // Saving before any edit must leave the file byte for byte as it was written.
    QCOMPARE(FileDifference(path, original, OtherLayout), "same");

    Enter(f->control<TrsEdit>("eGold"), 654321);
    f->trigger("mFileSave");
    QCOMPARE(TakeShown(), {});
    const QByteArray saved = DocumentFixture::readFile(path);
    // The saved file is compared with a file made fresh by the same kind with gold 654321, so any
    // byte changed beyond the gold shows up as a difference.
    QCOMPARE(FirstDifference(saved, FileOf(kind, 654321), OtherLayout), "same");
    // The first eight bytes match the original, so the save keeps the start of the file it came
    // from.
    QCOMPARE(saved.left(8), original.left(8));

    f->trigger("mFileSave");
    QCOMPARE(FileDifference(path, saved, OtherLayout), "same");
    // Reloading after the saves reads the edited gold back from disk.
    f->trigger("mFileReload");
    QCOMPARE(f->text("eGold"), "654321");
}

void TestStateFiles::watchOffersOnlyWholeFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("rewritten");
    QTest::addColumn<bool>("offered");

    // Gold 1 marks the rewritten file, so the eGold text shows whether the reload happened.
    const QByteArray v143 = FileOf("ZSNES 1.51, thumbnail", 1);
    const QByteArray gzip = FileOf("snes9x 0012, gzip", 1);
    QTest::newRow("ZSNES 1.51, whole") << "ZSNES 1.51, thumbnail" << v143 << true;
    // Cut to CompleteStateSize, and chopped by 50 bytes in the snes9x row: rewrites that are not
    // whole files must not be offered for reload.
    QTest::newRow("ZSNES 1.51, cut short") << "ZSNES 1.51, thumbnail" << v143.left(CompleteStateSize) << false;
    QTest::newRow("snes9x, whole") << "snes9x 0012, gzip" << gzip << true;
    QTest::newRow("snes9x, cut short") << "snes9x 0012, gzip" << gzip.chopped(50) << false;
    QTest::newRow("RetroArch, whole") << "RetroArch, rzip, RASTATE" << FileOf("RetroArch, rzip, RASTATE", 1) << true;
}

void TestStateFiles::watchOffersOnlyWholeFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, rewritten);
    QFETCH(bool, offered);
    const QString path = f->writeFile("watched", FileOf(kind));
    f->open(path);

    f->writeFile("watched", rewritten);
    // The file time is set one second past the time the document recorded, so the watch sees a
    // change even when the rewrite lands in the same second.
    DocumentFixture::setFileTime(path, f->window().document().fileTime().value() + 1s);
    // The Yes answer is queued only when a box is expected, since cleanup checks that the dialog
    // queues end empty.
    if (offered)
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    // Runs the watch check once, directly, instead of waiting for the timer.
    f->window().Timer1Timer();
    QCOMPARE(TakeShown().size(), offered ? 1 : 0);
    // A reload offered and answered Yes shows gold 1; otherwise the document keeps 123456.
    QCOMPARE(f->text("eGold"), offered ? "1" : "123456");
}

void TestStateFiles::saveAsStaysInTheFamily_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("written");

    // Each target is made with gold 9, so a written target is told apart from its old bytes by the
    // gold alone.
    QTest::newRow("ZSNES 1.51 into ZSNES 1.51") << "ZSNES 1.51" << FileOf("ZSNES 1.51", 9) << true;
    QTest::newRow("ZSNES 1.42 into ZSNES 1.51") << "ZSNES 1.42" << FileOf("ZSNES 1.51", 9) << false;
    QTest::newRow("ZSNES 1.51 into ZSNES 1.42") << "ZSNES 1.51" << FileOf("ZSNES 1.42", 9) << false;
    // snes9x reads the snapshots of its older versions, not of newer ones.
    QTest::newRow("snes9x 0011 into gzip snes9x 0012") << "snes9x 0011" << FileOf("snes9x 0012, gzip", 9) << true;
    QTest::newRow("snes9x 0012 into snes9x 0011") << "snes9x 0012, gzip" << FileOf("snes9x 0011", 9) << false;
    QTest::newRow("RetroArch into RetroArch of the same core") << "RetroArch, rzip, RASTATE"
                                                               << FileOf("RetroArch, RASTATE", 9) << true;
    QTest::newRow("RetroArch into another core's") << "RetroArch, rzip, RASTATE" << FileOf("RetroArch, rzip", 9)
                                                   << false;
    QTest::newRow("ZSNES into snes9x") << "ZSNES 1.51" << FileOf("snes9x 0012, gzip", 9) << false;
    QTest::newRow("snes9x into RetroArch") << "snes9x 0011" << FileOf("RetroArch, RASTATE", 9) << false;
    QTest::newRow("RetroArch into ZSNES") << "RetroArch, rzip" << FileOf("ZSNES 1.42", 9) << false;
    // The same bytes the drop test uses for a bsnes file; ZSNES must refuse to write into it.
    QTest::newRow("ZSNES into bsnes") << "ZSNES 1.42" << QByteArray("BST1 and more") << false;
    // Damaged, it can't say what kind it is.
    QTest::newRow("snes9x into a damaged snes9x") << "snes9x 0011" << FileOf("snes9x 0012, gzip", 9).left(900)
                                                  << false;
}

// A state goes only into a state of its own emulator; a refused target keeps its bytes and
// the document keeps its file.
void TestStateFiles::saveAsStaysInTheFamily()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, target);
    QFETCH(bool, written);
    const QString path = f->writeFile("open", FileOf(kind));
    const QString targetPath = f->writeFile("target", target);
    f->open(path);

    // The Save As dialog returns the target without showing.
    TFileDialog::setNextFileName(targetPath);
    // Written: the question about a file other than the one loaded; refused: the reason.
    MessageBox::setNextAnswer(written ? MessageBox::Answer::Yes : MessageBox::Answer::Ok);
    f->trigger("mFileSaveAs");

    if (written) {
        const QList<std::pair<MessageBox::Kind, QString>> asked = TakeShown();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].second.startsWith("The Save-State has changed from outside"), qPrintable(asked[0].second));
        // The written target holds the open file as made by its own kind, with gold 123456, not
        // the target's gold 9.
        QCOMPARE(FileDifference(targetPath, FileOf(kind), OtherLayout), "same");
        // After a written Save As the document follows the file it wrote.
        QCOMPARE(f->window().document().path(), targetPath);
        return;
    }
    const QList<std::pair<MessageBox::Kind, QString>> shown = TakeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].first, MessageBox::Kind::Error);
    // The refusal names the open file's format in the words of its describe().
    QVERIFY2(shown[0].second.startsWith("Couldn't Save As: target is not a save state of the same emulator and kind "
                                        "as the open one ("
                                        + f->window().document().state().format.describe() + ")."),
             qPrintable(shown[0].second));
    QCOMPARE(FileDifference(targetPath, target, OtherLayout), "same");
    // A refused Save As leaves the document on the file it had open.
    QCOMPARE(f->window().document().path(), path);
}

void TestStateFiles::refusedFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("unusable");  // as a state without the game: status text, caption reset

    // Putting BST1 in front of a ZSNES file is enough to make it read as another emulator's state.
    QTest::newRow("another emulator's") << "BST1" + FileOf("ZSNES 1.42") << Refused << true;
    QTest::newRow("damaged") << FileOf("snes9x 0012, gzip").chopped(100) << Truncated << false;
}

void TestStateFiles::refusedFilesChangeNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(bool, unusable);
    // A good file is opened first so the test can see the refusal leave it in place.
    f->open(f->writeFile("good.ZST", FileOf("ZSNES 1.42")));
    const QString path = f->writeFile("refused", file);

    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    f->open(path);
    // One warning only, its message followed by a blank line and the refused file's path.
    QCOMPARE(TakeShown(), QList({std::pair{MessageBox::Kind::Warning, message + "\n\n" + path}}));
    // The good one stays open.
    QVERIFY(f->window().document().path().endsWith("good.ZST"));
    QVERIFY(f->commandsEnabled());
    QCOMPARE(ShownTitle(f->window()), "Quernwick - good.ZST");
    // The status bar still names the format of the good ZSNES 1.42 file.
    QCOMPARE(f->control<QLabel>("labFormat")->text(), "ZSNES V0.6");
    QCOMPARE(f->statusText().startsWith("Unusable"), unusable);
    // The refused file is read, never written.
    QCOMPARE(FileDifference(path, file, OtherLayout), "same");
}

void TestStateFiles::damagedFileOnReloadKeepsTheDocument()
{
    const QString path = f->writeFile("state.000", FileOf("snes9x 0012, gzip"));
    f->open(path);
    // The rewrite carries gold 5 but is cut by 100 bytes, so a reload that took it would change
    // the gold.
    f->writeFile("state.000", FileOf("snes9x 0012, gzip", 5).chopped(100));

    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    f->trigger("mFileReload");
    // The reload warning puts "Couldn't Reload." and two spaces before the same truncation
    // message.
    QCOMPARE(TakeShown(), QList({std::pair{MessageBox::Kind::Warning, "Couldn't Reload.  " + Truncated + "\n\n" + path}}));
    QVERIFY(f->commandsEnabled());
    // The document keeps the gold it had before the failed reload.
    QCOMPARE(f->text("eGold"), "123456");
}

void TestStateFiles::droppedFileOpensAsOpenWould()
{
    const auto drop = [this](const QString &path) { return Drop(f->window(), path); };
    const QString good = f->writeFile("dropped.state", FileOf("RetroArch, rzip, RASTATE", 77));
    // A page other than the party page is put in front, so the test can see the open bring the
    // party page back.
    f->showPage("tsWeaponInfo");

    QVERIFY(drop(good));
    QCOMPARE(TakeShown(), {});
    QCOMPARE(f->text("eGold"), "77");
    QCOMPARE(f->currentPage(), "tsPartyInfo");
    // The dropped file enters the recent list in native separators, as an open through the dialog
    // would add it.
    QCOMPARE(f->window().MRUList(), QStringList{QDir::toNativeSeparators(good)});

    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    const QString refused = f->writeFile("other.bst", "BST1 and more");
    QVERIFY(drop(refused));
    QCOMPARE(TakeShown(), QList({std::pair{MessageBox::Kind::Warning, Refused + "\n\n" + refused}}));
    // A refused drop leaves the first dropped file open.
    QCOMPARE(f->window().document().path(), QDir::toNativeSeparators(good));

    // A drag that carries text and no URL must be turned away at the enter event.
    QMimeData text;
    text.setText("not a file");
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f->window(), &enter);
    QVERIFY(!enter.isAccepted());
}

void TestStateFiles::droppedFileOfNoFormatSaysWhatItIs_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    // The count is the file's size in bytes: 19 for the notes line and 18 for the script, newlines
    // included.
    const QString tooShort = "too short for a save state of any emulator Quernwick reads (%1 bytes)";
    QTest::newRow("text") << QByteArray("notes, not a state\n") << tooShort.arg(19);
    QTest::newRow("shell script") << QByteArray("#!/bin/sh\necho hi\n") << tooShort.arg(18);
    QTest::newRow("empty") << QByteArray("") << tooShort.arg(0);
}

// A file no emulator's format claims is refused in the core's words, as the tools refuse it, with
// its path; the state open before stays.
void TestStateFiles::droppedFileOfNoFormatSaysWhatItIs()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    const QString good = f->writeFile("good.ZST", FileOf("ZSNES 1.42"));
    f->open(good);
    const QString path = f->writeFile("notes.txt", file);

    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    QVERIFY(Drop(f->window(), path));
    QCOMPARE(TakeShown(), QList({std::pair{MessageBox::Kind::Warning, message + "\n\n" + path}}));
    // The document stays on the good file after the refused drop.
    QCOMPARE(f->window().document().path(), good);
    QCOMPARE(ShownTitle(f->window()), "Quernwick - good.ZST");
}

// Every file Quernwick opens first, so that no emulator's states are hidden; then ZSNES's states
// under the caption they always had, the other emulators', the game's own saves and every file.
void TestStateFiles::dialogsOfferEveryEmulator()
{
    f->open(f->writeFile("state.ZST", FileOf("ZSNES 1.42")));
    TFileDialog::setNextFileName({});
    f->trigger("mFileOpen");
    TFileDialog::setNextFileName({});
    f->trigger("mFileSaveAs");
    // Three dialogs are recorded; the first comes from the fixture's open, so the checks start at
    // the second.
    const QList<TFileDialog::Executed> dialogs = TFileDialog::takeExecuted();
    QCOMPARE(dialogs.size(), 3);
    const QString snes9x = "*.0??;*.1??;*.2??;*.3??;*.4??;*.5??;*.6??;*.7??;*.8??;*.9??;*.frz;*.oops";
    const QString ares = "*.bs1;*.bs2;*.bs3;*.bs4;*.bs5;*.bs6;*.bs7;*.bs8;*.bs9";
    const QString mednafen = "*.mc0;*.mc1;*.mc2;*.mc3;*.mc4;*.mc5;*.mc6;*.mc7;*.mc8;*.mc9;*.mca";
    // Filters are description and patterns joined by bars; this first entry gathers the patterns
    // of every emulator and of the game's saves.
    const QString every = "Save states and saves Quernwick opens|*.ZS?;" + snes9x + ";*.state*;*.mss;" + ares + ";"
                          + mednafen + ";*.srm;*.ram|";
    const QString others = "|snes9x save states|" + snes9x + "|RetroArch save states|*.state*|Mesen 2 save states|*.mss"
                           "|ares save states|" + ares + "|Mednafen save states|" + mednafen
                           + "|Secret of Mana saves|*.srm;*.ram|All Files|*";
    // The Open caption reads "Save State" and the Save As caption "Save-State"; each one's ZSNES
    // entry is checked separately.
    QCOMPARE(dialogs[1].title, "Open ZSNES Save-State...");
    QCOMPARE(dialogs[1].filter, every + "ZSNES Save State Files|*.ZS?" + others);
    QCOMPARE(dialogs[2].title, "Save ZST Save-State File...");
    QCOMPARE(dialogs[2].filter, every + "ZSNES Save-State Files|*.ZS?" + others);
}

QTEST_MAIN(TestStateFiles)
#include "tst_state_files.moc"
