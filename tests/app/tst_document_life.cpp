// Opening, reloading and saving save-state files end to end, with every answer given
// through the dialog seam and every file in a temporary folder.

#include "DocumentFixture.h"
#include "FileSizeLimit.h"

#include "game/FieldAccess.h"
#include "game/GameDefs.h"
#include "state/StateFile.h"
#include "support/Dialogs.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DialogQueue.h"
#include "tools/StateBuilder.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

using Shown = QList<std::tuple<MessageBox::Kind, QString, MessageBox::Buttons>>;

// The boxes shown since the last call, without their titles (the kinds give those).
Shown TakeShown()
{
    // Takes and clears the seam's records, so each check sees only the boxes shown since the
    // previous one.
    Shown shown;
    for (const MessageBox::Shown &box : MessageBox::takeShown())
        shown.append({box.kind, box.text, box.buttons});
    return shown;
}

// The unusable-state text; a failed open shows it followed by a blank line and the file's native
// path.
const QString Unusable =
    "This SaveState either isn't from Secret of Mana or it was taken outside of actual game-play.  If it is from "
    "Secret of Mana, then probably it's too early in the quest.  Play until the Boy's information is visible. "
    "(just after the Boy-pulls-the-sword-from-the-stone scene)\n\nCan't Continue.";
// Shown with a blank line and the path after it; a recent file's box adds the question about
// removing it.
const QString NoSuchFile = "Couldn't open the file: no such file.";
const QString ChangedOutside = "The Save-State has changed from outside the program.  If you save now, you might "
                               "lose progress in the game.  Do you want to Overwrite the Save-State?";
const QString ChangedWithEdits = "The Save-State has changed from outside the program since it was loaded, and you "
                                 "have changes that are not saved.  Reload the new data and lose your changes, or "
                                 "keep your changes?";

// Bytes up to and including the Boy's party flag: the least a usable state can hold.
constexpr std::int32_t HoldsTheBoy = WramFileOffset + PartyFlagAddress(0) + 1;

}  // namespace

// Each test starts a fresh fixture with no document open and writes its files into the fixture's
// folder.
class TestDocumentLife : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openShowsAUsableState_data();
    void openShowsAUsableState();
    void failedOpenKeepsTheDocument_data();
    void failedOpenKeepsTheDocument();
    void unusableStateWithoutDocumentShowsNone();
    void cancelledOpenChangesNothing();
    void dialogsStartInTheDefaultFolder();
    void reloadKeepsThePageAndReadsTheFileAgain();
    void recentFileOpens();
    void missingFileIsNamed_data();
    void missingFileIsNamed();
    void nameThatIsNoUtf8KeepsItsBytes();
    void commandLineOpensLikeARecentFile_data();
    void commandLineOpensLikeARecentFile();
    void editsReachTheFileAndNothingElse_data();
    void editsReachTheFileAndNothingElse();
    void saveAsksAboutAnOutsideChange_data();
    void saveAsksAboutAnOutsideChange();
    void saveRightAfterASaveDoesNotAsk();
    void saveAsMovesTheDocument();
    void saveAsToANewNameWritesANewFile();
    void unfinishedSaveAsKeepsTheDocument_data();
    void unfinishedSaveAsKeepsTheDocument();
    void saveReportsAVanishedFile();
    void saveReportsAFailedWrite();
    void otherWindowsKeepTheirTitles_data();
    void otherWindowsKeepTheirTitles();

private:
    std::unique_ptr<DocumentFixture> f;
};

void TestDocumentLife::init()
{
    f = std::make_unique<DocumentFixture>();
    QVERIFY(f->isValid());
}

void TestDocumentLife::cleanup()
{
    // Drains the shown boxes and the file dialog records before checking that every queued answer
    // was used.
    f.reset();
    TakeShown();
    TFileDialog::takeExecuted();
    VerifyDialogQueuesEmpty();
}

void TestDocumentLife::openShowsAUsableState_data()
{
    QTest::addColumn<std::int32_t>("length");
    QTest::newRow("complete") << CompleteStateSize;
    // The shortest state that opens: a file cut right after the Boy's party flag still shows him
    // and the gold.
    QTest::newRow("cut right after the Boy's party flag") << HoldsTheBoy;
}

void TestDocumentLife::openShowsAUsableState()
{
    QFETCH(std::int32_t, length);
    // First.ZST is opened first and left on the weapon page, so the checks show the second open
    // resetting the page and putting its file at the front of the recent list.
    const QString first = f->writeState("First.ZST", StateBuilder(5).buffer());
    const QString path = f->writeState("Mid Game.zs1", DemoWithGold(4321), length);
    f->open(first);
    f->showPage("tsWeaponInfo");

    f->open(path);
    QCOMPARE(TakeShown(), Shown{});
    QCOMPARE(ShownTitle(f->window()), "Quernwick - Mid Game.zs1");
    QVERIFY(f->commandsEnabled());
    QCOMPARE(f->currentPage(), "tsPartyInfo");
    QCOMPARE(f->text("eBoyName"), "RANDI");
    QCOMPARE(f->text("eGold"), "4321");
    QCOMPARE(f->window().document().path(), path);
    QCOMPARE(f->window().document().fileTime(), DocumentFixture::fileTime(path));
    // The document holds exactly the file's bytes, the cut file's too.
    QCOMPARE(BytesOf(f->window().document().state()), DocumentFixture::readFile(path));
    // Newest first.
    QCOMPARE(f->window().MRUList(), QStringList({path, first}));
    QCOMPARE(f->action("mFileMRU1")->text(), "&1 " + path);
}

void TestDocumentLife::failedOpenKeepsTheDocument_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<std::optional<QByteArray>>("bytes");  // none: no file; an empty array: a folder
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("unusable");

    StateBuilder noBoy(7);
    noBoy.setAbsent(0);
    const QByteArray demo = BytesOf(StateBuilder::demo());
    // Kept as an int in the column and turned back into a MessageBox::Kind in the check.
    const auto warning = int(MessageBox::Kind::Warning);
    const QByteArray open = "mFileOpen";
    QTest::newRow("Boy absent") << open << "Other.ZST" << std::optional(BytesOf(noBoy.buffer())) << warning << Unusable
                                << true;
    QTest::newRow("cut before the Boy's party flag")
        << open << "Other.ZST" << std::optional(demo.left(HoldsTheBoy - 1)) << warning
        << "too short for a save state of any emulator Quernwick reads (60435 bytes)" << true;
    QTest::newRow("empty file") << open << "Other.ZST" << std::optional(QByteArray("")) << warning
                                << "too short for a save state of any emulator Quernwick reads (0 bytes)" << true;
    // A null array, unlike the empty one above, asks for a folder of that name; the test tells the
    // two apart with isNull.
    QTest::newRow("a folder") << open << "Folder.ZST" << std::optional(QByteArray()) << warning
                              << "a folder, not a file" << true;
    // For the reload rows the file is State.ZST itself, the open document's file, so the reload
    // reads these bytes, or finds nothing.
    QTest::newRow("reload: Boy absent") << QByteArray("mFileReload") << "State.ZST"
                                        << std::optional(BytesOf(noBoy.buffer())) << warning << Unusable << true;
    QTest::newRow("reload: gone") << QByteArray("mFileReload") << "State.ZST" << std::optional<QByteArray>()
                                  << warning << "Couldn't Reload: no such file." << false;
}

void TestDocumentLife::failedOpenKeepsTheDocument()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, fileName);
    QFETCH(std::optional<QByteArray>, bytes);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(bool, unusable);
    const QString path = f->writeState("State.ZST", StateBuilder::demo());
    f->open(path);
    f->showPage("tsWeaponInfo");
    // An edit not yet saved, which must survive.
    auto *gold = f->control<TrsEdit>("eGold");
    Enter(gold, 777);
    // Committed, so the document counts as modified before the failed open.
    gold->commit();
    QVERIFY(f->window().document().isModified());
    const QString statusBefore = f->statusText();

    const QString failed = f->path(fileName);
    // Removed first, so a row with no bytes leaves no file at all.
    QFile::remove(failed);
    if (bytes && bytes->isNull()) {
        QVERIFY(QDir().mkdir(failed));
    } else if (bytes) {
        QFile file(failed);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size());
    }
    // Edits are given up only for a file that opens.
    MessageBox::setNextAnswer(MessageBox::Answer::Discard);
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    // Opened by path, so no file dialog is involved.
    if (command == "mFileOpen")
        f->window().openFile(failed);
    else
        f->trigger(command);

    QCOMPARE(TakeShown(), Shown({{MessageBox::Kind::Warning, "Save changes to State.ZST?",
                                  MessageBox::Buttons::SaveDiscardCancel},
                                 {MessageBox::Kind(kind), message + "\n\n" + QDir::toNativeSeparators(failed),
                                  MessageBox::Buttons::Ok}}));
    QCOMPARE(f->statusText(), unusable ? "Unusable save-state selected!  Try a different one." : statusBefore);
    // The document open before is still open, edits and all, and still shown.
    QVERIFY(f->window().document().isOpen());
    QCOMPARE(f->window().document().path(), path);
    QVERIFY(f->window().document().isModified());
    QVERIFY(f->commandsEnabled());
    // A reload that fails leaves the caption saying so until the next reading.
    QCOMPARE(ShownTitle(f->window()),
             command == "mFileReload" ? "Quernwick - Reloading State.ZST*" : "Quernwick - State.ZST*");
    QCOMPARE(f->currentPage(), "tsWeaponInfo");
    QCOMPARE(f->text("eGold"), "777");
    // The failed file is not added to the recent list.
    QCOMPARE(f->window().MRUList(), QStringList{path});
}

// Nothing is open before this state.
void TestDocumentLife::unusableStateWithoutDocumentShowsNone()
{
    StateBuilder noBoy(7);
    noBoy.setAbsent(0);
    const QString path = f->writeState("NoBoy.ZST", noBoy.buffer());
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    f->open(path);

    QCOMPARE(TakeShown(), Shown({{MessageBox::Kind::Warning, Unusable + "\n\n" + QDir::toNativeSeparators(path),
                                  MessageBox::Buttons::Ok}}));
    QCOMPARE(f->statusText(), "Unusable save-state selected!  Try a different one.");
    QVERIFY(!f->window().document().isOpen());
    QVERIFY(f->commandsDisabled());
    QCOMPARE(ShownTitle(f->window()), "Quernwick");
    QCOMPARE(f->text("eBoyName"), "");
    // With nothing loaded the gold box shows 0.
    QCOMPARE(f->text("eGold"), "0");
    QCOMPARE(f->window().MRUList(), QStringList{});
    // Nothing is there that Save could write.
    QVERIFY(!f->window().save());
}

void TestDocumentLife::cancelledOpenChangesNothing()
{
    const QString path = f->writeState("Kept.ZST", StateBuilder::demo());
    f->open(path);
    f->showPage("tsArmor");
    const QByteArray bytes = BytesOf(f->window().document().state());

    TFileDialog::takeExecuted();
    // No name: the open dialog runs once, as the next check counts, and nothing is opened.
    f->open(QString());
    QCOMPARE(TFileDialog::takeExecuted().size(), 1);
    QCOMPARE(TakeShown(), Shown{});
    QCOMPARE(ShownTitle(f->window()), "Quernwick - Kept.ZST");
    QCOMPARE(BytesOf(f->window().document().state()), bytes);
    QCOMPARE(f->window().document().path(), path);
    QCOMPARE(f->currentPage(), "tsArmor");
    QVERIFY(f->commandsEnabled());
}

void TestDocumentLife::dialogsStartInTheDefaultFolder()
{
    const QString path = f->writeState("Any.ZST", StateBuilder::demo());
    // Set before either dialog runs, so both start in it.
    f->window().DefaultPath = QDir::tempPath();
    TFileDialog::takeExecuted();
    f->open(path);
    // An empty name cancels the Save As.
    TFileDialog::setNextFileName(QString());
    f->trigger("mFileSaveAs");

    const QList<TFileDialog::Executed> executed = TFileDialog::takeExecuted();
    // Open ran first, then Save As, each with its own title.
    QCOMPARE(executed.size(), 2);
    QCOMPARE(executed[0].title, "Open ZSNES Save-State...");
    QCOMPARE(executed[0].initialDir, QDir::tempPath());
    QCOMPARE(executed[1].title, "Save ZST Save-State File...");
    QCOMPARE(executed[1].initialDir, QDir::tempPath());
    // A cancelled Save As writes nothing and keeps the document's file.
    QCOMPARE(f->window().document().path(), path);
    QCOMPARE(TakeShown(), Shown{});
}

void TestDocumentLife::reloadKeepsThePageAndReadsTheFileAgain()
{
    const QString path = f->writeState("Reload.ZST", StateBuilder::demo());
    f->open(path);
    f->showPage("tsBoyInfo");
    // Three seconds later, so the file's time is not the one the document read.
    f->rewriteLater(path, DemoWithGold(777), 3s);

    // With no edits the reload asks nothing.
    f->trigger("mFileReload");
    QCOMPARE(TakeShown(), Shown{});
    QCOMPARE(f->currentPage(), "tsBoyInfo");
    QCOMPARE(f->text("eGold"), "777");
    QCOMPARE(ShownTitle(f->window()), "Quernwick - Reload.ZST");
    // The document takes the new file's time, so a save after it asks nothing.
    QCOMPARE(f->window().document().fileTime(), DocumentFixture::fileTime(path));
    QVERIFY(f->commandsEnabled());
}

void TestDocumentLife::recentFileOpens()
{
    const QString first = f->writeState("First.ZST", DemoWithGold(1));
    const QString second = f->writeState("Second.ZST", DemoWithGold(2));
    f->open(first);
    f->open(second);
    f->showPage("tsArmor");
    TFileDialog::takeExecuted();

    // Entry 2 is First.ZST, the older file; a recent file opens without the dialog.
    f->trigger("mFileMRU2");
    QCOMPARE(TFileDialog::takeExecuted().size(), 0);
    QCOMPARE(TakeShown(), Shown{});
    QCOMPARE(f->text("eGold"), "1");
    QCOMPARE(f->currentPage(), "tsPartyInfo");
    QCOMPARE(f->window().document().path(), first);
    // Opening it moves it to the front.
    QCOMPARE(f->window().MRUList(), QStringList({first, second}));
}

void TestDocumentLife::missingFileIsNamed_data()
{
    QTest::addColumn<bool>("recent");  // chosen from the recent files, else named on the command line
    QTest::addColumn<MessageBox::Answer>("answer");
    QTest::addColumn<bool>("removed");
    QTest::newRow("command line") << false << MessageBox::Answer::Ok << false;
    QTest::newRow("recent file, Yes removes it") << true << MessageBox::Answer::Yes << true;
    QTest::newRow("recent file, No keeps it") << true << MessageBox::Answer::No << false;
    // Closing the box counts as No.
    QTest::newRow("recent file, closed keeps it") << true << MessageBox::Answer::Closed << false;
}

// A file that is gone is said to be, with its path, before any question about the edits, which
// stay; a recent file's entry goes only when the user says so, Enter answering No.
void TestDocumentLife::missingFileIsNamed()
{
    QFETCH(bool, recent);
    QFETCH(MessageBox::Answer, answer);
    QFETCH(bool, removed);
    const QString first = f->writeState("First.ZST", DemoWithGold(1));
    const QString second = f->writeState("Second.ZST", DemoWithGold(2));
    f->open(first);
    f->open(second);
    Enter(f->control<TrsEdit>("eGold"), 777);
    // The file behind recent entry 2 and the command line is gone, while Second.ZST stays open
    // with an edit.
    QVERIFY(QFile::remove(first));

    MessageBox::setNextAnswer(answer);
    if (recent)
        f->trigger("mFileMRU2");
    else
        f->window().openFile(first);
    const QString said = NoSuchFile + "\n\n" + first;
    QCOMPARE(TakeShown(), recent ? Shown({{MessageBox::Kind::Warning, said + "\n\nRemove it from the recent files?",
                                           MessageBox::Buttons::YesNoDefaultNo}})
                                 : Shown({{MessageBox::Kind::Warning, said, MessageBox::Buttons::Ok}}));
    QCOMPARE(f->window().document().path(), second);
    QCOMPARE(f->text("eGold"), "777");
    QVERIFY(f->window().document().isModified());
    QCOMPARE(f->window().MRUList(), removed ? QStringList{second} : QStringList({second, first}));
    // With one entry left, the second menu item is hidden.
    QCOMPARE(f->action("mFileMRU2")->isVisible(), !removed);
}

// A name given by bytes that are no UTF-8 (as the command line gives it) is the file opened,
// shown, watched, reloaded and saved; the file Qt would name instead (U+FFFD) is never touched,
// and the recent files, kept as text, leave the name out.
void TestDocumentLife::nameThatIsNoUtf8KeepsItsBytes()
{
    // Named from a folder whose name is no UTF-8 either, as the program may start in one.
    const QString folder = PathFromBytes("\xfe");
    const QString name = PathFromBytes("\xff.zst");
    QVERIFY(std::filesystem::create_directory(FileSystemPath(f->path(folder))));
    const QString path = f->writeState(folder + "/" + name, DemoWithGold(1));
    const QString qtNames = QString(QChar(0xFFFD));
    QVERIFY(QDir().mkdir(f->path(qtNames)));
    const QString other = f->writeState(qtNames + "/" + qtNames + ".zst", DemoWithGold(2));
    const std::filesystem::path startFolder = std::filesystem::current_path();
    // The name is given relative to that folder, which is made current for the open and restored
    // right after.
    std::filesystem::current_path(FileSystemPath(f->path(folder)));
    f->window().openFile(name);
    std::filesystem::current_path(startFolder);

    QCOMPARE(TakeShown(), Shown{});
    QCOMPARE(f->window().document().path(), path);
    QCOMPARE(f->text("eGold"), "1");
    // The byte that is no UTF-8 shows as \xFF in the caption.
    QCOMPARE(ShownTitle(f->window()), "Quernwick - \\xFF.zst");
    QCOMPARE(f->window().MRUList(), QStringList{});

    // The watch sees the new time and asks; Yes reloads, so the box shows 5.
    f->rewriteLater(path, DemoWithGold(5), 3s);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    f->window().Timer1Timer();
    QCOMPARE(TakeShown().size(), 1);
    QCOMPARE(f->text("eGold"), "5");

    Enter(f->control<TrsEdit>("eGold"), 4242);
    // Cancel keeps this document and never opens other.
    MessageBox::setNextAnswer(MessageBox::Answer::Cancel);
    f->window().openFile(other);
    QCOMPARE(TakeShown(), Shown({{MessageBox::Kind::Warning, "Save changes to \\xFF.zst?",
                                  MessageBox::Buttons::SaveDiscardCancel}}));
    // No question: the reload took the file's time.
    f->trigger("mFileSave");
    QCOMPARE(TakeShown(), Shown{});
    // Read back through the same byte name the window used.
    const StateReading saved = ReadSaveState(path);
    QVERIFY(saved.state);
    QCOMPARE(BytesOf(*saved.state), BytesOf(DemoWithGold(4242)));
    QCOMPARE(FileDifference(other, BytesOf(DemoWithGold(2))), "same");
}

void TestDocumentLife::commandLineOpensLikeARecentFile_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("existing file") << true;
    QTest::newRow("missing file") << false;
}

void TestDocumentLife::commandLineOpensLikeARecentFile()
{
    QFETCH(bool, exists);
    // Started.ZST in the fixture's folder; the command line below names it without a folder.
    const QString path = f->path("Started.ZST");
    if (exists)
        f->writeState("Started.ZST", StateBuilder::demo());
    const QString startFolder = QDir::currentPath();
    // The fixture's folder is made current, as when the program is started there.
    QVERIFY(QDir::setCurrent(QFileInfo(path).path()));
    TFileDialog::takeExecuted();
    // The missing file is reported in one box, answered Ok.
    if (!exists)
        MessageBox::setNextAnswer(MessageBox::Answer::Ok);

    f->window().openFile("Started.ZST");
    QVERIFY(QDir::setCurrent(startFolder));
    // No file dialog, as with a recent file.
    QCOMPARE(TFileDialog::takeExecuted().size(), 0);
    // Kept whole and in the platform's form, so that the recent file does not depend on the
    // folder the program started in and matches the one the open dialog gives.
    const QString whole = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (exists) {
        QCOMPARE(f->window().document().path(), whole);
        QCOMPARE(TakeShown(), Shown{});
        QCOMPARE(ShownTitle(f->window()), "Quernwick - Started.ZST");
        QVERIFY(f->commandsEnabled());
        QCOMPARE(f->window().MRUList(), QStringList{whole});
    } else {
        QCOMPARE(TakeShown(),
                 Shown({{MessageBox::Kind::Warning, NoSuchFile + "\n\n" + whole, MessageBox::Buttons::Ok}}));
        QCOMPARE(ShownTitle(f->window()), "Quernwick");
        QVERIFY(f->commandsDisabled());
        // A file that could not be opened is not added to the recent list.
        QCOMPARE(f->window().MRUList(), QStringList{});
    }
}

void TestDocumentLife::editsReachTheFileAndNothingElse_data()
{
    QTest::addColumn<QString>("gold");  // typed into the box; empty: no edit
    QTest::addColumn<QString>("name");
    QTest::newRow("no edits") << QString() << QString();
    QTest::newRow("gold still being typed, a name") << "98765" << "BOB";
}

void TestDocumentLife::editsReachTheFileAndNothingElse()
{
    QFETCH(QString, gold);
    QFETCH(QString, name);
    const StateBuffer demo = StateBuilder::demo();
    const QString path = f->writeState("RoundTrip.ZST", demo);
    f->open(path);

    // The demo with the same edits made by the same field writer, so the saved file has to match
    // it to the last byte.
    StateBuffer expected = demo;
    if (!name.isEmpty()) {
        auto *box = f->control<TrsEdit>("eBoyName");
        box->setText(name);
        box->commit();
        QVERIFY(PutField(expected, name, 0, 1));
    }
    if (!gold.isEmpty()) {
        // Typed and not yet taken: the save takes it.
        auto *box = f->control<TrsEdit>("eGold");
        // The page is shown first: a hidden box cannot take focus, and the check after setFocus
        // would fail.
        f->showPage("tsPartyInfo");
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
        // Everything selected, so the keys replace the text and do not add to it.
        box->selectAll();
        // Typed keys only, no commit: the save has to take the text still in the box.
        QTest::keyClicks(box, gold);
        QVERIFY(PutField(expected, gold.toUInt(), 0, GoldField));
    }
    f->trigger("mFileSave");
    QCOMPARE(TakeShown(), Shown{});
    QCOMPARE(FileDifference(path, BytesOf(expected)), "same");
    QCOMPARE(f->window().document().fileTime(), DocumentFixture::fileTime(path));
}

void TestDocumentLife::saveAsksAboutAnOutsideChange_data()
{
    using Answer = MessageBox::Answer;
    // Seconds added to the file's time; a negative value sets an earlier time.
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("reloaded");
    QTest::newRow("later, Keep, No") << 5 << QList<Answer>{Answer::Keep, Answer::No} << false << false;
    // An earlier time asks the same questions: any time other than the document's counts as a
    // change.
    QTest::newRow("earlier, Keep, No") << -5 << QList<Answer>{Answer::Keep, Answer::No} << false << false;
    QTest::newRow("later, Keep, Yes") << 5 << QList<Answer>{Answer::Keep, Answer::Yes} << true << false;
    // Closing the overwrite box counts as No.
    QTest::newRow("later, Keep, closed") << 5 << QList<Answer>{Answer::Keep, Answer::Closed} << false << false;
    QTest::newRow("later, Reload") << 5 << QList<Answer>{Answer::Reload} << false << true;
}

// With edits, one question says both and offers to reload or keep them; kept, the overwrite
// is asked on its own.
void TestDocumentLife::saveAsksAboutAnOutsideChange()
{
    QFETCH(int, secondsLater);
    QFETCH(QList<MessageBox::Answer>, answers);
    QFETCH(bool, written);
    QFETCH(bool, reloaded);
    const QString path = f->writeState("Played.ZST", StateBuilder::demo());
    f->open(path);
    Enter(f->control<TrsEdit>("eGold"), 55);
    const StateBuffer outside = DemoWithGold(999);
    f->rewriteLater(path, outside, std::chrono::seconds(secondsLater));

    // Queued in the order asked: the question about the edits first, then, when they are kept, the
    // overwrite.
    for (const MessageBox::Answer answer : answers)
        MessageBox::setNextAnswer(answer);
    f->trigger("mFileSave");
    Shown expected{{MessageBox::Kind::Warning, ChangedWithEdits, MessageBox::Buttons::ReloadKeep}};
    if (!reloaded)
        expected.append({MessageBox::Kind::Warning, ChangedOutside, MessageBox::Buttons::YesNoDefaultNo});
    QCOMPARE(TakeShown(), expected);
    // Only Yes writes the edit; otherwise the file keeps the outside 999.
    QCOMPARE(FileDifference(path, BytesOf(written ? DemoWithGold(55) : outside)), "same");
    QCOMPARE(f->text("eGold"), reloaded ? "999" : "55");
    // Still modified only when the edit was kept and not written.
    QCOMPARE(f->window().document().isModified(), !written && !reloaded);
    if (written || reloaded)
        QCOMPARE(f->window().document().fileTime(), DocumentFixture::fileTime(path));
}

void TestDocumentLife::saveRightAfterASaveDoesNotAsk()
{
    const QString path = f->writeState("Twice.ZST", StateBuilder::demo());
    f->open(path);
    Enter(f->control<TrsEdit>("eGold"), 1);
    // This save takes the file's new time, so the second finds no outside change.
    f->trigger("mFileSave");
    Enter(f->control<TrsEdit>("eGold"), 2);
    f->trigger("mFileSave");
    QCOMPARE(TakeShown(), Shown{});
    QCOMPARE(FileDifference(path, BytesOf(DemoWithGold(2))), "same");
}

void TestDocumentLife::saveAsMovesTheDocument()
{
    const QString first = f->writeState("First.ZST", StateBuilder::demo());
    const QString chosen = f->writeState("Chosen.ZST", DemoWithGold(5));
    f->open(first);
    // Two files written one after the other may share a time on a coarse file system.
    DocumentFixture::setFileTime(chosen, f->window().document().fileTime().value() + 7s);
    Enter(f->control<TrsEdit>("eGold"), 111);

    TFileDialog::setNextFileName(chosen);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    f->trigger("mFileSaveAs");
    // Another file has another time, so the question comes up.
    QCOMPARE(TakeShown(), Shown({{MessageBox::Kind::Warning, ChangedOutside, MessageBox::Buttons::YesNoDefaultNo}}));
    QCOMPARE(FileDifference(chosen, BytesOf(DemoWithGold(111))), "same");
    // From now on the document is the chosen file: the caption names it, and Save, Reload and
    // the watch all take it.
    QCOMPARE(ShownTitle(f->window()), "Quernwick - Chosen.ZST");
    QCOMPARE(f->window().document().path(), chosen);
    // The recent list keeps only First.ZST: Save As adds nothing to it.
    QCOMPARE(f->window().MRUList(), QStringList{first});

    Enter(f->control<TrsEdit>("eGold"), 222);
    f->trigger("mFileSave");
    QCOMPARE(TakeShown(), Shown{});
    QCOMPARE(FileDifference(chosen, BytesOf(DemoWithGold(222))), "same");
    // First.ZST keeps the demo.
    QCOMPARE(FileDifference(first, BytesOf(StateBuilder::demo())), "same");

    // The watch now follows Chosen.ZST: it sees the new time, asks, and on Yes shows 333.
    f->rewriteLater(chosen, DemoWithGold(333), 5s);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    f->window().Timer1Timer();
    QCOMPARE(TakeShown().size(), 1);
    QCOMPARE(f->text("eGold"), "333");
    // Reload reads Chosen.ZST as well.
    f->trigger("mFileReload");
    QCOMPARE(f->text("eGold"), "333");
    QCOMPARE(f->window().document().path(), chosen);
    QCOMPARE(ShownTitle(f->window()), "Quernwick - Chosen.ZST");
}

// A name nothing has: the new file holds what Save writes, no question is asked and no copy
// kept, and from then on the window names, saves and watches it.
void TestDocumentLife::saveAsToANewNameWritesANewFile()
{
    // What Save writes of the same state with the same edit.
    const QString twin = f->writeState("Twin.ZST", StateBuilder::demo());
    // Twin.ZST is saved with the same edit first, so its bytes are what the new file has to hold.
    f->open(twin);
    Enter(f->control<TrsEdit>("eGold"), 111);
    f->trigger("mFileSave");
    const QByteArray saved = DocumentFixture::readFile(twin);
    QCOMPARE(FileDifference(twin, BytesOf(DemoWithGold(111))), "same");

    const QString first = f->writeState("First.ZST", StateBuilder::demo());
    f->open(first);
    Enter(f->control<TrsEdit>("eGold"), 111);
    // A name no file has yet.
    const QString chosen = f->path("New Name.zs2");
    TFileDialog::setNextFileName(chosen);
    f->trigger("mFileSaveAs");
    QCOMPARE(TakeShown(), Shown{});
    QCOMPARE(FileDifference(chosen, saved), "same");
    QCOMPARE(FileDifference(first, BytesOf(StateBuilder::demo())), "same");
    // The one .bak is Twin.ZST's from its save: there was nothing at the new name to copy, and
    // First.ZST was not written.
    QCOMPARE(QDir(f->backupsFolder()).entryList({"*.bak"}, QDir::Files).size(), 1);
    QCOMPARE(ShownTitle(f->window()), "Quernwick - New Name.zs2");
    QCOMPARE(f->window().document().path(), chosen);
    // Saved under the new name, the document has no unsaved edit.
    QVERIFY(!f->window().document().isModified());

    Enter(f->control<TrsEdit>("eGold"), 222);
    f->trigger("mFileSave");
    QCOMPARE(TakeShown(), Shown{});
    QCOMPARE(FileDifference(chosen, BytesOf(DemoWithGold(222))), "same");

    // The watch follows the new file, and First.ZST is left as it was.
    f->rewriteLater(chosen, DemoWithGold(333), 5s);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    f->window().Timer1Timer();
    QCOMPARE(TakeShown().size(), 1);
    QCOMPARE(f->text("eGold"), "333");
    QCOMPARE(FileDifference(first, BytesOf(StateBuilder::demo())), "same");
}

void TestDocumentLife::unfinishedSaveAsKeepsTheDocument_data()
{
    QTest::addColumn<bool>("declined");
    QTest::newRow("overwrite declined") << true;
    QTest::newRow("write failed") << false;
}

// A Save As that writes nothing leaves Save, Reload and the caption on the document's file.
void TestDocumentLife::unfinishedSaveAsKeepsTheDocument()
{
    QFETCH(bool, declined);
    const QString first = f->writeState("First.ZST", StateBuilder::demo());
    const QString chosen = f->writeState("Chosen.ZST", DemoWithGold(5));
    f->open(first);
    // Seven seconds on, so Chosen.ZST's time differs and the overwrite is asked.
    DocumentFixture::setFileTime(chosen, f->window().document().fileTime().value() + 7s);
    Enter(f->control<TrsEdit>("eGold"), 111);

    TFileDialog::setNextFileName(chosen);
    // The first answer goes to the overwrite question: No declines it, Yes goes on to the write.
    MessageBox::setNextAnswer(declined ? MessageBox::Answer::No : MessageBox::Answer::Yes);
    std::optional<FileSizeLimit> limit;
    if (!declined) {
        // Writing stops short, as on a full disk: first the backup (saved without one), then
        // the state itself.
        limit.emplace(1000);
        if (!limit->isSet())
            QSKIP("this platform cannot limit the length of a file");
        // Yes to saving without the backup that could not be written, then Ok to the error: three
        // boxes in all.
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
        MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    }
    f->trigger("mFileSaveAs");
    // The limit ends before the save below, which has to write the whole state.
    limit.reset();
    const Shown shown = TakeShown();
    QCOMPARE(shown.size(), declined ? 1 : 3);
    if (!declined)
        QCOMPARE(std::get<MessageBox::Kind>(shown.last()), MessageBox::Kind::Error);
    // Declined or failed, Chosen.ZST keeps its 5 gold.
    QCOMPARE(FileDifference(chosen, BytesOf(DemoWithGold(5))), "same");
    QCOMPARE(f->window().document().path(), first);
    // The edit is still unsaved.
    QCOMPARE(ShownTitle(f->window()), "Quernwick - First.ZST*");

    // Save goes to First.ZST with no question, as its time has not changed.
    f->trigger("mFileSave");
    QCOMPARE(TakeShown(), Shown{});
    QCOMPARE(FileDifference(first, BytesOf(DemoWithGold(111))), "same");
    QCOMPARE(FileDifference(chosen, BytesOf(DemoWithGold(5))), "same");
}

void TestDocumentLife::saveReportsAVanishedFile()
{
    const QString path = f->writeState("Deleted.ZST", StateBuilder::demo());
    f->open(path);
    // Removed after it was opened.
    QVERIFY(QFile::remove(path));

    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    f->trigger("mFileSave");
    QCOMPARE(TakeShown(), Shown({{MessageBox::Kind::Error, "Couldn't Save: The file no longer exists.\n\n" + path,
                                  MessageBox::Buttons::Ok}}));
    // The save does not make the file again.
    QVERIFY(!QFile::exists(path));
}

void TestDocumentLife::saveReportsAFailedWrite()
{
    const QString path = f->writeState("Open.ZST", StateBuilder::demo());
    f->open(path);
    f->trigger("mFileSave");  // the backup is made; what follows is about the write alone
    // Writing stops short of the whole state, as on a full disk.
    const FileSizeLimit limit(1000);
    if (!limit.isSet())
        QSKIP("this platform cannot limit the length of a file");

    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    f->trigger("mFileSave");
    QCOMPARE(TakeShown(), Shown({{MessageBox::Kind::Error,
                                  "Couldn't Save the file.  It might be in use.  Try again later.\n"
                                      + qt_error_string(EFBIG) + "\n\n" + path,
                                  MessageBox::Buttons::Ok}}));
    // The file keeps what the first save wrote, the demo, as no edit was made.
    QCOMPARE(FileDifference(path, BytesOf(StateBuilder::demo())), "same");
    // Nothing but the state is left in the folder.
    QCOMPARE(QDir(f->path(".")).entryList(QDir::Files), QStringList{"Open.ZST"});
}

void TestDocumentLife::otherWindowsKeepTheirTitles_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("title");

    QTest::newRow("settings dialog") << QByteArray("mOptionsSettings") << "Settings";
    QTest::newRow("About box") << QByteArray("mHelpAbout") << "About this program.";
    QTest::newRow("skill dialog") << QByteArray("btnBoyWSkill") << "Weapon Skill - RANDI";
    // With the file removed, Save shows an error box, titled Error.
    QTest::newRow("message box") << QByteArray("mFileSave") << "Error";
}

// The real windows, not the seam's records: what each shows while a file is open.
void TestDocumentLife::otherWindowsKeepTheirTitles()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, title);
    const QString path = f->writeState("Titles.ZST", StateBuilder::demo());
    f->open(path);
    f->showPage("tsBoyInfo");
    // Save then finds the file gone and says so in an error box.
    QVERIFY(QFile::remove(path));

    QString shownTitle;
    // Each dialog the driver is given has its title recorded and is rejected, so the command
    // returns.
    DialogDriver<QDialog> driver([&shownTitle](QDialog &window) {
        shownTitle = window.windowTitle();
        window.reject();
    });
    // Test mode off so a real message box is shown; it goes back on before the checks and cleanup.
    MessageBox::setTestMode(false);
    if (command.startsWith("btn"))
        f->control<QPushButton>(command)->click();
    else
        f->trigger(command.constData());
    MessageBox::setTestMode(true);

    QCOMPARE(driver.failure(), QString());
    QCOMPARE(shownTitle, title);
    // The main window keeps its own caption while the others show theirs.
    QCOMPARE(ShownTitle(f->window()), "Quernwick - Titles.ZST");
    // The platform would append a display name to every title that does not end with it.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

QTEST_MAIN(TestDocumentLife)
#include "tst_document_life.moc"
