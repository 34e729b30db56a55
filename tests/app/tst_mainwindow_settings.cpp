// The main window's settings across runs (each window made and destroyed is one run of the
// program), the recent-file list in the File menu, and Options, Settings. The store lives
// in a temporary configuration folder.

#include "app/MainWindow.h"
#include "dialogs/dlSeting.h"
#include "support/Dialogs.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DialogQueue.h"
#include "tests/support/StoreFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The keys shared by the editors sit under this path; CommonPath and ProgramPath are its two
// subkeys, and the tests compare the raw values of each one on its own.
const QStringList EditorsPath{"Software", "Tallowmere", "Editors"};
const QStringList CommonPath = EditorsPath + QStringList("Common");
const QStringList ProgramPath = EditorsPath + QStringList("Quernwick");

// Text in the store is held as a value typed "string", and tests build and compare text entries in
// this form.
QJsonObject stringJson(const QString &text)
{
    return typedJson("string", text);
}

// The on-exit option is stored in this form as 1 or 0.
QJsonObject integerJson(int number)
{
    return typedJson("integer", number);
}

// Builds a store holding only these two subkeys, so a test starts from exactly these values; an
// empty object leaves that subkey with no values.
QJsonObject editorsStore(const QJsonObject &commonValues, const QJsonObject &programValues)
{
    return storeWithSubkeys(EditorsPath, {{"Common", keyJson(commonValues)}, {"Quernwick", keyJson(programValues)}});
}

// The path in the expected error text uses native separators, so on Windows its slashes are
// backslashes.
QString damagedMessage(const QString &storeFile)
{
    return QString("The settings file \"%1\" is damaged and cannot be read.  The program starts with its default "
                   "settings and will not change that file.")
        .arg(QDir::toNativeSeparators(storeFile));
}

// Same form as damagedMessage; only the reason in the first sentence differs.
QString lockedMessage(const QString &storeFile)
{
    return QString("The settings file \"%1\" is locked by another program.  The program starts with its default "
                   "settings and will not change that file.")
        .arg(QDir::toNativeSeparators(storeFile));
}

}  // namespace

// Each TfmMain made and destroyed is one run: building it reads the store and destroying it ends
// the run, which is when the end-of-run writing is checked.
class TestMainWindowSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartShowsDefaultsAndMakesNothing();
    void firstRunEndWritesBothKeys();
    void storedSettingsAreShownAtStart();
    void optionStoredAsZeroWritesNothingAtTheEnd();
    void optionStoredAsStringIsReported_data();
    void optionStoredAsStringIsReported();
    void damagedStoreIsReportedOnceAndLeftAlone_data();
    void damagedStoreIsReportedOnceAndLeftAlone();
    void storeLockedAtStartIsReportedOnceAndLeftAlone();
    void recentFiles_data();
    void recentFiles();
    void clearList_data();
    void clearList();
    void settingsDialogStoresAtOnce();
    void removalKeepsTheKeysAwayAfterTheRun();

private:
    // A missing action stops the whole test program through qFatal, because every caller would
    // otherwise dereference a null pointer.
    static QAction *item(const TfmMain &window, const char *name)
    {
        auto *found = window.findChild<QAction *>(name);
        if (!found)
            qFatal("no menu item %s", name);
        return found;
    }
    // The four recent-file items show the list and nothing else; Clear List goes with it.
    static void checkMenuShows(const TfmMain &window, const QStringList &list);
    // Chooses Options, Settings and runs use on the dialog while it is open.
    static void useSettingsDialog(TfmMain &window, const std::function<void(TdlgSettings *)> &use);
    // The folder the open dialog starts in; tests compare it with the DefaultPath read from the
    // store.
    static QString initialDirOf(const TfmMain &window) { return window.OpenDialog1.initialDir; }

    // A temporary store; init calls startTest, so each test function begins with its own store.
    StoreFixture store;
};

void TestMainWindowSettings::initTestCase()
{
    // Boxes then take the answers queued with setNextAnswer and are recorded for takeShown instead
    // of waiting for a user.
    MessageBox::setTestMode(true);
}

void TestMainWindowSettings::init()
{
    // If the store cannot be prepared, the coming test fails here instead of touching anything.
    QVERIFY(store.startTest());
}

void TestMainWindowSettings::cleanup()
{
    // Each test must use every queued dialog answer and take every box it caused; a box still
    // recorded here is a message the test did not expect.
    VerifyDialogQueuesEmpty();
    QCOMPARE(MessageBox::takeShown().size(), 0);
}

void TestMainWindowSettings::checkMenuShows(const TfmMain &window, const QStringList &list)
{
    // Past the end of the list, list.value gives an empty string, so for list {a} item 2 must read
    // "&2 " with the trailing space, unlike the bare "&2" of a window that has never filled its
    // list.
    for (int n = 1; n <= 4; ++n) {
        const QAction *entry = item(window, qPrintable(QString("mFileMRU%1").arg(n)));
        QCOMPARE(entry->text(), QString("&%1 ").arg(n) + list.value(n - 1));
        QCOMPARE(entry->isEnabled(), n <= list.size());
        // An empty entry is not shown at all, not even as its number.
        QCOMPARE(entry->isVisible(), n <= list.size());
    }
    // MRUList must equal the list the menu shows, so the window's list and its menu cannot drift
    // apart.
    QCOMPARE(item(window, "mFileMRUclear")->isEnabled(), !list.isEmpty());
    QCOMPARE(window.MRUList(), list);
}

void TestMainWindowSettings::useSettingsDialog(TfmMain &window, const std::function<void(TdlgSettings *)> &use)
{
    // use runs only once the dialog is the active window, so its clicks and keys never go to
    // another window.
    bool active = false;
    // use closes the dialog; the driver closes it when a failed check did not.
    DialogDriver<TdlgSettings> driver([&](TdlgSettings &dialog) {
        active = QTest::qWaitForWindowActive(&dialog);
        if (active)
            use(&dialog);
    });
    // trigger returns only after the dialog has closed, so by the next line the driver has run.
    item(window, "mOptionsSettings")->trigger();
    // An empty failure means the driver met the dialog and no check inside use failed.
    QCOMPARE(driver.failure(), QString());
    QVERIFY(active);
    // The dialog lives only while it is shown.
    QVERIFY(window.findChildren<TdlgSettings *>().isEmpty());
}

void TestMainWindowSettings::firstStartShowsDefaultsAndMakesNothing()
{
    // Nothing has been written to the store, so this window starts from defaults.
    TfmMain window;
    for (int n = 1; n <= 4; ++n) {
        const QAction *entry = item(window, qPrintable(QString("mFileMRU%1").arg(n)));
        // Before any list is loaded, each item reads just "&n" with no trailing space.
        QCOMPARE(entry->text(), QString("&%1").arg(n));
        QVERIFY(!entry->isEnabled());
        QVERIFY(!entry->isVisible());
    }
    QVERIFY(!item(window, "mFileMRUclear")->isEnabled());
    QCOMPARE(window.DefaultPath, QString());
    QVERIFY(window.SaveSettingsOnExit);
    QCOMPARE(initialDirOf(window), QString());
    // Starting must not create even the folder that would hold the store file.
    QVERIFY(!QFileInfo::exists(QFileInfo(store.storeFile()).absolutePath()));
}

void TestMainWindowSettings::firstRunEndWritesBothKeys()
{
    {
        // Leaving this block destroys the window and ends the run, which writes the store.
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // As with the close box.
        window.close();
    }
    // From defaults, the common key gets an empty save-state path and the program key gets the
    // option as integer 1 and four empty entries; no other value may appear in either key.
    const QJsonObject json = store.storeJson();
    QCOMPARE(rawValues(json, CommonPath), QJsonObject({{"ZSNESSaveStatePath", stringJson("")}}));
    QCOMPARE(rawValues(json, ProgramPath), QJsonObject({{"SaveSettingsOnExit", integerJson(1)},
                                                        {"MRU1", stringJson("")},
                                                        {"MRU2", stringJson("")},
                                                        {"MRU3", stringJson("")},
                                                        {"MRU4", stringJson("")}}));
}

void TestMainWindowSettings::storedSettingsAreShownAtStart()
{
    const QString kept = store.makeFile("kept.zst");
    // gone lies in the same folder as kept but is never created, so it stands for a stored entry
    // whose file has been removed.
    const QString gone = QFileInfo(kept).dir().filePath("gone.zst");
    const QString folder = QDir::toNativeSeparators("/saves/");
    store.writeStore(editorsStore({{"ZSNESSaveStatePath", stringJson(folder)}},
                                  {{"MRU1", stringJson(gone)}, {"MRU2", stringJson(kept)}}));

    TfmMain window;
    QCOMPARE(window.DefaultPath, folder);
    QCOMPARE(initialDirOf(window), folder);
    QVERIFY(window.SaveSettingsOnExit);
    // MRU1 names a missing file and is dropped, so kept moves up from MRU2 to first place.
    checkMenuShows(window, {kept});
}

void TestMainWindowSettings::optionStoredAsZeroWritesNothingAtTheEnd()
{
    const QString old = store.makeFile("old.zst");
    // With the option stored as 0, the end of the run must write nothing.
    store.writeStore(editorsStore({}, {{"SaveSettingsOnExit", integerJson(0)}, {"MRU1", stringJson(old)}}));
    const QByteArray before = store.storeBytes();
    {
        TfmMain window;
        QVERIFY(!window.SaveSettingsOnExit);
        // Adding a file changes the list during the run, so unchanged bytes prove the end of the
        // run did not write.
        window.AddRecentFile(store.makeFile("new.zst"));
    }
    QCOMPARE(store.storeBytes(), before);
    TfmMain next;
    // The next run still sees only old; new was never stored.
    checkMenuShows(next, {old});
}

void TestMainWindowSettings::optionStoredAsStringIsReported_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");

    // Both rows store the option as a string: a value of up to three characters must give the type
    // message, a longer one the read-failure message.
    QTest::newRow("up to three characters") << "yes" << "Invalid data type for 'SaveSettingsOnExit'";
    QTest::newRow("longer") << "0123456789" << "Failed to get data for 'SaveSettingsOnExit'";
}

void TestMainWindowSettings::optionStoredAsStringIsReported()
{
    QFETCH(QString, stored);
    QFETCH(QString, message);
    const QString folder = QDir::toNativeSeparators("/saves/");
    store.writeStore(editorsStore({{"ZSNESSaveStatePath", stringJson(folder)}},
                                  {{"SaveSettingsOnExit", stringJson(stored)},
                                   {"MRU1", stringJson(store.makeFile("a.zst"))}}));
    // Answers the one error box the start shows.
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);

    TfmMain window;
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
    QCOMPARE(shown[0].buttons, MessageBox::Buttons::Ok);
    QCOMPARE(shown[0].text, message);
    // What was read before the failure stays; the rest keeps its default.
    QCOMPARE(window.DefaultPath, folder);
    QVERIFY(window.SaveSettingsOnExit);
    // a.zst exists, but MRU1 comes after the failing value and keeps its default, so the menu is
    // empty.
    checkMenuShows(window, {});
    // After the error the window still shows normally.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void TestMainWindowSettings::damagedStoreIsReportedOnceAndLeftAlone_data()
{
    QTest::addColumn<bool>("damagedAtStart");

    QTest::newRow("damaged before the start") << true;
    QTest::newRow("damaged during the run") << false;
}

void TestMainWindowSettings::damagedStoreIsReportedOnceAndLeftAlone()
{
    QFETCH(bool, damagedAtStart);
    // Well-formed JSON that still cannot be read as a store.
    const QByteArray damaged = "{\"keys\": 7}";
    if (damagedAtStart) {
        // In the first row the damage is there before the start, so the error box comes while the
        // window is built.
        store.writeStore(damaged);
        MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    }
    auto window = std::make_unique<TfmMain>();
    QCOMPARE(MessageBox::takeShown().size(), damagedAtStart ? 1 : 0);
    // In both rows nothing is read, so the option and the list keep their defaults.
    QVERIFY(window->SaveSettingsOnExit);
    QVERIFY(window->MRUList().isEmpty());
    // A change to the list gives the end of the run something it would otherwise write.
    window->AddRecentFile(store.makeFile("a.zst"));

    if (!damagedAtStart) {
        // In the second row the store was empty at the start and is damaged only now, so the end
        // of the run is the first to meet it.
        store.writeStore(damaged);
        MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    }
    // Destroying the window ends the run, and the second row's box comes here.
    window.reset();
    // The end of the run reports only what the start has not reported already.
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), damagedAtStart ? 0 : 1);
    if (!shown.isEmpty()) {
        QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
        QCOMPARE(shown[0].text, damagedMessage(store.storeFile()));
    }
    // In both rows the damaged bytes stay as they were; the added file is not written over them.
    QCOMPARE(store.storeBytes(), damaged);
}

void TestMainWindowSettings::storeLockedAtStartIsReportedOnceAndLeftAlone()
{
    store.writeStore(editorsStore({{"ZSNESSaveStatePath", stringJson("/saves/")}},
                                  {{"SaveSettingsOnExit", integerJson(1)}, {"MRU1", stringJson(store.makeFile("a.zst"))}}));
    const QByteArray before = store.storeBytes();
    // Another program holds the store while the window starts, and lets it go soon after.
    QLockFile otherProgram(store.storeFile() + ".lock");
    QVERIFY(otherProgram.tryLock(0));
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    auto window = std::make_unique<TfmMain>();
    // Released right after the start, so later writes would succeed; the checks below show the
    // window still does not write.
    otherProgram.unlock();

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
    QCOMPARE(shown[0].text, lockedMessage(store.storeFile()));
    // Nothing was read, so every setting keeps its default.
    QCOMPARE(window->DefaultPath, QString());
    QVERIFY(window->SaveSettingsOnExit);
    QVERIFY(window->MRUList().isEmpty());

    // Neither the settings dialog's OK nor the end of the run writes what this run never read.
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // OK is pressed with nothing changed in the dialog.
    useSettingsDialog(*window, [](TdlgSettings *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
    });
    window->AddRecentFile(store.makeFile("b.zst"));
    window.reset();
    // No second box at the end, and the store keeps its bytes despite OK and the added file.
    QCOMPARE(MessageBox::takeShown().size(), 0);
    QCOMPARE(store.storeBytes(), before);
}

void TestMainWindowSettings::recentFiles_data()
{
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QStringList>("list");

    // These paths are never created on disk, and the rows still expect them in the list.
    const QString A = "/states/A.ZS1", B = "/states/B.ZS1", C = "/states/C.ZS1", D = "/states/D.ZS1",
                  E = "/states/E.ZS1";
    QTest::newRow("one file") << QStringList{A} << QStringList{A};
    // Newest first, at most four: after A to E the list is E, D, C, B and A falls off.
    QTest::newRow("five files keep the newest four") << QStringList{A, B, C, D, E} << QStringList{E, D, C, B};
    // B is already listed in E, D, C, B; adding it again moves it to the front as B, E, D, C, with
    // no duplicate and no entry lost.
    QTest::newRow("a listed file moves to the front") << QStringList{A, B, C, D, E, B} << QStringList{B, E, D, C};
    QTest::newRow("a listed file of three moves to the front") << QStringList{A, B, C, A} << QStringList{A, C, B};
    // Adding the file already in first place leaves the list as it is.
    QTest::newRow("the first file again changes nothing") << QStringList{A, B, B} << QStringList{B, A};
    QTest::newRow("the first of four again changes nothing") << QStringList{A, B, C, D, D}
                                                              << QStringList{D, C, B, A};
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // Names differing in letter case only are one file: with four entries the new
    // spelling replaces the old, with fewer the first entry keeps its own.
    QTest::newRow("case differs, four entries") << QStringList{A, B, C, D, "/states/d.zs1"}
                                                << QStringList{"/states/d.zs1", C, B, A};
    // b.zs1 matches B, which is first of two, so B keeps its own spelling and the list stays B, A.
    QTest::newRow("case differs, first of two") << QStringList{A, B, "/states/b.zs1"} << QStringList{B, A};
    // b.zs1 matches B, second in C, B, A, so it moves to the front under the new spelling: b.zs1,
    // C, A.
    QTest::newRow("case differs, second of three") << QStringList{A, B, C, "/states/b.zs1"}
                                                   << QStringList{"/states/b.zs1", C, A};
#else
    // Names differing in letter case are different files.
    QTest::newRow("case differs, four entries") << QStringList{A, B, C, D, "/states/d.zs1"}
                                                << QStringList{"/states/d.zs1", D, C, B};
    // Here b.zs1 is a new entry in front of B and A.
    QTest::newRow("case differs, first of two") << QStringList{A, B, "/states/b.zs1"}
                                                << QStringList{"/states/b.zs1", B, A};
#endif
}

void TestMainWindowSettings::recentFiles()
{
    QFETCH(QStringList, opened);
    QFETCH(QStringList, list);
    // Starts from an empty store, so only the added paths are listed.
    TfmMain window;
    for (const QString &path : opened)
        window.AddRecentFile(path);
    checkMenuShows(window, list);
}

void TestMainWindowSettings::clearList_data()
{
    QTest::addColumn<bool>("option");

    QTest::newRow("option on: the empty list is stored") << true;
    QTest::newRow("option off: the old list comes back") << false;
}

void TestMainWindowSettings::clearList()
{
    QFETCH(bool, option);
    const QStringList old{store.makeFile("a.zst"), store.makeFile("b.zst")};
    // The option is stored as 1 or 0, with two existing files listed.
    store.writeStore(editorsStore({}, {{"SaveSettingsOnExit", integerJson(option ? 1 : 0)},
                                       {"MRU1", stringJson(old[0])},
                                       {"MRU2", stringJson(old[1])}}));
    {
        TfmMain window;
        checkMenuShows(window, old);
        // Clear List empties the menu at once, before the run ends.
        item(window, "mFileMRUclear")->trigger();
        checkMenuShows(window, {});
    }
    // With the option on, the end of the run writes all four entries as empty strings, so the old
    // list is removed from the store.
    if (option) {
        const QJsonObject values = rawValues(store.storeJson(), ProgramPath);
        for (const char *name : {"MRU1", "MRU2", "MRU3", "MRU4"})
            QCOMPARE(values.value(name).toObject(), stringJson(""));
    }
    TfmMain next;
    // With the option off, nothing is written, so the store still holds the old list and the next
    // run shows it again.
    checkMenuShows(next, option ? QStringList() : old);
}

void TestMainWindowSettings::settingsDialogStoresAtOnce()
{
    const QString folder = QDir::toNativeSeparators("/saves/");
    {
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        useSettingsDialog(window, [&](TdlgSettings *dialog) {
            // Centred over the main window.
            QVERIFY((dialog->frameGeometry().center() - window.frameGeometry().center()).manhattanLength() <= 2);
            auto *box = dialog->findChild<QLineEdit *>("eDefaultPath");
            box->clear();
            QTest::keyClicks(box, folder);
            // Return in the line edit confirms and closes the dialog, which useSettingsDialog
            // needs before it can return.
            QTest::keyClick(box, Qt::Key_Return);
        });
        // DefaultPath changes as soon as the dialog closes.
        QCOMPARE(window.DefaultPath, folder);
        // Stored before the end of the run.
        QCOMPARE(rawValues(store.storeJson(), CommonPath).value("ZSNESSaveStatePath").toObject(), stringJson(folder));
    }
    TfmMain next;
    // The next run's open dialog starts in the folder stored by the dialog.
    QCOMPARE(initialDirOf(next), folder);
}

void TestMainWindowSettings::removalKeepsTheKeysAwayAfterTheRun()
{
    const QStringList old{store.makeFile("a.zst")};
    store.writeStore(editorsStore({{"ZSNESSaveStatePath", stringJson("/saves/")}}, {{"MRU1", stringJson(old[0])}}));
    {
        TfmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        useSettingsDialog(window, [](TdlgSettings *dialog) {
            // Ticking removal and pressing OK brings one confirmation box, answered Yes through
            // the queued answer.
            dialog->findChild<QCheckBox *>("chDelRegSettings")->setChecked(true);
            MessageBox::setNextAnswer(MessageBox::Answer::Yes);
            QTest::mouseClick(dialog->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
        });
        // The confirmation is the only box shown.
        QCOMPARE(MessageBox::takeShown().size(), 1);
        // Removal turns the option off, so the end of the run does not write the keys back.
        QVERIFY(!window.SaveSettingsOnExit);
        // The menu keeps the list for the rest of the run.
        checkMenuShows(window, old);
    }
    // After the run only the top key is left; both editor keys and their parent are gone.
    QCOMPARE(rawKeyPaths(store.storeJson()), QStringList("Software"));
}

QTEST_MAIN(TestMainWindowSettings)
#include "tst_mainwindow_settings.moc"
