// The message-box and file-dialog seam: queued answers, records, test mode, and the
// save dialog's question before overwriting.

#include "support/Dialogs.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DialogQueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using Kind = MessageBox::Kind;
using Buttons = MessageBox::Buttons;
using Answer = MessageBox::Answer;

class TstDialogSeam : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void queuedAnswersAreUsedInOrder();
    void testModeAnswersUnexpectedBoxes_data();
    void testModeAnswersUnexpectedBoxes();
    void realBoxTellsCloseButtonFromNo_data();
    void realBoxTellsCloseButtonFromNo();
    void realBoxAnswersItsKeys_data();
    void realBoxAnswersItsKeys();
    void driverNeverLeavesADialogWaiting_data();
    void driverNeverLeavesADialogWaiting();
    void queuedFileNames();
    void nameFilters_data();
    void nameFilters();
    void saveAsksBeforeOverwriting_data();
    void saveAsksBeforeOverwriting();
    void saveTakesANewName();

private:
    // A member, so the folder lives for the whole run and the QSettings paths set below stay valid
    // until every test is done.
    QTemporaryDir settingsFolder_;
};

void TstDialogSeam::initTestCase()
{
    MessageBox::setTestMode(true);
    // Qt's file dialog remembers its state in the user's settings; keep that in here.
    QVERIFY(settingsFolder_.isValid());
    // Both the native and the INI user paths point into the temporary folder, so the file dialog's
    // saved state lands there whichever format it uses.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
}

void TstDialogSeam::cleanup()
{
    // Drops any box and dialog records a test did not read, so the next test starts with empty
    // records; the queue check then catches unused answers.
    MessageBox::takeShown();
    TFileDialog::takeExecuted();
    VerifyDialogQueuesEmpty();
}

void TstDialogSeam::queuedAnswersAreUsedInOrder()
{
    // Answers are used first in, first out: No answers the first box and Yes the second.
    MessageBox::setNextAnswer(Answer::No);
    MessageBox::setNextAnswer(Answer::Yes);
    QCOMPARE(MessageBox::show(nullptr, Kind::Confirmation, QStringLiteral("Reload?"), Buttons::YesNo), Answer::No);
    QCOMPARE(MessageBox::show(nullptr, Kind::Warning, QStringLiteral("Replace?"), Buttons::YesNo,
                              QStringLiteral("Save")),
             Answer::Yes);

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].kind, Kind::Confirmation);
    QCOMPARE(shown[0].text, QStringLiteral("Reload?"));
    QCOMPARE(shown[0].buttons, Buttons::YesNo);
    // A box shown without a title is recorded with an empty title.
    QCOMPARE(shown[0].title, QString());
    QCOMPARE(shown[1].kind, Kind::Warning);
    QCOMPARE(shown[1].title, QStringLiteral("Save"));
    QVERIFY(MessageBox::takeShown().isEmpty());
}

// With no queued answer, test mode gives the answer that changes nothing: Ok for an OK box and No
// for a Yes/No box.
void TstDialogSeam::testModeAnswersUnexpectedBoxes_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Answer>("answer");

    QTest::newRow("OK box") << Buttons::Ok << Answer::Ok;
    QTest::newRow("Yes/No box") << Buttons::YesNo << Answer::No;
}

void TstDialogSeam::testModeAnswersUnexpectedBoxes()
{
    QFETCH(Buttons, buttons);
    QFETCH(Answer, answer);

    // The warning is for programs without a test to fail, such as the benchmark.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unexpected.*Disk full")));
    QCOMPARE(MessageBox::show(nullptr, Kind::Error, QStringLiteral("Disk full"), buttons), answer);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Disk full"));
    // takeUnexpected returns one line per unanswered dialog, naming its kind and text.
    QCOMPARE(MessageBox::takeUnexpected(), QStringList(QStringLiteral("message box \"Disk full\"")));
    // An answered box is not unexpected.
    MessageBox::setNextAnswer(Answer::Yes);
    MessageBox::show(nullptr, Kind::Confirmation, QStringLiteral("Replace?"), Buttons::YesNo);
    QCOMPARE(MessageBox::takeUnexpected(), QStringList());
}

enum class Gesture { CloseButton, EscapeKey, YesButton };

void TstDialogSeam::realBoxTellsCloseButtonFromNo_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<Answer>("answer");

    // The close button gives Closed, which is not No. Escape on a Yes/No box gives No.
    QTest::newRow("Yes/No, close button") << Buttons::YesNo << Gesture::CloseButton << Answer::Closed;
    QTest::newRow("Yes/No, Escape") << Buttons::YesNo << Gesture::EscapeKey << Answer::No;
    QTest::newRow("Yes/No, Yes") << Buttons::YesNo << Gesture::YesButton << Answer::Yes;
    QTest::newRow("OK, close button") << Buttons::Ok << Gesture::CloseButton << Answer::Closed;
}

// Shows the real box and answers it once its modal loop runs.
void TstDialogSeam::realBoxTellsCloseButtonFromNo()
{
    QFETCH(Buttons, buttons);
    QFETCH(Gesture, gesture);
    QFETCH(Answer, answer);

    // The driver runs this on the real box once it shows and reports through failure() any box
    // that is missing, of another kind or left open.
    DialogDriver<QMessageBox> driver([gesture](QMessageBox &box) {
        switch (gesture) {
        case Gesture::CloseButton:
            box.close();
            break;
        case Gesture::EscapeKey:
            QTest::keyClick(&box, Qt::Key_Escape);
            break;
        case Gesture::YesButton:
            box.button(QMessageBox::Yes)->click();
            break;
        }
    });
    // Test mode is off only around the call, so the real QMessageBox shows; it is switched back on
    // at once so that later tests use the queue.
    MessageBox::setTestMode(false);
    const Answer shown = MessageBox::show(nullptr, Kind::Confirmation, QStringLiteral("Remove?"), buttons);
    MessageBox::setTestMode(true);

    QCOMPARE(driver.failure(), QString());
    QCOMPARE(shown, answer);
}

// Alt with a letter presses the button with that mnemonic. Enter presses the default button: Yes
// for YesNo, No for YesNoDefaultNo, where Alt+Y still gives Yes.
void TstDialogSeam::realBoxAnswersItsKeys_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<Answer>("answer");

    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("Save/Discard/Cancel, Alt+S") << Buttons::SaveDiscardCancel << int(Qt::Key_S) << alt << Answer::Save;
    QTest::newRow("Save/Discard/Cancel, Alt+D")
        << Buttons::SaveDiscardCancel << int(Qt::Key_D) << alt << Answer::Discard;
    QTest::newRow("Save/Discard/Cancel, Alt+C")
        << Buttons::SaveDiscardCancel << int(Qt::Key_C) << alt << Answer::Cancel;
    QTest::newRow("Yes/No, Alt+Y") << Buttons::YesNo << int(Qt::Key_Y) << alt << Answer::Yes;
    QTest::newRow("Yes/No, Enter") << Buttons::YesNo << int(Qt::Key_Return) << none << Answer::Yes;
    QTest::newRow("Yes/No default No, Enter") << Buttons::YesNoDefaultNo << int(Qt::Key_Return) << none << Answer::No;
    QTest::newRow("Yes/No default No, Alt+Y") << Buttons::YesNoDefaultNo << int(Qt::Key_Y) << alt << Answer::Yes;
}

// The real box, answered by the keyboard alone.
void TstDialogSeam::realBoxAnswersItsKeys()
{
    QFETCH(Buttons, buttons);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(Answer, answer);

    DialogDriver<QMessageBox> driver([key, modifiers](QMessageBox &box) {
        // If the box never becomes active, no key is sent and the driver reports the box as left
        // open.
        if (!QTest::qWaitForWindowActive(&box))
            return;
        QTest::keyClick(&box, Qt::Key(key), modifiers);
        // A button's Alt key clicks it a moment later, as the eye can follow; the driver tells a
        // box that stays open.
        static_cast<void>(QTest::qWaitFor([&box] { return !box.isVisible(); }));
    });
    MessageBox::setTestMode(false);
    const Answer shown = MessageBox::show(nullptr, Kind::Warning, QStringLiteral("Save changes to a.zst?"), buttons);
    MessageBox::setTestMode(true);

    QCOMPARE(driver.failure(), QString());
    QCOMPARE(shown, answer);
}

enum class Showing { Expected, OtherKind, LeftOpen, None };

void TstDialogSeam::driverNeverLeavesADialogWaiting_data()
{
    QTest::addColumn<Showing>("showing");
    QTest::addColumn<QString>("failure");

    QTest::newRow("the expected dialog") << Showing::Expected << QString();
    // For a box shown instead, the failure names that box and also reports that the file dialog
    // showed 0 of the 1 expected times.
    QTest::newRow("a box instead") << Showing::OtherKind
                                   << "unexpected QMessageBox \"Confirm\" saying \"Remove?\"; "
                                      "QFileDialog showed 0 time(s), expected 1";
    QTest::newRow("left open by its answer") << Showing::LeftOpen << "the answer left QFileDialog \"Pick\" open";
    QTest::newRow("nothing") << Showing::None << "QFileDialog showed 0 time(s), expected 1";
}

// Each way a test can be wrong about the dialog it opens ends the dialog's loop at once,
// and the fault names what showed.
void TstDialogSeam::driverNeverLeavesADialogWaiting()
{
    QFETCH(Showing, showing);
    QFETCH(QString, failure);

    // In the LeftOpen case the callback does nothing, and the driver must end the dialog itself;
    // exec() below still expects Rejected.
    DialogDriver<QFileDialog> driver([showing](QFileDialog &dialog) {
        if (showing != Showing::LeftOpen)
            dialog.reject();
    });
    MessageBox::setTestMode(false);
    if (showing == Showing::OtherKind) {
        // Closed without a button, which a program takes as neither Yes nor No.
        QCOMPARE(MessageBox::show(nullptr, Kind::Confirmation, QStringLiteral("Remove?"), Buttons::YesNo),
                 Answer::Closed);
    } else if (showing != Showing::None) {
        QFileDialog dialog(nullptr, QStringLiteral("Pick"));
        // A native dialog would not be a Qt widget, so this keeps the dialog one the driver can
        // reach.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
    MessageBox::setTestMode(true);
    // Drops the record of the box from the OtherKind case.
    MessageBox::takeShown();

    QCOMPARE(driver.failure(), failure);
}

void TstDialogSeam::queuedFileNames()
{
    TFileDialog dialog(TFileDialog::Mode::Open);
    dialog.title = QStringLiteral("Open ZSNES Save-State...");
    dialog.filter = QStringLiteral("ZSNES Save State Files|*.ZS?");
    dialog.initialDir = QStringLiteral("/games");

    // The first execute takes the queued name and returns true. The queued empty string makes the
    // second return false with fileName unchanged. With the queue empty, the third returns false
    // and is reported as unexpected.
    TFileDialog::setNextFileName(QStringLiteral("/games/mana.zst"));
    TFileDialog::setNextFileName(QString());
    QVERIFY(dialog.execute(nullptr));
    QCOMPARE(dialog.fileName, QStringLiteral("/games/mana.zst"));
    QVERIFY(!dialog.execute(nullptr));
    QCOMPARE(dialog.fileName, QStringLiteral("/games/mana.zst"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unexpected.*Open ZSNES")));
    QVERIFY(!dialog.execute(nullptr));
    QCOMPARE(MessageBox::takeUnexpected(), QStringList(QStringLiteral("file dialog \"Open ZSNES Save-State...\"")));

    const QList<TFileDialog::Executed> executed = TFileDialog::takeExecuted();
    // Every execute is recorded, the unexpected one included, with the title, filter and starting
    // folder it was given.
    QCOMPARE(executed.size(), 3);
    QCOMPARE(executed[0].title, dialog.title);
    QCOMPARE(executed[0].filter, dialog.filter);
    QCOMPARE(executed[0].initialDir, dialog.initialDir);
}

// A stored filter is label|patterns pairs with patterns split by ';'. Each becomes "label
// (patterns)" joined by ";;". Each pattern with letters gains other-case forms: "*.ZS?" adds
// "*.zs?", mixed "*.Zs1" adds "*.zs1" and "*.ZS1", and "*" stays alone.
void TstDialogSeam::nameFilters_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("qt");

    QTest::newRow("upper-case pattern") << "ZSNES Save State Files|*.ZS?" << "ZSNES Save State Files (*.ZS? *.zs?)";
    QTest::newRow("caseless pattern") << "All files|*" << "All files (*)";
    QTest::newRow("several patterns") << "States|*.zst;*.Zs1" << "States (*.zst *.ZST *.Zs1 *.zs1 *.ZS1)";
    QTest::newRow("several filters") << "A|*.a|B|*.b" << "A (*.a *.A);;B (*.b *.B)";
}

void TstDialogSeam::nameFilters()
{
    QFETCH(QString, stored);
    QFETCH(QString, qt);
    QCOMPARE(TFileDialog::nameFilters(stored), qt);
}

void TstDialogSeam::saveAsksBeforeOverwriting_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("saved");

    QTest::newRow("replace") << Answer::Yes << true;
    QTest::newRow("keep") << Answer::No << false;
}

// Runs the real file dialog: it accepts the preselected existing file the first time it
// shows and cancels when it shows again after the question was answered No.
void TstDialogSeam::saveAsksBeforeOverwriting()
{
    QFETCH(Answer, answer);
    QFETCH(bool, saved);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("mana.zst"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    TFileDialog dialog(TFileDialog::Mode::Save);
    dialog.title = QStringLiteral("Save ZST Save-State File...");
    dialog.filter = QStringLiteral("ZSNES Save-State Files|*.ZS?");
    dialog.initialDir = folder.path();
    dialog.fileName = QStringLiteral("mana.zst");

    MessageBox::setTestMode(false);
    // The question about overwriting is answered from the queue even though test mode is off, so
    // only the file dialog is real.
    MessageBox::setNextAnswer(answer);
    // Accepts the preselected file the first time; when the question was answered No, the
    // dialog shows again and is cancelled.
    int shows = 0;
    QString shownFolder;
    QStringList shownFilters;
    DialogDriver<QFileDialog> driver(
        [&](QFileDialog &files) {
            if (++shows == 1) {
                shownFolder = files.directory().absolutePath();
                shownFilters = files.nameFilters();
                // accept() is protected, and public as a slot.
                QMetaObject::invokeMethod(&files, "accept");
            } else {
                files.reject();
            }
        },
        saved ? 1 : 2);
    const bool result = dialog.execute(nullptr);
    MessageBox::setTestMode(true);

    QCOMPARE(driver.failure(), QString());
    QCOMPARE(result, saved);
    // The dialog opened in initialDir, with the stored filter turned into Qt's form.
    QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
    QCOMPARE(shownFilters, QStringList(QStringLiteral("ZSNES Save-State Files (*.ZS? *.zs?)")));
    // After Yes, fileName is the full path of the existing file; after No it keeps the bare name
    // set before execute.
    QCOMPARE(dialog.fileName, saved ? existing : QStringLiteral("mana.zst"));
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].buttons, Buttons::YesNo);
    // Exactly one Yes/No question was asked, and its text names the file.
    QVERIFY(shown[0].text.contains(QStringLiteral("mana.zst")));
}

// Runs the real file dialog with a name nothing has: it is taken as it is, with no question.
void TstDialogSeam::saveTakesANewName()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TFileDialog dialog(TFileDialog::Mode::Save);
    dialog.title = QStringLiteral("Save ZST Save-State File...");
    dialog.filter = QStringLiteral("ZSNES Save-State Files|*.ZS?");
    dialog.initialDir = folder.path();
    dialog.fileName = QStringLiteral("new.zs3");

    MessageBox::setTestMode(false);
    DialogDriver<QFileDialog> driver([](QFileDialog &files) { QMetaObject::invokeMethod(&files, "accept"); });
    const bool result = dialog.execute(nullptr);
    MessageBox::setTestMode(true);

    QCOMPARE(driver.failure(), QString());
    QVERIFY(result);
    // The chosen name comes back as a full path with the platform's native separators.
    QCOMPARE(dialog.fileName, QDir::toNativeSeparators(folder.filePath(QStringLiteral("new.zs3"))));
    QCOMPARE(MessageBox::takeShown().size(), 0);
    // Choosing a name does not create the file; no question was asked because nothing existed
    // under that name.
    QVERIFY(!QFile::exists(dialog.fileName));
}

QTEST_MAIN(TstDialogSeam)
#include "tst_dialogseam.moc"
