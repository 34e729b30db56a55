// The watch for the open file being rewritten from outside: when it asks, when it keeps
// quiet, and what its answers do.

#include "DocumentFixture.h"

#include "support/Dialogs.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DialogQueue.h"
#include "tools/StateBuilder.h"
#include "WindowControl.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QString ChangedText = "This Save-State file has changed since it was last loaded.  It is possible that the "
                            "data on these screens may no longer be current.  Do you wish to load the new data?";

// How many times the watch asked, checking that it asked nothing else.
int TakeQuestions()
{
    int questions = 0;
    for (const MessageBox::Shown &box : MessageBox::takeShown()) {
        if (box.kind != MessageBox::Kind::Information || box.text != ChangedText
            || box.buttons != MessageBox::Buttons::YesNo)
            return -1;
        ++questions;
    }
    return questions;
}

enum class Change { OtherLength, SameTime, Earlier, Deleted, ModalDialogOpen };

// What the user does with the window after the emulator has written the file: each of these
// meets the file written from outside while the edits are unsaved.
enum class Step { Watch, Save, Reload, Exit };
using Steps = QList<Step>;

}  // namespace

class TestFileWatch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void completeRewriteIsOffered_data();
    void completeRewriteIsOffered();
    void watchKeepsQuiet_data();
    void watchKeepsQuiet();
    void incompleteRewriteStillWarnsOnSave();
    void activationChecksAtOnceAndTimerRunsOnlyWhileActive();
    void noMeansNoThroughTheReturns();
    void timerTickChecks();
    void enterOrEscapeOnEveryBoxKeepsTheNewerFile_data();
    void enterOrEscapeOnEveryBoxKeepsTheNewerFile();

private:
    QTimer *timer() const { return f->window().findChild<QTimer *>("Timer1"); }

    std::unique_ptr<DocumentFixture> f;
    QString path;
};

void TestFileWatch::init()
{
    f = std::make_unique<DocumentFixture>();
    QVERIFY(f->isValid());
    path = f->writeState("Watched.ZST", StateBuilder::demo());
    f->open(path);
    QVERIFY(f->window().document().isOpen());
}

void TestFileWatch::cleanup()
{
    f.reset();
    MessageBox::takeShown();
    VerifyDialogQueuesEmpty();
}

void TestFileWatch::completeRewriteIsOffered_data()
{
    QTest::addColumn<MessageBox::Answer>("answer");
    QTest::newRow("Yes reloads") << MessageBox::Answer::Yes;
    QTest::newRow("No: asked again only once the file is written again") << MessageBox::Answer::No;
}

void TestFileWatch::completeRewriteIsOffered()
{
    QFETCH(MessageBox::Answer, answer);
    f->showPage("tsWeaponInfo");
    f->rewriteLater(path, DemoWithGold(31), 1s);

    MessageBox::setNextAnswer(answer);
    f->window().Timer1Timer();
    QCOMPARE(TakeQuestions(), 1);
    if (answer == MessageBox::Answer::Yes) {
        QCOMPARE(f->text("eGold"), "31");
        QCOMPARE(f->currentPage(), "tsWeaponInfo");
        QCOMPARE(f->window().document().fileTime(), DocumentFixture::fileTime(path));
        f->window().Timer1Timer();
        QCOMPARE(TakeQuestions(), 0);
    } else {
        QCOMPARE(f->text("eGold"), "123456");
        f->window().Timer1Timer();
        QCOMPARE(TakeQuestions(), 0);
        f->rewriteLater(path, DemoWithGold(32), 2s);
        MessageBox::setNextAnswer(MessageBox::Answer::No);
        f->window().Timer1Timer();
        QCOMPARE(TakeQuestions(), 1);
        QCOMPARE(f->text("eGold"), "123456");
    }
}

void TestFileWatch::watchKeepsQuiet_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("another length") << Change::OtherLength;
    QTest::newRow("the remembered time") << Change::SameTime;
    QTest::newRow("an earlier time") << Change::Earlier;
    QTest::newRow("file deleted") << Change::Deleted;
    QTest::newRow("a modal dialog open") << Change::ModalDialogOpen;
}

void TestFileWatch::watchKeepsQuiet()
{
    QFETCH(Change, change);
    const StateBuffer rewritten = DemoWithGold(31);
    std::unique_ptr<QDialog> modal;
    switch (change) {
    case Change::OtherLength:
        f->rewriteLater(path, rewritten, 1s, CompleteStateSize - 1);
        break;
    case Change::SameTime:
        f->rewriteLater(path, rewritten, 0s);
        break;
    case Change::Earlier:
        f->rewriteLater(path, rewritten, -1s);
        break;
    case Change::Deleted:
        QVERIFY(QFile::remove(path));
        break;
    case Change::ModalDialogOpen:
        f->rewriteLater(path, rewritten, 1s);
        // Any modal dialog at all: what it is does not matter.
        modal = std::make_unique<QDialog>(&f->window());
        modal->setModal(true);
        modal->show();
        break;
    }

    f->window().Timer1Timer();
    QCOMPARE(TakeQuestions(), 0);
    QCOMPARE(f->text("eGold"), "123456");
}

void TestFileWatch::incompleteRewriteStillWarnsOnSave()
{
    f->rewriteLater(path, DemoWithGold(31), 1s, CompleteStateSize - 1);
    f->window().Timer1Timer();
    QCOMPARE(TakeQuestions(), 0);

    MessageBox::setNextAnswer(MessageBox::Answer::No);
    f->trigger("mFileSave");
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, MessageBox::Kind::Warning);
    QVERIFY(shown[0].text.startsWith("The Save-State has changed from outside the program."));
}

void TestFileWatch::activationChecksAtOnceAndTimerRunsOnlyWhileActive()
{
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(!timer()->isActive());
    f->rewriteLater(path, DemoWithGold(31), 1s);
    QCOMPARE(TakeQuestions(), 0);

    MessageBox::setNextAnswer(MessageBox::Answer::No);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(TakeQuestions(), 1);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(TakeQuestions(), 0);
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->interval(), 120000);

    emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    QVERIFY(!timer()->isActive());
}

// As a window manager does it: the question's box takes the focus from the program and gives it
// back when it closes, and each return to the program looks at the file again. No is asked
// once, however the program flips.
void TestFileWatch::noMeansNoThroughTheReturns()
{
    f->rewriteLater(path, DemoWithGold(31), 1s);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    const auto flip = [] {
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    };
    DialogDriver<QMessageBox> driver([&flip](QMessageBox &box) {
        flip();
        box.button(QMessageBox::No)->click();
    });
    MessageBox::setTestMode(false);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // Closing the box hands the focus back.
    flip();
    flip();
    MessageBox::setTestMode(true);
    QCOMPARE(driver.failure(), QString());
    QCOMPARE(TakeQuestions(), 1);
    QCOMPARE(f->text("eGold"), "123456");

    // Written again: asked again.
    f->rewriteLater(path, DemoWithGold(32), 2s);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    flip();
    QCOMPARE(TakeQuestions(), 1);
    QCOMPARE(f->text("eGold"), "32");
}

void TestFileWatch::timerTickChecks()
{
    f->rewriteLater(path, DemoWithGold(31), 1s);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    // Two minutes are too long to wait for; a tick is a tick.
    timer()->start(1);
    QTRY_COMPARE(f->text("eGold"), "31");
    timer()->stop();
    QCOMPARE(TakeQuestions(), 1);
}

void TestFileWatch::enterOrEscapeOnEveryBoxKeepsTheNewerFile_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("boxes");

    const std::pair<const char *, Steps> orders[] = {
        {"watch, Save, Reload, Exit", {Step::Watch, Step::Save, Step::Reload, Step::Exit}},
        {"Save, watch, Exit, Reload", {Step::Save, Step::Watch, Step::Exit, Step::Reload}},
        {"Reload, Exit, Save, watch", {Step::Reload, Step::Exit, Step::Save, Step::Watch}},
    };
    // Enter: the watch asks once (keep), Save twice (keep, don't overwrite), Reload and Exit
    // three times (save the changes, keep, don't overwrite). Escape: Reload and Exit stop at the
    // first (cancel).
    for (const auto &[order, steps] : orders) {
        QTest::addRow("Enter: %s", order) << Qt::Key_Return << steps << 9;
        QTest::addRow("Escape: %s", order) << Qt::Key_Escape << steps << 5;
    }
}

// After the emulator rewrote the file, with edits unsaved: whatever the user does, pressing the
// same key on every box the window shows never writes over what the emulator wrote.
void TestFileWatch::enterOrEscapeOnEveryBoxKeepsTheNewerFile()
{
    QFETCH(Qt::Key, key);
    QFETCH(Steps, steps);
    QFETCH(int, boxes);
    f->window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f->window()));
    Enter(f->control<TrsEdit>("eGold"), 4321);
    const StateBuffer outside = DemoWithGold(999);
    f->rewriteLater(path, outside, 5s);

    // The real boxes, each answered by the key as the user presses it: on the button that has
    // the focus.
    DialogDriver<QMessageBox> driver(
        [key](QMessageBox &box) {
            QWidget *focused = box.focusWidget();
            QTest::keyClick(focused ? focused : &box, key);
        },
        boxes);
    MessageBox::setTestMode(false);
    for (const Step step : steps) {
        switch (step) {
        case Step::Watch:
            emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
            emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
            break;
        case Step::Save:
            f->trigger("mFileSave");
            break;
        case Step::Reload:
            f->trigger("mFileReload");
            break;
        case Step::Exit:
            f->trigger("mFileExit");
            break;
        }
    }
    MessageBox::setTestMode(true);
    QCOMPARE(driver.failure(), QString());
    MessageBox::takeShown();

    QCOMPARE(FileDifference(path, BytesOf(outside)), "same");
    QVERIFY(f->window().isVisible());
    QCOMPARE(f->text("eGold"), "4321");
    QVERIFY(f->window().document().isModified());
}

QTEST_MAIN(TestFileWatch)
#include "tst_file_watch.moc"
