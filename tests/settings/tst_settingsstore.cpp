// The four settings functions on the per-user store file.
#include "tests/support/StoreFixture.h"

#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTest>

namespace {

// Key path segments under which the store nests its keys as JSON subkeys. CommonPath holds the
// folder value that the editors share, and ProgramPath holds this program's option and recent
// files.
const QStringList EditorsPath{"Software", "Tallowmere", "Editors"};
const QStringList CommonPath = EditorsPath + QStringList("Common");
const QStringList ProgramPath = EditorsPath + QStringList("Quernwick");

// Wraps text in the typed shape that the store gives its values, so that a comparison against
// rawValues checks the type and the data together.
QJsonObject stringJson(const QString &text)
{
    return typedJson(QStringLiteral("string"), text);
}

QJsonObject integerJson(int number)
{
    return typedJson(QStringLiteral("integer"), number);
}

// Builds a store that holds only the Common and Quernwick keys under Editors. Tests that need
// other siblings, or other spellings, call storeWithSubkeys themselves.
QJsonObject editorsStore(const QJsonObject &commonValues, const QJsonObject &programValues)
{
    return storeWithSubkeys(EditorsPath, {{"Common", keyJson(commonValues)}, {"Quernwick", keyJson(programValues)}});
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void firstStartFindsDefaultsAndMakesNothing();
    void firstRunEndWritesBothKeysWithTheirTypes();
    void vanishedRecentFilesAreDropped_data();
    void vanishedRecentFilesAreDropped();
    void optionStoredAsZeroStopsSaving_data();
    void optionStoredAsZeroStopsSaving();
    void wrongTypeEndsLoading_data();
    void wrongTypeEndsLoading();
    void removalKeepsWhatOthersUse_data();
    void removalKeepsWhatOthersUse();
    void commonSettingsLeaveRecentFiles_data();
    void commonSettingsLeaveRecentFiles();
    void keysAndValuesMatchIgnoringCaseAndKeepSpelling();
    void damagedStoreIsReportedOnceAndLeftAlone_data();
    void damagedStoreIsReportedOnceAndLeftAlone();
    void anotherEditorsValueTypesLeaveTheStoreUsable_data();
    void anotherEditorsValueTypesLeaveTheStoreUsable();

private:
    StoreFixture store_;
};

// QTest calls this before each test function and before each of its data rows, so every row starts
// from what startTest sets up. A false result fails the row before its body runs.
void TestSettingsStore::init()
{
    QVERIFY(store_.startTest());
}

// With no store present, loading leaves every default in place: an empty path, saving on, no
// recent files and ProgramKeyFound false. The last check shows that loading does not even create
// the folder that the store would live in.
void TestSettingsStore::firstStartFindsDefaultsAndMakesNothing()
{
    ProgramSettings settings;
    LoadSettings(settings);
    QCOMPARE(settings.DefaultPath, QString());
    QVERIFY(settings.SaveSettingsOnExit);
    QVERIFY(settings.MRUList.isEmpty());
    QVERIFY(!settings.ProgramKeyFound);
    QVERIFY(!QFileInfo::exists(QFileInfo(store_.storeFile()).absolutePath()));
}

// A first save writes both keys with typed values. The option is written as integer 1, and the
// recent-file list always fills exactly four slots. For example, the list [b, a] becomes MRU1=b,
// MRU2=a, MRU3="" and MRU4="". The unset DefaultPath still appears in Common as an empty string.
void TestSettingsStore::firstRunEndWritesBothKeysWithTheirTypes()
{
    ProgramSettings settings;
    // These files are made on disk because loading drops entries whose file is gone. Without them,
    // the reload at the end would come back empty.
    settings.MRUList = QStringList{store_.makeFile("b.zst"), store_.makeFile("a.zst")};
    SaveSettings(settings);

    const QJsonObject json = store_.storeJson();
    QCOMPARE(rawValues(json, CommonPath), QJsonObject({{"ZSNESSaveStatePath", stringJson("")}}));
    QCOMPARE(rawValues(json, ProgramPath), QJsonObject({{"SaveSettingsOnExit", integerJson(1)},
                                                        {"MRU1", stringJson(settings.MRUList.at(0))},
                                                        {"MRU2", stringJson(settings.MRUList.at(1))},
                                                        {"MRU3", stringJson("")},
                                                        {"MRU4", stringJson("")}}));
    // The lock is gone again; only the store itself stays.
    QCOMPARE(QFileInfo(store_.storeFile()).dir().entryList(QDir::Files | QDir::Hidden),
             QStringList("registry.json"));

    // The round trip keeps the order b, a, and it reports the program key as found.
    ProgramSettings next;
    LoadSettings(next);
    QCOMPARE(next.MRUList, settings.MRUList);
    QVERIFY(next.ProgramKeyFound);
}

void TestSettingsStore::vanishedRecentFilesAreDropped_data()
{
    // These are three kinds of entry that loading must drop: a missing file, a folder with a
    // file's name, and an empty string.
    QTest::addColumn<QString>("dropped");  // beside the store; empty: the entry is empty
    QTest::addColumn<bool>("folder");

    QTest::newRow("file gone") << "gone.zst" << false;
    // A folder counts as vanished too, so loading checks for a file and not merely for an existing
    // path.
    QTest::newRow("folder of that name") << "folder.zst" << true;
    QTest::newRow("empty entry") << "" << false;
}

void TestSettingsStore::vanishedRecentFilesAreDropped()
{
    QFETCH(QString, dropped);
    QFETCH(bool, folder);
    const QString kept = store_.makeFile("kept.zst");
    const QString last = store_.makeFile("last.zst");
    // The "file gone" row builds a path next to the kept file but never creates it.
    const QString droppedPath = dropped.isEmpty() ? QString() : QFileInfo(kept).dir().filePath(dropped);
    if (folder)
        QVERIFY(QDir().mkpath(droppedPath));
    // The dropped entry sits in MRU1 and MRU3, around the kept ones. Loading [dropped, kept,
    // dropped, last] must close the gaps and keep the order, giving [kept, last].
    store_.writeStore(editorsStore({{"ZSNESSaveStatePath", stringJson("D:\\States")}},
                                   {{"MRU1", stringJson(droppedPath)},
                                    {"MRU2", stringJson(kept)},
                                    {"MRU3", stringJson(droppedPath)},
                                    {"MRU4", stringJson(last)}}));

    ProgramSettings settings;
    LoadSettings(settings);
    QCOMPARE(settings.MRUList, QStringList({kept, last}));
    QCOMPARE(settings.DefaultPath, QStringLiteral("D:\\States"));
    // No SaveSettingsOnExit value is stored, so the option keeps its default of true.
    QVERIFY(settings.SaveSettingsOnExit);
}

void TestSettingsStore::optionStoredAsZeroStopsSaving_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("option");

    // Only a stored 0 turns the option off. The -2 row shows that any other number, negative ones
    // included, counts as on.
    QTest::newRow("0") << 0 << false;
    QTest::newRow("1") << 1 << true;
    QTest::newRow("any other number") << -2 << true;
}

void TestSettingsStore::optionStoredAsZeroStopsSaving()
{
    QFETCH(int, stored);
    QFETCH(bool, option);
    const QString old = store_.makeFile("old.zst");
    store_.writeStore(editorsStore({}, {{"SaveSettingsOnExit", integerJson(stored)}, {"MRU1", stringJson(old)}}));
    const QByteArray before = store_.storeBytes();

    ProgramSettings settings;
    LoadSettings(settings);
    QCOMPARE(settings.SaveSettingsOnExit, option);
    QCOMPARE(settings.MRUList, QStringList(old));

    // Prepending a file makes the list differ from what is stored. When the option is on,
    // SaveSettings must therefore change the bytes. When it is off, the file must stay byte for
    // byte as it was.
    settings.MRUList.prepend(store_.makeFile("new.zst"));
    SaveSettings(settings);
    QCOMPARE(store_.storeBytes() != before, option);
}

void TestSettingsStore::wrongTypeEndsLoading_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("defaultPath");
    QTest::addColumn<bool>("option");
    // Both the file names and the other expected columns describe what was loaded before the bad
    // value. Loading stops at the bad value, and nothing stored after it is read.
    QTest::addColumn<QStringList>("recentFiles");  // names of files beside the store
    QTest::addColumn<bool>("programKeyFound");

    // The store holds the folder "D:\States", the option 0 and two recent files.
    QTest::newRow("option as 3 characters")
        << "SaveSettingsOnExit" << stringJson("yes") << "Invalid data type for 'SaveSettingsOnExit'"
        << "D:\\States" << true << QStringList() << true;
    // The same type with a longer string is expected to give a different message from the
    // three-character row. So the message depends on the stored string's length, not only on its
    // type.
    QTest::newRow("option as 10 characters")
        << "SaveSettingsOnExit" << stringJson("0123456789") << "Failed to get data for 'SaveSettingsOnExit'"
        << "D:\\States" << true << QStringList() << true;
    // Common is read first. A bad folder therefore stops loading before the program key is even
    // opened: the option keeps its default of true, no files load, and ProgramKeyFound stays
    // false.
    QTest::newRow("folder as integer") << "ZSNESSaveStatePath" << integerJson(5)
                                       << "Invalid data type for 'ZSNESSaveStatePath'" << QString() << true
                                       << QStringList() << false;
    // The option 0 and MRU1 were read before MRU2 failed, so the option is off and only a.zst is
    // loaded.
    QTest::newRow("second recent file as integer")
        << "MRU2" << integerJson(2) << "Invalid data type for 'MRU2'" << "D:\\States" << false
        << QStringList("a.zst") << true;
    // A type that none of our editors write fails like a wrong type. MRU1 and MRU2 are kept
    // because they were read first.
    QTest::newRow("third recent file of a type no editor of ours writes")
        << "MRU3" << typedJson("binary", "00ff") << "Invalid data type for 'MRU3'" << "D:\\States" << false
        << QStringList({"a.zst", "b.zst"}) << true;
}

void TestSettingsStore::wrongTypeEndsLoading()
{
    QFETCH(QString, name);
    QFETCH(QJsonObject, stored);
    QFETCH(QString, error);
    QFETCH(QString, defaultPath);
    QFETCH(bool, option);
    QFETCH(QStringList, recentFiles);
    QFETCH(bool, programKeyFound);
    QJsonObject commonValues{{"ZSNESSaveStatePath", stringJson("D:\\States")}};
    QJsonObject programValues{{"SaveSettingsOnExit", integerJson(0)},
                              {"MRU1", stringJson(store_.makeFile("a.zst"))},
                              {"MRU2", stringJson(store_.makeFile("b.zst"))}};
    (name == "ZSNESSaveStatePath" ? commonValues : programValues).insert(name, stored);
    store_.writeStore(editorsStore(commonValues, programValues));

    ProgramSettings settings;
    // The error text that registryErrorOf returns for the load must match the row's message.
    QCOMPARE(registryErrorOf([&] { LoadSettings(settings); }), error);
    QCOMPARE(settings.DefaultPath, defaultPath);
    QCOMPARE(settings.SaveSettingsOnExit, option);
    // The rows list bare file names, so each loaded path is cut to its file name before the
    // comparison.
    QStringList loadedFiles;
    for (const QString &path : settings.MRUList)
        loadedFiles.append(QFileInfo(path).fileName());
    QCOMPARE(loadedFiles, recentFiles);
    QCOMPARE(settings.ProgramKeyFound, programKeyFound);
}

void TestSettingsStore::removalKeepsWhatOthersUse_data()
{
    QTest::addColumn<QStringList>("editorsKeys");
    QTest::addColumn<QStringList>("makerKeys");  // besides Editors
    // These are the key paths that remain after removal, written the way rawKeyPaths returns them.
    // Software and the other vendor's key appear in every row. The program key is always removed,
    // along with Editors and the maker key when nothing else uses them. Common is kept only while
    // another editor's key is present.
    QTest::addColumn<QStringList>("remaining");

    const QString maker = QStringLiteral("Software\\Tallowmere");
    const QString editors = maker + QStringLiteral("\\Editors");
    // Another vendor's key under Software is never touched.
    QTest::newRow("only this program and the common key")
        << QStringList{"Common", "Quernwick"} << QStringList() << QStringList{"Software", "Software\\Vendor"};
    QTest::newRow("no program key") << QStringList{"Common"} << QStringList()
                                    << QStringList{"Software", "Software\\Vendor"};
    QTest::newRow("another editor's key")
        << QStringList{"Common", "Other", "Quernwick"} << QStringList()
        << QStringList{"Software", maker, editors, editors + "\\Common", editors + "\\Other", "Software\\Vendor"};
    QTest::newRow("maker key used elsewhere")
        << QStringList{"Common", "Quernwick"} << QStringList("Tools")
        << QStringList{"Software", maker, maker + "\\Tools", "Software\\Vendor"};
}

void TestSettingsStore::removalKeepsWhatOthersUse()
{
    QFETCH(QStringList, editorsKeys);
    QFETCH(QStringList, makerKeys);
    QFETCH(QStringList, remaining);
    QJsonObject editorsSubkeys;
    for (const QString &name : editorsKeys)
        editorsSubkeys.insert(name, keyJson({{"Value", stringJson(name)}}));
    QJsonObject makerSubkeys{{"Editors", keyJson({}, editorsSubkeys)}};
    for (const QString &name : makerKeys)
        makerSubkeys.insert(name, keyJson({}));
    // Software holds the maker key, which contains Editors and any extra maker subkeys, next to a
    // Vendor key that holds a value.
    store_.writeStore(storeWithSubkeys({"Software"}, {{"Tallowmere", keyJson({}, makerSubkeys)},
                                                      {"Vendor", keyJson({{"Keep", integerJson(1)}})}}));

    RemoveRegistrySettings();
    QCOMPARE(rawKeyPaths(store_.storeJson()), remaining);
}

void TestSettingsStore::commonSettingsLeaveRecentFiles_data()
{
    // Each row gives the program key's stored values; an empty object means no store file is
    // written at all.
    QTest::addColumn<QJsonObject>("programValues");

    QTest::newRow("empty store") << QJsonObject();
    QTest::newRow("recent files stored") << QJsonObject{{"SaveSettingsOnExit", integerJson(1)},
                                                        {"MRU1", stringJson("C:\\one.zst")},
                                                        {"MRU2", stringJson("")}};
}

void TestSettingsStore::commonSettingsLeaveRecentFiles()
{
    QFETCH(QJsonObject, programValues);
    if (!programValues.isEmpty())
        store_.writeStore(editorsStore({}, programValues));

    ProgramSettings settings;
    settings.DefaultPath = QStringLiteral("D:\\States");
    settings.SaveSettingsOnExit = false;
    settings.MRUList = QStringList("C:\\unsaved.zst");
    // SaveCommonSettings writes the folder and the option. It never touches recent files: the
    // unsaved entry must not appear, and the stored MRU values must stay exactly as they were.
    SaveCommonSettings(settings);

    // The expected program key is the stored values with the option replaced by integer 0. In the
    // empty-store row, that option is the key's only value.
    QJsonObject expected = programValues;
    expected.insert("SaveSettingsOnExit", integerJson(0));
    const QJsonObject json = store_.storeJson();
    QCOMPARE(rawValues(json, ProgramPath), expected);
    QCOMPARE(rawValues(json, CommonPath), QJsonObject({{"ZSNESSaveStatePath", stringJson("D:\\States")}}));
}

// Names stored in any case are found on load. Saving writes into the existing keys and values
// under their stored spelling, for example mru1 and saveSettingsOnExit. It adds the missing values
// MRU2 to MRU4 in the program's own spelling. No second set of keys appears, so the list of key
// paths stays at five.
void TestSettingsStore::keysAndValuesMatchIgnoringCaseAndKeepSpelling()
{
    const QString old = store_.makeFile("old.zst");
    store_.writeStore(storeWithSubkeys(
        {"SOFTWARE", "tallowmere", "EDITORS"},
        {{"common", keyJson({{"zsnessavestatepath", stringJson("D:\\States")}})},
         {"QUERNWICK", keyJson({{"saveSettingsOnExit", integerJson(1)}, {"mru1", stringJson(old)}})}}));

    ProgramSettings settings;
    LoadSettings(settings);
    QCOMPARE(settings.DefaultPath, QStringLiteral("D:\\States"));
    QCOMPARE(settings.MRUList, QStringList(old));

    const QString opened = store_.makeFile("new.zst");
    settings.MRUList.prepend(opened);
    SaveSettings(settings);
    const QJsonObject json = store_.storeJson();
    QCOMPARE(rawKeyPaths(json), QStringList({"SOFTWARE", "SOFTWARE\\tallowmere", "SOFTWARE\\tallowmere\\EDITORS",
                                             "SOFTWARE\\tallowmere\\EDITORS\\QUERNWICK",
                                             "SOFTWARE\\tallowmere\\EDITORS\\common"}));
    QCOMPARE(rawValues(json, {"SOFTWARE", "tallowmere", "EDITORS", "QUERNWICK"}),
             QJsonObject({{"saveSettingsOnExit", integerJson(1)},
                          {"mru1", stringJson(opened)},
                          {"MRU2", stringJson(old)},
                          {"MRU3", stringJson("")},
                          {"MRU4", stringJson("")}}));
    QCOMPARE(rawValues(json, {"SOFTWARE", "tallowmere", "EDITORS", "common"}),
             QJsonObject({{"zsnessavestatepath", stringJson("D:\\States")}}));
}

void TestSettingsStore::damagedStoreIsReportedOnceAndLeftAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // These are five shapes of damage. An empty file counts as damaged here, while a missing file
    // is a normal first start.
    QTest::newRow("not JSON") << QByteArray("{\"keys\": {\"Software\": ");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("keys not an object") << QByteArray("{\"keys\": []}");
    QTest::newRow("subkey not an object") << QByteArray("{\"keys\": {\"Software\": 1}}");
    QTest::newRow("values not an object") << QByteArray("{\"keys\": {\"Software\": {\"values\": \"X\"}}}");
}

void TestSettingsStore::damagedStoreIsReportedOnceAndLeftAlone()
{
    QFETCH(QByteArray, bytes);
    store_.writeStore(bytes);

    ProgramSettings settings;
    // The first load reports the store's path in native separators.
    QCOMPARE(registryErrorOf([&] { LoadSettings(settings); }),
             QStringLiteral("The settings file \"%1\" is damaged and cannot be read.  The program starts with "
                            "its default settings and will not change that file.")
                 .arg(QDir::toNativeSeparators(store_.storeFile())));
    // The second load reports nothing, so the damage is reported once only.
    QCOMPARE(registryErrorOf([&] { LoadSettings(settings); }), QString());
    QCOMPARE(settings.DefaultPath, QString());
    QVERIFY(settings.SaveSettingsOnExit);
    QVERIFY(!settings.ProgramKeyFound);

    settings.DefaultPath = QStringLiteral("D:\\States");
    settings.MRUList = QStringList(store_.makeFile("a.zst"));
    // After the report, saving common settings, removing and saving all run without an error. The
    // final comparison shows that none of them wrote to the file.
    QCOMPARE(registryErrorOf([&] {
                 SaveCommonSettings(settings);
                 RemoveRegistrySettings();
                 SaveSettings(settings);
             }),
             QString());
    QCOMPARE(store_.storeBytes(), bytes);
}

void TestSettingsStore::anotherEditorsValueTypesLeaveTheStoreUsable_data()
{
    QTest::addColumn<QJsonValue>("foreign");

    // These are values that another editor might store in its own key. Some have a type or size
    // that this program does not read, and one has no type wrapper at all.
    QTest::newRow("unknown type") << QJsonValue(typedJson("binary", "00ff"));
    QTest::newRow("integer beyond 32 bits") << QJsonValue(typedJson("integer", qint64(1) << 32));
    QTest::newRow("string type without a string") << QJsonValue(typedJson("string", QJsonArray{"a", "b"}));
    QTest::newRow("no type at all") << QJsonValue(7);
}

void TestSettingsStore::anotherEditorsValueTypesLeaveTheStoreUsable()
{
    QFETCH(QJsonValue, foreign);
    const QString old = store_.makeFile("old.zst");
    store_.writeStore(storeWithSubkeys(EditorsPath,
                                       {{"Common", keyJson({{"ZSNESSaveStatePath", stringJson("D:\\States")}})},
                                        {"Quernwick", keyJson({{"MRU1", stringJson(old)}})},
                                        {"Other", keyJson({{"Layout", foreign}})}}));

    ProgramSettings settings;
    // The foreign key never stops loading, and no error is reported.
    QCOMPARE(registryErrorOf([&] { LoadSettings(settings); }), QString());
    QCOMPARE(settings.DefaultPath, QStringLiteral("D:\\States"));
    QCOMPARE(settings.MRUList, QStringList(old));

    settings.DefaultPath = QStringLiteral("E:\\States");
    const QString opened = store_.makeFile("new.zst");
    settings.MRUList.prepend(opened);
    QCOMPARE(registryErrorOf([&] { SaveSettings(settings); }), QString());
    const QJsonObject json = store_.storeJson();
    // The save rewrites Common and the program key while leaving the foreign value exactly as it
    // was stored.
    QCOMPARE(rawValues(json, EditorsPath + QStringList("Other")), QJsonObject({{"Layout", foreign}}));
    QCOMPARE(rawValues(json, CommonPath), QJsonObject({{"ZSNESSaveStatePath", stringJson("E:\\States")}}));
    QCOMPARE(rawValues(json, ProgramPath).value("MRU1"), QJsonValue(stringJson(opened)));
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
