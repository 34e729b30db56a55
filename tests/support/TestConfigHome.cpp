// Every test program gets a settings store and a data folder of its own for its whole run,
// so no test reads or writes the user's settings or backups, whatever the test itself does,
// and a short wait for the store's lock.
// Tests that need a fresh store per test case move it again with UseOwnSettingsStore.

#include "TestConfigHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QSettings>
#endif

namespace {

#ifdef Q_OS_WIN
const QString TestKeys = QStringLiteral("Software\\Quernwick tests");

QString ProgramKeyName()
{
    return QString::number(QCoreApplication::applicationPid());
}

void RemoveProgramKey()
{
    QSettings tests(QStringLiteral("HKEY_CURRENT_USER\\") + TestKeys, QSettings::NativeFormat);
    tests.remove(ProgramKeyName());
}
#endif

void UseTemporaryConfigHome()
{
    static QTemporaryDir home;
    static QTemporaryDir data;
    if (!home.isValid() || !UseOwnSettingsStore(home.path()))
        qFatal("Cannot give the tests a settings store of their own");
    if (!data.isValid() || !qputenv("XDG_DATA_HOME", QFile::encodeName(data.path())))
        qFatal("Cannot give the tests a data folder of their own");
    // Tests that hold the store's lock on purpose need not sit out the program's 3 seconds.
    if (!qputenv("QUERNWICK_TEST_LOCK_WAIT_MS", "100"))
        qFatal("Cannot shorten the settings store's lock wait");
#ifdef Q_OS_WIN
    // Runs when the test program's application object goes.
    qAddPostRoutine(RemoveProgramKey);
#endif
}

}  // namespace

bool UseOwnSettingsStore(const QString &configFolder)
{
#ifdef Q_OS_WIN
    // The registry store looks this up at every call, as the file store does XDG_CONFIG_HOME.
    static int stores = 0;
    const QString key = QStringLiteral("%1\\%2\\%3").arg(TestKeys, ProgramKeyName()).arg(++stores);
    if (!qputenv("QUERNWICK_TEST_REGISTRY_KEY", key.toLatin1()))
        return false;
#endif
    return qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder));
}

Q_CONSTRUCTOR_FUNCTION(UseTemporaryConfigHome)
