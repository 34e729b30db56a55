// The message-box and file-dialog seam: queued answers, records, test mode, and the
// save dialog's question before overwriting.

#include "support/Dialogs.h"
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
#include <QTimer>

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
    void queuedFileNames();
    void nameFilters_data();
    void nameFilters();
    void saveAsksBeforeOverwriting_data();
    void saveAsksBeforeOverwriting();

private:
    QTemporaryDir settingsFolder_;
};

void TstDialogSeam::initTestCase()
{
    MessageBox::setTestMode(true);
    // Qt's file dialog remembers its state in the user's settings; keep that in here.
    QVERIFY(settingsFolder_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
}

void TstDialogSeam::cleanup()
{
    MessageBox::takeShown();
    TFileDialog::takeExecuted();
    VerifyDialogQueuesEmpty();
}

void TstDialogSeam::queuedAnswersAreUsedInOrder()
{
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
    QCOMPARE(shown[0].title, QString());
    QCOMPARE(shown[1].kind, Kind::Warning);
    QCOMPARE(shown[1].title, QStringLiteral("Save"));
    QVERIFY(MessageBox::takeShown().isEmpty());
}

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

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unexpected.*Disk full")));
    QCOMPARE(MessageBox::show(nullptr, Kind::Error, QStringLiteral("Disk full"), buttons), answer);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Disk full"));
}

enum class Gesture { CloseButton, EscapeKey, YesButton };

void TstDialogSeam::realBoxTellsCloseButtonFromNo_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<Answer>("answer");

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

    bool reached = false;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        reached = true;
        switch (gesture) {
        case Gesture::CloseButton:
            box->close();
            break;
        case Gesture::EscapeKey:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Gesture::YesButton:
            box->button(QMessageBox::Yes)->click();
            break;
        }
    });
    MessageBox::setTestMode(false);
    const Answer shown = MessageBox::show(nullptr, Kind::Confirmation, QStringLiteral("Remove?"), buttons);
    MessageBox::setTestMode(true);

    QVERIFY(reached);
    QCOMPARE(shown, answer);
}

void TstDialogSeam::queuedFileNames()
{
    TFileDialog dialog(TFileDialog::Mode::Open);
    dialog.title = QStringLiteral("Open ZSNES Save-State...");
    dialog.filter = QStringLiteral("ZSNES Save State Files|*.ZS?");
    dialog.initialDir = QStringLiteral("/games");

    TFileDialog::setNextFileName(QStringLiteral("/games/mana.zst"));
    TFileDialog::setNextFileName(QString());
    QVERIFY(dialog.execute(nullptr));
    QCOMPARE(dialog.fileName, QStringLiteral("/games/mana.zst"));
    QVERIFY(!dialog.execute(nullptr));
    QCOMPARE(dialog.fileName, QStringLiteral("/games/mana.zst"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unexpected.*Open ZSNES")));
    QVERIFY(!dialog.execute(nullptr));

    const QList<TFileDialog::Executed> executed = TFileDialog::takeExecuted();
    QCOMPARE(executed.size(), 3);
    QCOMPARE(executed[0].title, dialog.title);
    QCOMPARE(executed[0].filter, dialog.filter);
    QCOMPARE(executed[0].initialDir, dialog.initialDir);
}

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
    MessageBox::setNextAnswer(answer);
    int shows = 0;
    QString shownFolder;
    QStringList shownFilters;
    QTimer driver;
    connect(&driver, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {  // not expected: Qt's own question
            QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
        } else if (auto *files = qobject_cast<QFileDialog *>(modal); files && files->isVisible()) {
            if (++shows == 1) {
                shownFolder = files->directory().absolutePath();
                shownFilters = files->nameFilters();
            }
            QMetaObject::invokeMethod(files, shows == 1 ? "accept" : "reject", Qt::QueuedConnection);
        }
    });
    driver.start(20);
    const bool result = dialog.execute(nullptr);
    driver.stop();
    MessageBox::setTestMode(true);

    QCOMPARE(result, saved);
    QCOMPARE(shows, saved ? 1 : 2);
    QCOMPARE(shownFolder, QDir(folder.path()).absolutePath());
    QCOMPARE(shownFilters, QStringList(QStringLiteral("ZSNES Save-State Files (*.ZS? *.zs?)")));
    QCOMPARE(dialog.fileName, saved ? existing : QStringLiteral("mana.zst"));
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].buttons, Buttons::YesNo);
    QVERIFY(shown[0].text.contains(QStringLiteral("mana.zst")));
}

QTEST_MAIN(TstDialogSeam)
#include "tst_dialogseam.moc"
