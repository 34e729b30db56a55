// The settings dialog on its own: layout, what OK, Enter and Cancel apply and store, the
// removal question and Escape. The store lives in a temporary configuration folder.
// With QUERNWICK_SCREENSHOTS=DIR the layout test also saves DIR/dialog-settings.png.

#include "dialogs/dlSeting.h"
#include "support/Dialogs.h"
#include "tests/support/StoreFixture.h"
#include "tests/support/DialogQueue.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Tests the settings dialog alone: init() starts a fresh store and builds a new TdlgSettings over
// the defaultPath and saveSettingsOnExit members, and each test reads those two members back after
// the dialog closes to see what it applied. Tests seed the store with writeStore() and check the
// result with storeJson() or storeBytes(). MessageBox runs in test mode: setNextAnswer() scripts
// the reply and takeShown() drains the record of shown boxes. cleanup() fails a test that leaves a
// box unread or a dialog queued. EditorsPath and the two paths built from it name the store keys
// the dialog writes and removes.
const QStringList EditorsPath{"Software", "Tallowmere", "Editors"};
const QStringList CommonPath = EditorsPath + QStringList("Common");
const QStringList ProgramPath = EditorsPath + QStringList("Quernwick");
// Compared verbatim with the text of the confirmation box that the removal test expects.
const QString RemovalQuestion = "Are you sure you want to remove the program's registry settings?";

// Wraps a value in the typed form the store JSON uses, so that expected values compare equal to
// what rawValues() returns.
QJsonObject stringJson(const QString &text)
{
    return typedJson("string", text);
}

QJsonObject integerJson(int number)
{
    return typedJson("integer", number);
}

// The keys of a run that ended with the settings saved.
QJsonObject savedStore()
{
    // The Common key holds the save-state folder "/old/", and the program key holds the option and
    // one recent file; okAppliesAndStores checks that MRU1 survives an OK.
    return storeWithSubkeys(EditorsPath, {{"Common", keyJson({{"ZSNESSaveStatePath", stringJson("/old/")}})},
                                          {"Quernwick", keyJson({{"SaveSettingsOnExit", integerJson(1)},
                                                                 {"MRU1", stringJson("/old/a.zst")}})}});
}

// The ways of leaving the path box and accepting. Tab moves focus out and completes the folder. A
// click on OK also takes the focus out. Enter accepts through the default button and keeps the
// text as typed.
enum class Leave { TabThenOk, ClickOk, Enter };

// Expected paths go through this so they match the dialog's native form on every platform; on
// Windows "/saves/" becomes "\saves\".
QString sep(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The exact error text for a store file that cannot be parsed, with the file name in native form;
// the two spaces after the first full stop are part of it.
QString damagedMessage(const QString &storeFile)
{
    return QString("The settings file \"%1\" is damaged and cannot be read.  The program starts with its default "
                   "settings and will not change that file.")
        .arg(QDir::toNativeSeparators(storeFile));
}

}  // namespace

// Needed so that test-data columns and QFETCH can carry these enum types.
Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(MessageBox::Answer)

class TestDlgSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void tabOrderAndFirstFocus();
    void showsTheWindowsSettings_data();
    void showsTheWindowsSettings();
    void okAppliesAndStores_data();
    void okAppliesAndStores();
    void cancelChangesNothing();
    void removal_data();
    void removal();
    void escapeDoesNotClose();
    void storeFailureIsReportedAndTheDialogCloses();

private:
    // Looks a control up by object name. A missing one stops the whole run with its class and
    // name, so later lines never dereference null.
    template <typename T>
    T *child(const char *name) const
    {
        T *found = dialog->findChild<T *>(name);
        if (!found)
            qFatal("no %s named %s", T::staticMetaObject.className(), name);
        return found;
    }
    QLineEdit *pathBox() const { return child<QLineEdit>("eDefaultPath"); }
    // Waits until the window is active, so that focus checks and simulated keys reach the dialog.
    void open();
    // Clears the box, then types key by key so the box sees real key presses; focus stays in the
    // box, so no completion happens yet.
    void type(const QString &text) const;

    // Fresh for each test through startTest() in init().
    StoreFixture store;
    // Handed to the dialog's constructor with saveSettingsOnExit; both are read back after the
    // dialog closes.
    QString defaultPath;
    bool saveSettingsOnExit = true;
    // Rebuilt by init() for every test and destroyed first in cleanup().
    std::unique_ptr<TdlgSettings> dialog;
};

void TestDlgSettings::initTestCase()
{
    // Message boxes then return at once with the scripted answer instead of waiting for a user.
    MessageBox::setTestMode(true);
}

void TestDlgSettings::init()
{
    // The starting values below are the ones cancelChangesNothing and removal expect to find
    // unchanged.
    QVERIFY(store.startTest());
    defaultPath = sep("/old");
    saveSettingsOnExit = true;
    dialog = std::make_unique<TdlgSettings>(defaultPath, saveSettingsOnExit);
}

void TestDlgSettings::cleanup()
{
    // Destroys the dialog before checking the queues, so that nothing it still holds open escapes
    // the checks.
    dialog.reset();
    VerifyDialogQueuesEmpty();
    // A test that showed a box it never took fails here.
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

void TestDlgSettings::open()
{
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
}

void TestDlgSettings::type(const QString &text) const
{
    pathBox()->clear();
    QTest::keyClicks(pathBox(), text);
}

// One row per control. A null QRect skips the geometry check for controls sized from their text,
// and an empty caption marks controls without text.
void TestDlgSettings::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    QTest::newRow("GroupBox1") << "GroupBox1" << "dlgSettings" << QRect(16, 16, 353, 97)
                               << "Default Path for Save-States";
    QTest::newRow("eDefaultPath") << "eDefaultPath" << "GroupBox1" << QRect(16, 24, 321, 21) << "";
    QTest::newRow("Label1") << "Label1" << "GroupBox1" << QRect()
                            << "Enter the path you would like the program to default to for your save-state files.";
    QTest::newRow("GroupBox2") << "GroupBox2" << "dlgSettings" << QRect(16, 120, 353, 73) << "Misc. Settings";
    QTest::newRow("chSaveOnExit") << "chSaveOnExit" << "GroupBox2" << QRect() << "&Save Settings on Exit";
    QTest::newRow("GroupBox3") << "GroupBox3" << "dlgSettings" << QRect(16, 200, 353, 73) << "Program Removal";
    QTest::newRow("chDelRegSettings") << "chDelRegSettings" << "GroupBox3" << QRect(16, 24, 17, 17) << "";
    QTest::newRow("Label2")
        << "Label2" << "GroupBox3" << QRect()
        << "When ready to remove the program, check this box to Erase the program's registry entries.";
    QTest::newRow("btnOK") << "btnOK" << "dlgSettings" << QRect(200, 288, 75, 25) << "&OK";
    QTest::newRow("btnCancel") << "btnCancel" << "dlgSettings" << QRect(292, 288, 75, 25) << "&Cancel";
}

// Each row also checks the whole window: fixed at 376x325 (equal minimum and maximum, so it cannot
// be resized), no title-bar buttons, and OK as the default button.
void TestDlgSettings::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    open();

    QCOMPARE(dialog->objectName(), QString("dlgSettings"));
    QCOMPARE(dialog->windowTitle(), QString("Settings"));
    QCOMPARE(dialog->size(), QSize(376, 325));
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(!(dialog->windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                       | Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
    QVERIFY(child<QPushButton>("btnOK")->isDefault());

    QWidget *control = child<QWidget>(name.toLatin1().constData());
    QCOMPARE(control->parentWidget()->objectName(), parent);
    if (!geometry.isNull())
        QCOMPARE(control->geometry(), geometry);
    // Nothing is cut off: every control lies inside its parent and shows all its text.
    QVERIFY(control->parentWidget()->rect().contains(control->geometry()));
    if (auto *box = qobject_cast<QGroupBox *>(control)) {
        QCOMPARE(box->title(), caption);
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), caption);
        QVERIFY(label->wordWrap());
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        QCOMPARE(check->text(), caption);
        QVERIFY(check->sizeHint().width() <= check->width());
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), caption);
        // With the '&' removed, the caption must be narrower than the button by more than 8
        // pixels; on a 75-pixel button the text must stay under 67.
        QVERIFY(button->fontMetrics().horizontalAdvance(QString(caption).remove('&')) < button->width() - 8);
    }

    // Saved only on the btnCancel row, the last one, so one picture is taken per run.
    if (const QByteArray folder = qgetenv("QUERNWICK_SCREENSHOTS"); !folder.isEmpty() && name == "btnCancel")
        QVERIFY(dialog->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("dialog-settings.png")));
}

// Walks the focus chain from OK until it returns to OK, recording only controls that take Tab
// focus, so group boxes and labels are skipped.
void TestDlgSettings::tabOrderAndFirstFocus()
{
    open();
    QCOMPARE(QApplication::focusWidget(), pathBox());
    QStringList order;
    QWidget *control = child<QWidget>("btnOK");
    do {
        if (control->focusPolicy() & Qt::TabFocus)
            order.append(control->objectName());
        control = control->nextInFocusChain();
    } while (control->objectName() != "btnOK");
    QCOMPARE(order, QStringList({"btnOK", "btnCancel", "eDefaultPath", "chSaveOnExit", "chDelRegSettings"}));
}

void TestDlgSettings::showsTheWindowsSettings_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("option");

    QTest::newRow("folder, option on") << sep("/saves/") << true;
    QTest::newRow("no folder, option off") << "" << false;
}

// The members are changed after construction but before the dialog is shown, and the removal box
// is ticked beforehand. The checks therefore show that the dialog loads the values when shown and
// always opens with removal off.
void TestDlgSettings::showsTheWindowsSettings()
{
    QFETCH(QString, path);
    QFETCH(bool, option);
    defaultPath = path;
    saveSettingsOnExit = option;
    child<QCheckBox>("chDelRegSettings")->setChecked(true);
    open();

    QCOMPARE(pathBox()->text(), path);
    QCOMPARE(child<QCheckBox>("chSaveOnExit")->isChecked(), option);
    QVERIFY(!child<QCheckBox>("chDelRegSettings")->isChecked());
}

void TestDlgSettings::okAppliesAndStores_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Leave>("leave");
    QTest::addColumn<bool>("option");
    QTest::addColumn<QString>("stored");

    // Leaving by Tab or a click appends a separator: "/saves" becomes "/saves/". Enter keeps
    // "/saves". An empty box gets no separator.
    QTest::newRow("Tab completes the folder") << sep("/saves") << Leave::TabThenOk << true << sep("/saves/");
    QTest::newRow("a click on OK leaves the box too") << sep("/saves") << Leave::ClickOk << true << sep("/saves/");
    QTest::newRow("Enter takes the folder as typed") << sep("/saves") << Leave::Enter << true << sep("/saves");
    QTest::newRow("a folder with its separator stays") << sep("/saves/") << Leave::TabThenOk << true << sep("/saves/");
    QTest::newRow("an empty box stays empty") << "" << Leave::TabThenOk << true << "";
    QTest::newRow("option off") << sep("/saves/") << Leave::TabThenOk << false << sep("/saves/");
}

void TestDlgSettings::okAppliesAndStores()
{
    QFETCH(QString, typed);
    QFETCH(Leave, leave);
    QFETCH(bool, option);
    QFETCH(QString, stored);
    // Seeds the store so that the check can show that OK rewrites only the path and the option.
    store.writeStore(savedStore());
    open();
    child<QCheckBox>("chSaveOnExit")->setChecked(option);
    type(typed);

    switch (leave) {
    case Leave::TabThenOk:
        QTest::keyClick(pathBox(), Qt::Key_Tab);
        // The completion is visible in the box itself before OK is pressed.
        QCOMPARE(pathBox()->text(), stored);
        QTest::mouseClick(child<QPushButton>("btnOK"), Qt::LeftButton);
        break;
    case Leave::ClickOk:
        QTest::mouseClick(child<QPushButton>("btnOK"), Qt::LeftButton);
        break;
    case Leave::Enter:
        QTest::keyClick(pathBox(), Qt::Key_Return);
        break;
    }

    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(defaultPath, stored);
    QCOMPARE(saveSettingsOnExit, option);
    const QJsonObject json = store.storeJson();
    QCOMPARE(rawValues(json, CommonPath), QJsonObject({{"ZSNESSaveStatePath", stringJson(stored)}}));
    // The recent files are written only at the end of a run.
    QCOMPARE(rawValues(json, ProgramPath), QJsonObject({{"SaveSettingsOnExit", integerJson(option ? 1 : 0)},
                                                        {"MRU1", stringJson("/old/a.zst")}}));
}

// The path is completed and the option is turned off before Cancel. The members keep their init()
// values, and no store file appears.
void TestDlgSettings::cancelChangesNothing()
{
    open();
    type(sep("/saves"));
    QTest::keyClick(pathBox(), Qt::Key_Tab);
    QCOMPARE(pathBox()->text(), sep("/saves/"));
    child<QCheckBox>("chSaveOnExit")->setChecked(false);
    QTest::mouseClick(child<QPushButton>("btnCancel"), Qt::LeftButton);

    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(defaultPath, sep("/old"));
    QVERIFY(saveSettingsOnExit);
    QVERIFY(!QFileInfo::exists(store.storeFile()));
}

// keysAfter lists every key path left in the store. On Yes, or a closed box, the Common key is
// removed together with the program key, and the emptied parents go down to Software, unless
// another editor's key still needs Common. On No, every key stays.
void TestDlgSettings::removal_data()
{
    QTest::addColumn<QJsonObject>("before");
    QTest::addColumn<MessageBox::Answer>("answer");
    QTest::addColumn<QStringList>("keysAfter");

    const QJsonObject common = keyJson({{"ZSNESSaveStatePath", stringJson("/old/")}});
    const QJsonObject program = keyJson({{"SaveSettingsOnExit", integerJson(1)}});
    const QJsonObject other = keyJson({{"Option", integerJson(1)}});
    const QString editors = "Software\\Tallowmere\\Editors";

    QTest::newRow("Yes: only this program's keys")
        << storeWithSubkeys(EditorsPath, {{"Common", common}, {"Quernwick", program}}) << MessageBox::Answer::Yes
        << QStringList("Software");
    QTest::newRow("box closed counts as Yes")
        << storeWithSubkeys(EditorsPath, {{"Common", common}, {"Quernwick", program}}) << MessageBox::Answer::Closed
        << QStringList("Software");
    QTest::newRow("Yes: another editor keeps the common key")
        << storeWithSubkeys(EditorsPath, {{"Common", common}, {"Quernwick", program}, {"Other", other}})
        << MessageBox::Answer::Yes
        << QStringList({"Software", "Software\\Tallowmere", editors, editors + "\\Common", editors + "\\Other"});
    QTest::newRow("Yes: no program key") << storeWithSubkeys(EditorsPath, {{"Common", common}})
                                         << MessageBox::Answer::Yes << QStringList("Software");
    QTest::newRow("No")
        << storeWithSubkeys(EditorsPath, {{"Common", common}, {"Quernwick", program}}) << MessageBox::Answer::No
        << QStringList({"Software", "Software\\Tallowmere", editors, editors + "\\Common", editors + "\\Quernwick"});
}

// The path and option edits next to the ticked removal box are never applied. Exactly one Yes/No
// question is shown, and the dialog closes as accepted whatever the answer is.
void TestDlgSettings::removal()
{
    QFETCH(QJsonObject, before);
    QFETCH(MessageBox::Answer, answer);
    QFETCH(QStringList, keysAfter);
    store.writeStore(before);
    const QByteArray bytesBefore = store.storeBytes();
    open();
    // Edits beside the removal box are never applied.
    type(sep("/elsewhere/"));
    child<QCheckBox>("chSaveOnExit")->setChecked(false);
    child<QCheckBox>("chDelRegSettings")->setChecked(true);
    MessageBox::setNextAnswer(answer);
    QTest::mouseClick(child<QPushButton>("btnOK"), Qt::LeftButton);

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, MessageBox::Kind::Confirmation);
    QCOMPARE(shown[0].buttons, MessageBox::Buttons::YesNo);
    QCOMPARE(shown[0].text, RemovalQuestion);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(defaultPath, sep("/old"));
    // Only No keeps the keys, so a closed box counts as a removal; the option is then turned off.
    const bool removed = answer != MessageBox::Answer::No;
    QCOMPARE(saveSettingsOnExit, !removed);
    QCOMPARE(rawKeyPaths(store.storeJson()), keysAfter);
    // On No the file is not rewritten at all: its bytes stay identical.
    if (!removed)
        QCOMPARE(store.storeBytes(), bytesBefore);
}

void TestDlgSettings::escapeDoesNotClose()
{
    open();
    // Escape is tried from three kinds of focused control; the dialog must stay open after each
    // one.
    for (const char *focused : {"eDefaultPath", "btnOK", "chDelRegSettings"}) {
        child<QWidget>(focused)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY2(dialog->isVisible(), focused);
    }
}

// The store file holds text that cannot be parsed. The dialog reports it in one error box and
// still closes as accepted. defaultPath takes the typed folder, but the file's bytes stay
// untouched.
void TestDlgSettings::storeFailureIsReportedAndTheDialogCloses()
{
    store.writeStore(QByteArray("{ not a store"));
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    open();
    type(sep("/saves/"));
    QTest::keyClick(pathBox(), Qt::Key_Return);

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
    QCOMPARE(shown[0].buttons, MessageBox::Buttons::Ok);
    QCOMPARE(shown[0].text, damagedMessage(store.storeFile()));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(defaultPath, sep("/saves/"));
    QCOMPARE(store.storeBytes(), QByteArray("{ not a store"));
}

QTEST_MAIN(TestDlgSettings)
#include "tst_dlSeting.moc"
