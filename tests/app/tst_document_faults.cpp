// Ways a careful user could lose a save through the window, each shut: the watch reaching the
// document while Save's question is open, Save As over a file that holds no save state, and a
// folder dropped on the window.

#include "DocumentFixture.h"

#include "game/FieldAccess.h"
#include "support/Dialogs.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DialogQueue.h"
#include "tools/StateBuilder.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QString ChangedOutside = "The Save-State has changed from outside the program.  If you save now, you might "
                               "lose progress in the game.  Do you want to Overwrite the Save-State?";

}  // namespace

class TestDocumentFaults : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void watchWaitsForSavesQuestion_data();
    void watchWaitsForSavesQuestion();
    void saveAsRefusesWhatIsNoSaveState_data();
    void saveAsRefusesWhatIsNoSaveState();
    void droppedFolderChangesNothing();

private:
    std::unique_ptr<DocumentFixture> f;
};

void TestDocumentFaults::init()
{
    f = std::make_unique<DocumentFixture>();
    QVERIFY(f->isValid());
}

void TestDocumentFaults::cleanup()
{
    f.reset();
    MessageBox::setTestMode(true);
    VerifyDialogQueuesEmpty();
    MessageBox::takeShown();
    TFileDialog::takeExecuted();
}

void TestDocumentFaults::watchWaitsForSavesQuestion_data()
{
    QTest::addColumn<bool>("rewrittenWithParty");
    QTest::newRow("the emulator saved the game") << true;
    QTest::newRow("the file holds no party now") << false;
}

// While Save asks whether to overwrite a file the emulator rewrote, the two-minute tick and a
// return to the program both reach the watch. It must not ask, nor reload: the user's Yes to
// Save then writes the user's edit.
void TestDocumentFaults::watchWaitsForSavesQuestion()
{
    QFETCH(bool, rewrittenWithParty);
    const QString path = f->writeState("Played.ZST", StateBuilder::demo());
    f->open(path);
    Enter(f->control<TrsEdit>("eGold"), 4321);
    StateBuffer outside = DemoWithGold(999);
    if (!rewrittenWithParty)
        QVERIFY(WriteByteAt(outside, PartyFlagAddress(0), 0));
    f->rewriteLater(path, outside, 5s);

    // The real boxes, as the user sees them (keep the edits, then overwrite); the watch runs
    // inside their event loops.
    int watchAsked = 0;
    DialogDriver<QMessageBox> question(
        [this, &watchAsked](QMessageBox &box) {
            // Should the watch ask anyway, its question is answered Yes here, not shown.
            MessageBox::setTestMode(true);
            MessageBox::setNextAnswer(MessageBox::Answer::Yes);
            MessageBox::takeShown();
            f->window().Timer1Timer();
            f->window().AppActivate();
            watchAsked += int(MessageBox::takeShown().size());
            MessageBox::takeQueuedAnswers();
            MessageBox::setTestMode(false);
            if (QAbstractButton *yes = box.button(QMessageBox::Yes))
                yes->click();
            else
                box.escapeButton()->click();
        },
        2);
    MessageBox::setTestMode(false);
    f->trigger("mFileSave");
    MessageBox::setTestMode(true);

    QCOMPARE(question.failure(), QString());
    QCOMPARE(watchAsked, 0);
    QVERIFY(f->window().document().isOpen());
    QCOMPARE(FirstDifference(DocumentFixture::readFile(path), BytesOf(DemoWithGold(4321))), "same");
    QCOMPARE(f->text("eGold"), "4321");
}

void TestDocumentFaults::saveAsRefusesWhatIsNoSaveState_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("taken");

    QTest::newRow("notes.txt") << QByteArray("notes about Mana") << false;
    QTest::newRow("a state's length of x") << QByteArray(CompleteStateSize, 'x') << false;
    QTest::newRow("an empty file") << QByteArray("") << false;
    QTest::newRow("a headerless state with the game") << BytesOf(StateBuilder(12).buffer()) << true;
}

// A ZSNES state is written only over a file that is a save state of the game's emulator: one
// that its content shows to be ZSNES's, or that holds the game where ZSNES keeps it.
void TestDocumentFaults::saveAsRefusesWhatIsNoSaveState()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, taken);
    const QString path = f->writeState("Game.zst", StateBuilder::demo());
    const QString chosen = f->writeFile("notes.txt", target);
    f->open(path);
    Enter(f->control<TrsEdit>("eGold"), 77);

    TFileDialog::setNextFileName(chosen);
    MessageBox::setNextAnswer(taken ? MessageBox::Answer::Yes : MessageBox::Answer::Ok);
    f->trigger("mFileSaveAs");

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    if (taken) {
        QCOMPARE(shown[0].text, ChangedOutside);
        QCOMPARE(FirstDifference(DocumentFixture::readFile(chosen), BytesOf(DemoWithGold(77))), "same");
        QCOMPARE(f->window().document().path(), chosen);
    } else {
        QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
        QCOMPARE(shown[0].text, "Couldn't Save As: notes.txt is not a save state of the same emulator and kind as the "
                                "open one (no header, read as a ZSNES state).  Save As writes only into such a "
                                "state.\nIt holds no save state Quernwick knows.");
        QCOMPARE(DocumentFixture::readFile(chosen), target);
        QCOMPARE(f->window().document().path(), path);
    }
    QCOMPARE(FirstDifference(DocumentFixture::readFile(path), BytesOf(StateBuilder::demo())), "same");
}

// A folder is no save state: it is not taken, and the open document stays.
void TestDocumentFaults::droppedFolderChangesNothing()
{
    const QString path = f->writeState("Open.ZST", StateBuilder::demo());
    f->open(path);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(f->path("."))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f->window(), &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f->window(), &dropped);
    QCoreApplication::processEvents();

    QCOMPARE(MessageBox::takeShown().size(), 0);
    QVERIFY(f->commandsEnabled());
    QCOMPARE(f->window().document().path(), path);
    QCOMPARE(f->text("eBoyName"), "RANDI");
}

QTEST_MAIN(TestDocumentFaults)
#include "tst_document_faults.moc"
