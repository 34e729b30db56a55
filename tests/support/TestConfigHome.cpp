// Every test program gets a configuration folder of its own for its whole run, so no
// test reads or writes the user's settings, whatever the test itself does. Tests that
// need a fresh store per test case still point XDG_CONFIG_HOME elsewhere themselves.

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

void UseTemporaryConfigHome()
{
    static QTemporaryDir home;
    if (home.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    else
        qFatal("Cannot make a temporary configuration folder for the tests");
}

}  // namespace

Q_CONSTRUCTOR_FUNCTION(UseTemporaryConfigHome)
