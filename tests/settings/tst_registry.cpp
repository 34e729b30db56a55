// TRegistry on the per-user store file: typed reads, key paths, deleting branches, and
// the file shared with other programs.
#include "tests/support/StoreFixture.h"

#include "settings/Registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QTest>

namespace {

// A leading backslash makes a path start at the root; without one, it starts at the open key.
const QString ProgramKey = QStringLiteral("\\Software\\Tallowmere\\Editors\\Quernwick\\");
const QString CommonKey = QStringLiteral("\\Software\\Tallowmere\\Editors\\Common\\");
// The same Editors key as a list of names, for rawValues and storeWithSubkeys.
const QStringList EditorsPath{"Software", "Tallowmere", "Editors"};

// A value of the store's "string" type.
QJsonObject stringJson(const QString &text)
{
    return typedJson(QStringLiteral("string"), text);
}

} // namespace

class TestRegistry : public QObject {
    Q_OBJECT

private slots:
    void init();
    void readsEachTypeOnlyAsItself_data();
    void readsEachTypeOnlyAsItself();
    void pathsStartAtTheRootOrTheOpenKey();
    void deleteKeyTakesTheWholeBranch();
    void programsTakingTurnsLoseNothing();
    void damageMetByAWriteIsReportedOnce();
    void failedWriteKeepsTheOldFile();
    void oneTaskReadsTheStoreOnce();

private:
    // QTest calls init before every test function, so each one starts through startTest on this
    // fixture.
    StoreFixture store_;
};

void TestRegistry::init()
{
    QVERIFY(store_.startTest());
}

void TestRegistry::readsEachTypeOnlyAsItself_data()
{
    QTest::addColumn<QJsonObject>("stored");  // empty: no value
    QTest::addColumn<bool>("asInteger");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("error");

    // A value of the wrong type gives this message. A missing value gives the other, and so does a
    // 4-character string read as an integer, while 0 or 3 characters give this one.
    const QString invalid = QStringLiteral("Invalid data type for 'V'");
    const QString failed = QStringLiteral("Failed to get data for 'V'");
    QTest::newRow("string") << stringJson("C:\\Saves") << false << QVariant("C:\\Saves") << QString();
    QTest::newRow("expandable string, unexpanded")
        << typedJson("expandString", "%USERPROFILE%\\Saves") << false << QVariant("%USERPROFILE%\\Saves")
        << QString();
    QTest::newRow("negative integer") << typedJson("integer", -7) << true << QVariant(-7) << QString();
    QTest::newRow("integer as string") << typedJson("integer", 1) << false << QVariant() << invalid;
    QTest::newRow("empty string as integer") << stringJson("") << true << QVariant() << invalid;
    QTest::newRow("3 characters as integer") << stringJson("123") << true << QVariant() << invalid;
    QTest::newRow("4 characters as integer") << stringJson("1234") << true << QVariant() << failed;
    QTest::newRow("unknown type as string") << typedJson("binary", "00ff") << false << QVariant() << invalid;
    // 2^32 is 4294967296, one past what 32 unsigned bits hold, and is refused.
    QTest::newRow("integer beyond 32 bits") << typedJson("integer", qint64(1) << 32) << true << QVariant() << invalid;
    QTest::newRow("missing string") << QJsonObject() << false << QVariant() << failed;
    QTest::newRow("missing integer") << QJsonObject() << true << QVariant() << failed;
}

void TestRegistry::readsEachTypeOnlyAsItself()
{
    QFETCH(QJsonObject, stored);
    QFETCH(bool, asInteger);
    QFETCH(QVariant, expected);
    QFETCH(QString, error);
    // An empty stored object means key K holds no value V at all.
    const QJsonObject values = stored.isEmpty() ? QJsonObject() : QJsonObject{{"V", stored}};
    store_.writeStore(storeWithSubkeys({}, {{"K", keyJson(values)}}));

    TRegistry registry;
    QVERIFY(registry.openKey("\\K\\", false));
    QCOMPARE(registry.valueExists("V"), !stored.isEmpty());
    QVariant read;
    // registryErrorOf runs the call and returns the registry error it raised; rows expecting none
    // compare with an empty string.
    const QString message = registryErrorOf([&] {
        read = asInteger ? QVariant(registry.readInteger("V")) : QVariant(registry.readString("V"));
    });
    QCOMPARE(message, error);
    QCOMPARE(read, expected);

    // Whatever the value was, ours takes its place.
    registry.writeInteger("V", 5);
    // The write replaces a value of any type or a missing one, and it reads back as an integer.
    QCOMPARE(registry.readInteger("V"), 5);
}

void TestRegistry::pathsStartAtTheRootOrTheOpenKey()
{
    TRegistry registry;
    // The doubled backslash leaves an empty name between Software and Tallowmere, and no key is
    // made for it, as the paths below show.
    QVERIFY(registry.openKey("\\Software\\\\Tallowmere\\", true));
    // Relative to Tallowmere, so both Editors and Common are created.
    QVERIFY(registry.openKey("Editors\\Common", true));
    QVERIFY(!registry.openKey("Missing", false));
    registry.writeString("Name", "x");  // still into the key opened before the failure

    const QJsonObject json = store_.storeJson();
    QCOMPARE(rawKeyPaths(json), QStringList({"Software", "Software\\Tallowmere", "Software\\Tallowmere\\Editors",
                                             "Software\\Tallowmere\\Editors\\Common"}));
    QCOMPARE(rawValues(json, EditorsPath + QStringList("Common")), QJsonObject({{"Name", stringJson("x")}}));
    QVERIFY(registry.keyExists(CommonKey));
    QVERIFY(!registry.keyExists("Common"));  // relative: below the open Common key
}

void TestRegistry::deleteKeyTakesTheWholeBranch()
{
    TRegistry registry;
    // With create true, A, A\B and A\B\C are all made.
    QVERIFY(registry.openKey("\\A\\B\\C", true));
    registry.writeInteger("N", 1);
    // The open key moves to A\Other, outside the branch deleted next.
    QVERIFY(registry.openKey("\\A\\Other", true));

    // The branch goes with everything below it, C and its value N included.
    QVERIFY(registry.deleteKey("\\A\\B"));
    QCOMPARE(rawKeyPaths(store_.storeJson()), QStringList({"A", "A\\Other"}));
    // A branch already gone gives false; so does the root, and the store stays as it was.
    QVERIFY(!registry.deleteKey("\\A\\B"));
    QVERIFY(!registry.deleteKey("\\"));
    QCOMPARE(rawKeyPaths(store_.storeJson()), QStringList({"A", "A\\Other"}));
}

void TestRegistry::programsTakingTurnsLoseNothing()
{
    TRegistry ours;
    QVERIFY(ours.openKey(ProgramKey, true));
    ours.writeString("MRU1", "one");

    // Another editor rewrites the file with its own key while ours is still open.
    const QJsonObject quernwick = keyJson({{"MRU1", stringJson("one")}});
    // The other editor's rewrite keeps ours and adds its own key under Editors.
    const QJsonObject other = keyJson({{"Path", stringJson("theirs")}});
    store_.writeStore(storeWithSubkeys(EditorsPath, {{"Quernwick", quernwick}, {"Other", other}}));

    // This write must merge into the rewritten file rather than put back the store as ours last
    // saw it; the checks below find MRU1, MRU2 and Other all kept.
    ours.writeString("MRU2", "two");
    TRegistry later;
    QVERIFY(later.openKey(CommonKey, true));
    later.writeString("ZSNESSaveStatePath", "D:\\States");

    const QJsonObject json = store_.storeJson();
    QCOMPARE(rawValues(json, EditorsPath + QStringList("Quernwick")),
             QJsonObject({{"MRU1", stringJson("one")}, {"MRU2", stringJson("two")}}));
    QCOMPARE(rawValues(json, EditorsPath + QStringList("Other")), QJsonObject({{"Path", stringJson("theirs")}}));
    QCOMPARE(rawValues(json, EditorsPath + QStringList("Common")),
             QJsonObject({{"ZSNESSaveStatePath", stringJson("D:\\States")}}));
}

void TestRegistry::damageMetByAWriteIsReportedOnce()
{
    TRegistry registry;
    QVERIFY(registry.openKey(ProgramKey, true));
    // Cut-off JSON that cannot be parsed.
    store_.writeStore(QByteArray("{\"keys\": {\"Software\": "));
    const QByteArray damaged = store_.storeBytes();

    // The first write that meets the damage reports it, naming the file with native separators.
    QCOMPARE(registryErrorOf([&] { registry.writeString("MRU1", "x"); }),
             QStringLiteral("The settings file \"%1\" is damaged and cannot be read.  The program starts with "
                            "its default settings and will not change that file.")
                 .arg(QDir::toNativeSeparators(store_.storeFile())));
    // Later writes report nothing more.
    QCOMPARE(registryErrorOf([&] { registry.writeString("MRU2", "y"); }), QString());
    // After the damage, opening and deleting keys fail and no value exists. The file keeps exactly
    // its damaged bytes.
    QVERIFY(!registry.openKey(ProgramKey, true));
    QVERIFY(!registry.deleteKey(ProgramKey));
    QVERIFY(!registry.valueExists("MRU2"));
    QCOMPARE(store_.storeBytes(), damaged);
}

void TestRegistry::failedWriteKeepsTheOldFile()
{
    TRegistry registry;
    QVERIFY(registry.openKey(ProgramKey, true));
    registry.writeString("MRU1", "old");
    const QByteArray before = store_.storeBytes();

    // Another program holds the store for longer than a write waits, which for the tests is
    // far less than the program's 3 seconds.
    QLockFile otherProgram(store_.storeFile() + ".lock");
    // A timeout of 0 tries once and returns at once.
    QVERIFY(otherProgram.tryLock(0));
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(registryErrorOf([&] { registry.writeString("MRU1", "new"); }),
             QStringLiteral("Failed to set data for 'MRU1'"));
    // The write gives up well within a second and reports the failed value's name.
    QCOMPARE_LT(waited.elapsed(), 1000);
    otherProgram.unlock();
    // The file still holds the "old" value.
    QCOMPARE(store_.storeBytes(), before);
}

// A task's reads see the store as its first read found it, and its own writes at once; the
// next task sees what others wrote meanwhile.
void TestRegistry::oneTaskReadsTheStoreOnce()
{
    // A store whose only key K holds V with the given text.
    const auto storeWith = [](const QString &text) {
        return storeWithSubkeys({}, {{"K", keyJson({{"V", stringJson(text)}})}});
    };
    store_.writeStore(storeWith("first"));
    {
        TRegistry task;
        QVERIFY(task.openKey("\\K", false));
        QCOMPARE(task.readString("V"), "first");
        store_.writeStore(storeWith("another program's"));
        // Still "first": this task's reads come from what its first read found.
        QCOMPARE(task.readString("V"), "first");

        task.writeString("W", "written");
        // After this task's own write, reads show the other program's value, while W is kept as
        // well.
        QCOMPARE(task.readString("V"), "another program's");
        QCOMPARE(task.readString("W"), "written");
        store_.writeStore(storeWith("later"));
    }
    TRegistry next;
    QVERIFY(next.openKey("\\K", false));
    // A new TRegistry reads the store afresh and sees "later".
    QCOMPARE(next.readString("V"), "later");
}

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
