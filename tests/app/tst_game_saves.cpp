// The game's own battery save in the window: a slot chosen in the chooser opens, edits and saves
// like a save state; File > Other Slot changes slot; File > Save Party Into Game Save puts the
// open party into a slot of a save, existing or new. Saves are built with GameSaveBuilder, which
// lays them out from its own table of the game's save routine.

#include "DocumentFixture.h"

#include "dialogs/dlGameSaveSlot.h"
#include "support/Dialogs.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DialogQueue.h"
#include "tools/GameSaveBuilder.h"
#include "tools/StateBuilder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Every expected window title and message below quotes this file name.
const QString SaveName = "Secret of Mana (USA).srm";

// Slot 1 and 2 the demo party with 1111 and 4321 gold, slot 3 empty, slot 4 the Boy alone at
// level 1 with no gold; slot 2 loaded last. The counts as the game would have left them after
// saving slot 1, then 2, then 4.
QByteArray ThreeSavedGames()
{
    // setSlotFrom counts slots from 0, so index 3 is slot 4 and slot 3 is left unset. Its third
    // argument is the slot's own save count and the fourth is the file's count the slot records:
    // 1, 2 and 3 against 3 here. setByte(0x1FFF, 1) names slot 2 as loaded last, where 0 would
    // name slot 1.
    return GameSaveBuilder()
        .setSlotFrom(0, DemoWithGold(1111), 1, 3)
        .setSlotFrom(1, DemoWithGold(4321), 2, 3)
        .setSlotFrom(3, StateBuilder(3).buffer(), 3, 3)
        .setByte(0x1FFF, 1)
        .bytes();
}

// One line per slot, with two spaces after the colon. Slot 4 lists only the Boy, as its party has
// no one else.
const QStringList ThreeSavedGamesLines{
    "Slot 1:  RANDI level 21, PRIMM level 20, POPOI level 19, gold 1111",
    "Slot 2:  RANDI level 21, PRIMM level 20, POPOI level 19, gold 4321",
    "Slot 3:  empty",
    "Slot 4:  RANDI level 1, gold 0",
};

// Uses qFatal because QVERIFY can only return from a void function. Every helper here that returns
// a value stops the run this way.
QListWidget *Slots(const TdlgGameSaveSlot &chooser)
{
    auto *list = chooser.findChild<QListWidget *>("lstSlots");
    if (!list)
        qFatal("the chooser has no lstSlots");
    return list;
}

QStringList Lines(const TdlgGameSaveSlot &chooser)
{
    QStringList lines;
    // Row r of the list is slot r + 1.
    for (int row = 0; row < Slots(chooser)->count(); ++row)
        lines << Slots(chooser)->item(row)->text();
    return lines;
}

// The slots the chooser lets be chosen, counted from 1.
QList<int> Choosable(const TdlgGameSaveSlot &chooser)
{
    QList<int> choosable;
    // Only rows with Qt::ItemIsEnabled count. In Open Slot the empty slots are left out; in Save
    // Party Into Game Save all four count.
    for (int row = 0; row < Slots(chooser)->count(); ++row)
        if (Slots(chooser)->item(row)->flags() & Qt::ItemIsEnabled)
            choosable << row + 1;
    return choosable;
}

// Keys pressed in the chooser as the user presses them, in its list of slots.
void Press(TdlgGameSaveSlot &chooser, const QList<int> &keys)
{
    // Keys go to the list, where the user's focus sits. They are held as int, so each is cast back
    // to Qt::Key.
    for (const int key : keys)
        QTest::keyClick(Slots(chooser), Qt::Key(key));
}

// What the chooser showed when it opened.
struct Seen {
    QString title;
    QStringList lines;
    QList<int> choosable;
    // slot() counts from 0, so Look adds 1. The value stays -1 only if no chooser was seen.
    int chosen = -1;  // counted from 1
};

Seen Look(const TdlgGameSaveSlot &chooser)
{
    // Called inside a driver's callback before any key is pressed, so it records the chooser as it
    // opened.
    return {chooser.windowTitle(), Lines(chooser), Choosable(chooser), chooser.slot() + 1};
}

// The file offsets at which two files of the same length differ.
QList<int> DifferingOffsets(const QByteArray &a, const QByteArray &b)
{
    // Compares only up to the shorter length, so a change in size shows no offset; the caller
    // checks the size itself.
    QList<int> offsets;
    for (int k = 0; k < std::min(a.size(), b.size()); ++k)
        if (a[k] != b[k])
            offsets << k;
    return offsets;
}

// The files in the backup folder, without the index.
QList<QByteArray> Backups(const QString &folder)
{
    // Each copy is read in full, so a test can compare it byte for byte with the file it expected
    // to be backed up.
    QList<QByteArray> copies;
    const QStringList names = QDir(folder).entryList({"*.bak"}, QDir::Files);
    for (const QString &name : names)
        copies << DocumentFixture::readFile(QDir(folder).filePath(name));
    return copies;
}

}  // namespace

// Each test starts from a fresh DocumentFixture built in init.
class TestGameSaves : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void chooserOpensTheSlotChosenByKeyboard_data();
    void chooserOpensTheSlotChosenByKeyboard();
    void everyWayOfOpeningAFileShowsTheChooser_data();
    void everyWayOfOpeningAFileShowsTheChooser();
    void emptySlotCantBeChosen();
    void fileWithoutASavedGameIsRefused_data();
    void fileWithoutASavedGameIsRefused();
    void slotCommandsFollowTheDocument();
    void otherSlotAsksAboutUnsavedEdits_data();
    void otherSlotAsksAboutUnsavedEdits();
    void savedEditChangesBothCopiesAndNothingElse();
    void saveAsksAboutTheGameSaveChangedOutside();
    void watchOffersTheSlotRewrittenOutside();
    void questionAboutAMissingBackupNamesTheGameSave_data();
    void questionAboutAMissingBackupNamesTheGameSave();
    void partyGoesIntoANewFile();
    void partyReplacesASavedGameOnlyWhenAllowed_data();
    void partyReplacesASavedGameOnlyWhenAllowed();
    void partyIsNotPutIntoAnotherKindOfFile();

private:
    // Opens the slot through File > Open and the chooser, with the keys pressed there.
    void openSlot(const QString &path, const QList<int> &keys);
    // Puts the open party into the file through File > Save Party Into Game Save, with the keys
    // pressed in the chooser; what it showed.
    Seen saveParty(const QString &path, const QList<int> &keys);

    std::unique_ptr<DocumentFixture> f;
};

void TestGameSaves::init()
{
    f = std::make_unique<DocumentFixture>();
    QVERIFY(f->isValid());
}

void TestGameSaves::cleanup()
{
    // The fixture and its window go first. The recorded message boxes and file dialogs are then
    // dropped, since each test checks the ones it cares about.
    f.reset();
    MessageBox::takeShown();
    TFileDialog::takeExecuted();
    VerifyDialogQueuesEmpty();
}

void TestGameSaves::openSlot(const QString &path, const QList<int> &keys)
{
    // The driver must exist before f->open, which shows the chooser. keys is captured by
    // reference, which holds because the driver ends with this function.
    DialogDriver<TdlgGameSaveSlot> chooser([&keys](TdlgGameSaveSlot &dialog) { Press(dialog, keys); });
    f->open(path);
    QCOMPARE(chooser.failure(), QString());
}

Seen TestGameSaves::saveParty(const QString &path, const QList<int> &keys)
{
    Seen seen;
    // Records what the chooser showed before pressing, since the keys change the chosen slot.
    DialogDriver<TdlgGameSaveSlot> chooser([&](TdlgGameSaveSlot &dialog) {
        seen = Look(dialog);
        Press(dialog, keys);
    });
    // The command's file dialog is answered with path in advance.
    TFileDialog::setNextFileName(path);
    f->trigger("mFileSaveIntoGameSave");
    // A failure is only logged, since QCOMPARE can't be used in a function returning a value.
    // Callers find a wrong choice through the file and the messages.
    if (!chooser.failure().isEmpty())
        qWarning("%s", qPrintable(chooser.failure()));
    return seen;
}

void TestGameSaves::chooserOpensTheSlotChosenByKeyboard_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("gold");
    QTest::addColumn<QString>("girl");

    // The chooser opens on the slot that byte 0x1FFF names, slot 2 here, so Enter alone takes it.
    QTest::newRow("Enter takes the slot loaded last")
        << QList<int>{Qt::Key_Return} << "Quernwick - " + SaveName + ", slot 2" << "Secret of Mana save, slot 2"
        << "4321" << "PRIMM";
    QTest::newRow("Up, Enter") << QList<int>{Qt::Key_Up, Qt::Key_Enter} << "Quernwick - " + SaveName + ", slot 1"
                               << "Secret of Mana save, slot 1" << "1111" << "PRIMM";
    // From slot 2, Down skips the empty slot 3 and lands on slot 4. Slot 4 holds only the Boy, so
    // the Girl's name is empty.
    QTest::newRow("Down passes over the empty slot")
        << QList<int>{Qt::Key_Down, Qt::Key_Return} << "Quernwick - " + SaveName + ", slot 4"
        << "Secret of Mana save, slot 4" << "0" << "";
    QTest::newRow("Down at the last slot stays there")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "Quernwick - " + SaveName + ", slot 4"
        << "Secret of Mana save, slot 4" << "0" << "";
    // Escape leaves no document: the window title is the bare program name and the format label is
    // empty.
    QTest::newRow("Escape opens nothing") << QList<int>{Qt::Key_Escape} << "Quernwick" << "" << "" << "";
}

void TestGameSaves::chooserOpensTheSlotChosenByKeyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, title);
    QFETCH(QString, format);
    QFETCH(QString, gold);
    QFETCH(QString, girl);
    const QString path = f->writeFile(SaveName, ThreeSavedGames());

    Seen seen;
    DialogDriver<TdlgGameSaveSlot> chooser([&](TdlgGameSaveSlot &dialog) {
        seen = Look(dialog);
        Press(dialog, keys);
    });
    f->open(path);
    QCOMPARE(chooser.failure(), QString());

    // Whatever keys follow, the chooser opens the same way: this title, all four lines, slots 1, 2
    // and 4 choosable, and slot 2 chosen.
    QCOMPARE(seen.title, "Open Slot");
    QCOMPARE(seen.lines, ThreeSavedGamesLines);
    QCOMPARE(seen.choosable, QList<int>({1, 2, 4}));
    QCOMPARE(seen.chosen, 2);
    QCOMPARE(TakeShownTexts(), QStringList());
    QCOMPARE(ShownTitle(f->window()), title);
    QCOMPARE(f->control<QLabel>("labFormat")->text(), format);
    // An empty gold marks the row where nothing opens.
    const bool opened = !gold.isEmpty();
    QCOMPARE(f->window().document().isOpen(), opened);
    if (!opened)
        return;
    QCOMPARE(f->text("eGold"), gold);
    QCOMPARE(f->text("eBoyName"), "RANDI");
    QCOMPARE(f->text("eGirlName"), girl);
    // The opened save joins the recent files, and reading it leaves its bytes as they were.
    QCOMPARE(f->window().MRUList(), QStringList{path});
    QCOMPARE(FileDifference(path, ThreeSavedGames(), std::nullopt), "same");
}

void TestGameSaves::everyWayOfOpeningAFileShowsTheChooser_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("File > Open") << "open";
    QTest::newRow("a recent file") << "recent";
    QTest::newRow("the command line") << "command line";
    QTest::newRow("a drop") << "drop";
}

void TestGameSaves::everyWayOfOpeningAFileShowsTheChooser()
{
    QFETCH(QString, how);
    // Named as no emulator names its battery file: the content tells.
    const QString path = f->writeFile("Game.sav", ThreeSavedGames());
    // A save state is opened first, so each way replaces an open document. The save is added to
    // the recent list so that mFileMRU1 names it.
    f->open(f->writeState("Other.ZST", StateBuilder::demo()));
    f->window().AddRecentFile(path);

    DialogDriver<TdlgGameSaveSlot> chooser(
        [](TdlgGameSaveSlot &dialog) { Press(dialog, {Qt::Key_Up, Qt::Key_Return}); });
    if (how == "open") {
        f->open(path);
    } else if (how == "recent") {
        f->trigger("mFileMRU1");
    } else if (how == "command line") {
        f->window().openFile(path);
    } else {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // A drag enter comes before the drop, as it does in a real drag.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f->window(), &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f->window(), &dropped);
    }
    // QTRY_COMPARE polls until the title matches, so a way that opens the file from the event loop
    // passes too.
    QTRY_COMPARE(f->window().document().title(), "Game.sav, slot 1");
    QCOMPARE(chooser.failure(), QString());
    QCOMPARE(ShownTitle(f->window()), "Quernwick - Game.sav, slot 1");
    QCOMPARE(f->text("eGold"), "1111");
    // Opened by any way, the save becomes the first recent file.
    QCOMPARE(f->window().MRUList().first(), path);
}

void TestGameSaves::emptySlotCantBeChosen()
{
    // Slot 1 loaded last (byte 0x1FFF is 0), but both its copies are damaged: the game finds
    // nothing there.
    const QByteArray save = GameSaveBuilder()
                                .setSlotFrom(0, DemoWithGold(1111), 1, 2)
                                .damage(0, GameSaveBuilder::Primary)
                                .damage(0, GameSaveBuilder::Backup)
                                .setSlotFrom(2, DemoWithGold(3333), 2, 2)
                                .bytes();
    const QString path = f->writeFile(SaveName, save);

    Seen seen;
    bool stayedOpen = false;
    // Starts true, so the check below fails unless the callback ran and read the button.
    bool okEnabled = true;
    DialogDriver<TdlgGameSaveSlot> chooser([&](TdlgGameSaveSlot &dialog) {
        seen = Look(dialog);
        // Up from slot 3 passes over slots 2 and 1: nothing above can be edited.
        Press(dialog, {Qt::Key_Up});
        // Slot 3 is the only choosable slot, so Up leaves the choice where it was.
        const int afterUp = dialog.slot() + 1;
        // Made current by other means than the keys, an empty slot still does not open.
        Slots(dialog)->setCurrentRow(0);
        okEnabled = dialog.findChild<QPushButton *>("btnOK")->isEnabled();
        Press(dialog, {Qt::Key_Return});
        stayedOpen = dialog.isVisible() && afterUp == 3;
        // Escape closes the chooser, so f->open returns with nothing opened.
        Press(dialog, {Qt::Key_Escape});
    });
    f->open(path);
    QCOMPARE(chooser.failure(), QString());

    QCOMPARE(seen.lines, QStringList({"Slot 1:  empty", "Slot 2:  empty",
                                      "Slot 3:  RANDI level 21, PRIMM level 20, POPOI level 19, gold 3333",
                                      "Slot 4:  empty"}));
    QCOMPARE(seen.choosable, QList<int>{3});
    QCOMPARE(seen.chosen, 3);
    QVERIFY(stayedOpen);
    QVERIFY(!okEnabled);
    QVERIFY(!f->window().document().isOpen());
    QCOMPARE(TakeShownTexts(), QStringList());
}

void TestGameSaves::fileWithoutASavedGameIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // 8192 bytes, the size of the game's battery save, with nothing in any slot.
    QTest::newRow("a battery never written (0xFF)") << QByteArray(8192, char(0xFF));
    QTest::newRow("a battery never written (0x00)") << QByteArray(8192, '\0');
    QTest::newRow("both copies of its only slot damaged")
        << GameSaveBuilder()
               .setSlotFrom(1, StateBuilder::demo(), 1, 1)
               .damage(1, GameSaveBuilder::Primary)
               .damage(1, GameSaveBuilder::Backup)
               .bytes();
    QTest::newRow("another game's 8 KiB") << BytesOf(StateBuilder::randomBytes(11, 8192));
}

void TestGameSaves::fileWithoutASavedGameIsRefused()
{
    QFETCH(QByteArray, bytes);
    const QString path = f->writeFile(SaveName, bytes);

    // The single message box gets Ok. The driver's count of 0 turns any chooser that is shown into
    // a failure.
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    // No chooser: a DialogDriver expecting none would close one and say so.
    DialogDriver<TdlgGameSaveSlot> chooser([](TdlgGameSaveSlot &) {}, 0);
    f->open(path);
    QCOMPARE(chooser.failure(), QString());

    // The message ends with the file's path after a blank line.
    QCOMPARE(TakeShownTexts(), QStringList{"This file holds no saved game of Secret of Mana: none of its four slots passes "
                                      "the game's own check.\n\n"
                                      + path});
    QCOMPARE(f->statusText(), "No saved game to edit there!  Try a different one.");
    QVERIFY(!f->window().document().isOpen());
    // A refused file is never written.
    QCOMPARE(FileDifference(path, bytes, std::nullopt), "same");
}

void TestGameSaves::slotCommandsFollowTheDocument()
{
    // The order is Other Slot, Save Party Into Game Save, Save As, Save.
    const auto enabled = [this] {
        return QList<bool>{f->action("mFileOtherSlot")->isEnabled(), f->action("mFileSaveIntoGameSave")->isEnabled(),
                           f->action("mFileSaveAs")->isEnabled(), f->action("mFileSave")->isEnabled()};
    };
    // With nothing open all four are off. An open save state turns on all but Other Slot.
    QCOMPARE(enabled(), QList<bool>({false, false, false, false}));
    f->open(f->writeState("Game.ZST", StateBuilder::demo()));
    QCOMPARE(enabled(), QList<bool>({false, true, true, true}));
    // Opening a slot swaps the two slot commands: Other Slot turns on and Save Party Into Game
    // Save turns off.
    openSlot(f->writeFile(SaveName, ThreeSavedGames()), {Qt::Key_Return});
    // Save As writes the whole file with the edited slot.
    QCOMPARE(enabled(), QList<bool>({true, false, true, true}));
    // Reopening the save state puts the two slot commands back as they were.
    f->open(f->path("Game.ZST"));
    QCOMPARE(enabled(), QList<bool>({false, true, true, true}));
    // A save state's description as ever, its parts set apart with a dot.
    QCOMPARE(f->control<QLabel>("labFormat")->text(), "no header · read as a ZSNES state");
}

void TestGameSaves::otherSlotAsksAboutUnsavedEdits_data()
{
    QTest::addColumn<MessageBox::Answer>("answer");
    QTest::addColumn<int>("choosers");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("gold");
    QTest::addColumn<int>("slot2Gold");  // in the file afterwards

    // Cancel shows no chooser, keeps the edit and the * in the title, and writes nothing.
    QTest::newRow("Cancel keeps everything") << MessageBox::Answer::Cancel << 0
                                             << "Quernwick - " + SaveName + ", slot 2*" << "777" << 4321;
    // Discard opens the chooser, and Up then Return give slot 1, while slot 2 stays 4321 in the
    // file.
    QTest::newRow("Discard changes slot") << MessageBox::Answer::Discard << 1 << "Quernwick - " + SaveName + ", slot 1"
                                          << "1111" << 4321;
    // Save writes 777 into slot 2 first, then changes to slot 1.
    QTest::newRow("Save writes, then changes slot")
        << MessageBox::Answer::Save << 1 << "Quernwick - " + SaveName + ", slot 1" << "1111" << 777;
}

void TestGameSaves::otherSlotAsksAboutUnsavedEdits()
{
    QFETCH(MessageBox::Answer, answer);
    QFETCH(int, choosers);
    QFETCH(QString, title);
    QFETCH(QString, gold);
    QFETCH(int, slot2Gold);
    const QString path = f->writeFile(SaveName, ThreeSavedGames());
    openSlot(path, {Qt::Key_Return});
    // The unsaved edit is what makes Other Slot ask its question.
    Enter(f->control<TrsEdit>("eGold"), 777);

    int chosenFirst = 0;
    DialogDriver<TdlgGameSaveSlot> chooser(
        [&](TdlgGameSaveSlot &dialog) {
            // The chooser opens on the open slot, slot 2, and Up moves it to slot 1.
            chosenFirst = dialog.slot() + 1;
            Press(dialog, {Qt::Key_Up, Qt::Key_Return});
        },
        choosers);
    MessageBox::setNextAnswer(answer);
    f->trigger("mFileOtherSlot");
    QCOMPARE(chooser.failure(), QString());

    QCOMPARE(TakeShownTexts(), QStringList{"Save changes to " + SaveName + ", slot 2?"});
    if (choosers)
        QCOMPARE(chosenFirst, 2);
    QCOMPARE(ShownTitle(f->window()), title);
    QCOMPARE(f->text("eGold"), gold);
    // The expected file keeps slot 2's counts of 2 and 3, so saving an edited slot doesn't count
    // as a new save by the game.
    const QByteArray expected = GameSaveBuilder(ThreeSavedGames())
                                    .setSlotFrom(1, DemoWithGold(std::uint32_t(slot2Gold)), 2, 3)
                                    .bytes();
    QCOMPARE(FileDifference(path, expected, std::nullopt), "same");
}

// Gold is at work RAM CC6A-CC6C, slot offset 0x6D: slot 2's copies hold it at 0x46D and 0x146D,
// their checksums at 0x401 and 0x1401.
void TestGameSaves::savedEditChangesBothCopiesAndNothingElse()
{
    const QByteArray before = ThreeSavedGames();
    const QString path = f->writeFile(SaveName, before);
    openSlot(path, {Qt::Key_Return});

    // Slot 2 is the slot that Return opened.
    Enter(f->control<TrsEdit>("eGold"), 777);
    f->trigger("mFileSave");
    QCOMPARE(TakeShownTexts(), QStringList());
    QCOMPARE(ShownTitle(f->window()), "Quernwick - " + SaveName + ", slot 2");

    const QByteArray after = DocumentFixture::readFile(path);
    QCOMPARE(after.size(), 8192);
    // 4321 (E1 10 00) became 777 (09 03 00); the checksum fell by 229.
    QCOMPARE(DifferingOffsets(before, after), QList<int>({0x401, 0x402, 0x46D, 0x46E, 0x1401, 0x1402, 0x146D, 0x146E}));
    // Both copies, 0x1000 apart, get the same gold and the same checksum bytes BD 36.
    for (const int copy : {0x400, 0x1400}) {
        QCOMPARE(after.mid(copy + 0x6D, 3), QByteArray::fromHex("090300"));
        QCOMPARE(after.mid(copy + 1, 2), QByteArray::fromHex("BD36"));
    }
    // As the game would have saved the edited party, counts kept.
    QCOMPARE(FileDifference(path, GameSaveBuilder(before).setSlotFrom(1, DemoWithGold(777), 2, 3).bytes(), std::nullopt),
             "same");
    // Exactly one backup exists, holding the file as it was before the save.
    QCOMPARE(Backups(f->backupsFolder()), QList<QByteArray>{before});

    // Undone and saved again: the file as it was.
    f->trigger("mEditUndo");
    QCOMPARE(f->text("eGold"), "4321");
    f->trigger("mFileSave");
    // Saving the undone edit gives back the original bytes, counts included.
    QCOMPARE(FileDifference(path, before, std::nullopt), "same");
}

void TestGameSaves::saveAsksAboutTheGameSaveChangedOutside()
{
    const QString path = f->writeFile(SaveName, ThreeSavedGames());
    openSlot(path, {Qt::Key_Return});
    Enter(f->control<TrsEdit>("eGold"), 777);
    // The emulator writes its battery file as the game saves slot 1 again.
    const QByteArray rewritten = GameSaveBuilder(ThreeSavedGames()).setSlotFrom(0, DemoWithGold(2222), 4, 4).bytes();
    f->writeFile(SaveName, rewritten);
    // The file time is set 5 s past the time the document remembers, so the save sees the file as
    // changed from outside.
    DocumentFixture::setFileTime(path, f->window().document().fileTime().value() + 5s);

    // Answers are taken in order: Keep for the reload-or-keep question, then No for the overwrite
    // question.
    MessageBox::setNextAnswer(MessageBox::Answer::Keep);
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    f->trigger("mFileSave");
    QCOMPARE(TakeShownTexts(), (QStringList{"The game's save file has changed from outside the program since it was loaded, "
                                       "and you have changes that are not saved.  Reload the new data and lose your "
                                       "changes, or keep your changes?",
                                       "The game's save file has changed from outside the program.  If you save now, "
                                       "you might lose progress in the game.  Do you want to Overwrite the game's "
                                       "save?"}));
    // Nothing was written: the emulator's bytes stay and the title keeps its *.
    QCOMPARE(FileDifference(path, rewritten, std::nullopt), "same");
    QCOMPARE(ShownTitle(f->window()), "Quernwick - " + SaveName + ", slot 2*");
}

void TestGameSaves::watchOffersTheSlotRewrittenOutside()
{
    const QString path = f->writeFile(SaveName, ThreeSavedGames());
    openSlot(path, {Qt::Key_Return});
    // The player saved slot 2 again in the emulator, which wrote its battery file.
    const QByteArray rewritten = GameSaveBuilder(ThreeSavedGames())
                                     .setSlotFrom(0, DemoWithGold(1111), 1, 4)
                                     .setSlotFrom(1, DemoWithGold(2222), 4, 4)
                                     .setSlotFrom(3, StateBuilder(3).buffer(), 3, 4)
                                     .bytes();
    f->writeFile(SaveName, rewritten);
    // As above, a later file time makes the watch see the rewrite.
    DocumentFixture::setFileTime(path, f->window().document().fileTime().value() + 5s);

    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    // A single tick of the watch, called directly.
    f->window().Timer1Timer();
    QCOMPARE(TakeShownTexts(), QStringList{"This save file of the game has changed since it was last loaded.  It is possible "
                                      "that the data on these screens may no longer be current.  Do you wish to load "
                                      "the new data?"});
    // Yes reloads slot 2 from the new bytes, showing 2222, and the title has no * because nothing
    // is edited.
    QCOMPARE(f->text("eGold"), "2222");
    QCOMPARE(ShownTitle(f->window()), "Quernwick - " + SaveName + ", slot 2");
}

void TestGameSaves::questionAboutAMissingBackupNamesTheGameSave_data()
{
    QTest::addColumn<bool>("slotOpen");
    QTest::newRow("Save of a slot") << true;
    QTest::newRow("Save Party Into Game Save") << false;
}

void TestGameSaves::questionAboutAMissingBackupNamesTheGameSave()
{
    QFETCH(bool, slotOpen);
    const QString path = f->writeFile(SaveName, ThreeSavedGames());
    // A file where the folder should be: no copy can be made.
    const QString blocked = f->path("not a folder");
    // A plain file at this path makes the folder blocked/backups impossible to create.
    QVERIFY(QFile(blocked).open(QIODevice::WriteOnly));
    f->window().setBackupFolder(blocked + "/backups");

    // No answers the one question about the missing backup, and the game save is then left alone.
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    if (slotOpen) {
        openSlot(path, {Qt::Key_Return});
        Enter(f->control<TrsEdit>("eGold"), 777);
        f->trigger("mFileSave");
    } else {
        f->open(f->writeState("Game.ZST", StateBuilder::demo()));
        saveParty(path, {Qt::Key_Return});  // slot 3, empty
    }
    const QStringList texts = TakeShownTexts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith("Quernwick couldn't keep a copy of the game's save before overwriting it:\n"),
             qPrintable(texts.first()));
    // Either way, the game save keeps its bytes.
    QCOMPARE(FileDifference(path, ThreeSavedGames(), std::nullopt), "same");
}

void TestGameSaves::partyGoesIntoANewFile()
{
    f->open(f->writeState("Game.ZST", DemoWithGold(999)));
    // No file exists at this path yet.
    const QString path = f->path(SaveName);

    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    // From slot 1, Down twice and Return choose slot 3.
    const Seen seen = saveParty(path, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    QCOMPARE(seen.title, "Save Party Into Game Save");
    // A new file shows four empty slots, all four choosable, with slot 1 chosen first.
    QCOMPARE(seen.lines, QStringList({"Slot 1:  empty", "Slot 2:  empty", "Slot 3:  empty", "Slot 4:  empty"}));
    QCOMPARE(seen.choosable, QList<int>({1, 2, 3, 4}));
    QCOMPARE(seen.chosen, 1);
    const QList<TFileDialog::Executed> dialogs = TFileDialog::takeExecuted();
    // The first file dialog is the one f->open went through for Game.ZST; the second belongs to
    // the command.
    QCOMPARE(dialogs.size(), 2);
    QCOMPARE(dialogs[1].title, "Save Party Into Game Save");
    QCOMPARE(dialogs[1].filter, "Secret of Mana saves|*.srm|All Files|*");
    QCOMPARE(TakeShownTexts(), QStringList{"The party is saved in slot 3.\n\n" + path});

    // The file's first save: counts 1, every other byte 0.
    QCOMPARE(FileDifference(path, GameSaveBuilder().setSlotFrom(2, DemoWithGold(999), 1, 1).bytes(), std::nullopt),
             "same");
    // No backup, since there was no file to copy.
    QCOMPARE(Backups(f->backupsFolder()), QList<QByteArray>());
    // The document stays what it was.
    QCOMPARE(ShownTitle(f->window()), "Quernwick - Game.ZST");
}

void TestGameSaves::partyReplacesASavedGameOnlyWhenAllowed_data()
{
    QTest::addColumn<MessageBox::Answer>("answer");
    QTest::newRow("No writes nothing") << MessageBox::Answer::No;
    QTest::newRow("Yes replaces it") << MessageBox::Answer::Yes;
}

void TestGameSaves::partyReplacesASavedGameOnlyWhenAllowed()
{
    QFETCH(MessageBox::Answer, answer);
    f->open(f->writeState("Game.ZST", DemoWithGold(999)));
    const QString path = f->writeFile(SaveName, ThreeSavedGames());

    // The first answer goes to the replace question. Yes also needs an Ok for the confirmation
    // that follows.
    MessageBox::setNextAnswer(answer);
    if (answer == MessageBox::Answer::Yes)
        MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    // The chooser opens on the empty slot 3, and Up takes slot 2, which holds a game.
    const Seen seen = saveParty(path, {Qt::Key_Up, Qt::Key_Return});
    QCOMPARE(seen.lines, ThreeSavedGamesLines);
    QCOMPARE(seen.choosable, QList<int>({1, 2, 3, 4}));
    // The empty slot comes chosen.
    QCOMPARE(seen.chosen, 3);

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown[0].text, "Slot 2 of " + SaveName
                                + " holds a saved game: RANDI level 21, PRIMM level 20, POPOI level 19, gold 4321."
                                  "\n\nReplace it with this party?");
    // No is the default button, so Enter alone doesn't replace a saved game.
    QCOMPARE(shown[0].buttons, MessageBox::Buttons::YesNoDefaultNo);
    if (answer == MessageBox::Answer::No) {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(FileDifference(path, ThreeSavedGames(), std::nullopt), "same");
        QCOMPARE(Backups(f->backupsFolder()), QList<QByteArray>());
        return;
    }
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text, "The party is saved in slot 2.\n\n" + path);
    // The file's fourth save: slot 2 saved at count 4, which every other slot takes as the file's.
    const QByteArray expected = GameSaveBuilder(ThreeSavedGames())
                                    .setSlotFrom(0, DemoWithGold(1111), 1, 4)
                                    .setSlotFrom(1, DemoWithGold(999), 4, 4)
                                    .setSlotFrom(3, StateBuilder(3).buffer(), 3, 4)
                                    .bytes();
    QCOMPARE(FileDifference(path, expected, std::nullopt), "same");
    // One backup, holding the file before the party went in.
    QCOMPARE(Backups(f->backupsFolder()), QList<QByteArray>{ThreeSavedGames()});
}

void TestGameSaves::partyIsNotPutIntoAnotherKindOfFile()
{
    const QString state = f->writeState("Game.ZST", DemoWithGold(999));
    f->open(state);
    const QByteArray before = DocumentFixture::readFile(state);

    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    // Count 0: the state file is refused before any chooser is shown.
    DialogDriver<TdlgGameSaveSlot> chooser([](TdlgGameSaveSlot &) {}, 0);
    // The file dialog picks the open state file itself.
    TFileDialog::setNextFileName(state);
    f->trigger("mFileSaveIntoGameSave");
    QCOMPARE(chooser.failure(), QString());

    // The message gives this file's length against the 8192 bytes of a battery save, then the
    // path.
    QCOMPARE(TakeShownTexts(), QStringList{QString("Couldn't save the party into this file.  This file holds no saved game "
                                              "of Secret of Mana: the game's battery save is 8192 bytes, this file %1."
                                              "\n\n%2")
                                          .arg(before.size())
                                          .arg(state)});
    // The state file keeps its bytes.
    QCOMPARE(FileDifference(state, before), "same");
}

QTEST_MAIN(TestGameSaves)
#include "tst_game_saves.moc"
