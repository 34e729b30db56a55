#pragma once
// Gives a test a settings store of its own: the configuration folder given, and on Windows,
// where the store is the registry, a key of the test program's own below
// HKEY_CURRENT_USER\Software\Quernwick tests, deleted when the program ends.

#include <QString>

// False when the store could not be moved there.
bool UseOwnSettingsStore(const QString &configFolder);
