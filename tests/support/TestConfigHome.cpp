// Every test program gets a configuration folder and a data folder of its own for its whole
// run, so no test reads or writes the user's settings or backups, whatever the test itself
// does. Tests that need a fresh store per test case still point XDG_CONFIG_HOME elsewhere
// themselves.

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

void UseTemporaryFolders()
{
    static QTemporaryDir config;
    static QTemporaryDir data;
    if (!config.isValid() || !data.isValid())
        qFatal("Cannot make temporary configuration and data folders for the tests");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
}

}  // namespace

Q_CONSTRUCTOR_FUNCTION(UseTemporaryFolders)
