#pragma once
// The program's settings between runs: the default folder for save states, shared with
// the maker's other editors, and the program's own option and recent-file list.
// Every function throws a RegistryError (settings/Registry.h) for a value it cannot read
// or write.

#include <QString>
#include <QStringList>

struct ProgramSettings {
    QString DefaultPath;               // "" by default
    bool SaveSettingsOnExit = true;
    QStringList MRUList;               // at most 4, newest first
    QString RunningGameAddress;        // where RetroArch was last reached ("HOST:PORT"); "" if never
    bool ProgramKeyFound = false;      // LoadSettings found the program key
};

// Fills s from the store as far as it holds values; recent files that no longer exist
// are dropped. After an error the values read so far stay set and the error is rethrown.
void LoadSettings(ProgramSettings &s);
// Writes the default folder, the option and all four recent-file entries, but only
// when SaveSettingsOnExit is set.
void SaveSettings(const ProgramSettings &s);
// Writes the default folder and the option; the recent files are left as they are.
void SaveCommonSettings(const ProgramSettings &s);
// Writes where RetroArch was reached, at once, when SaveSettingsOnExit is set.
void SaveRunningGameAddress(const ProgramSettings &s);
// Deletes the program's key, and the keys above it that nothing else uses any more.
void RemoveRegistrySettings();
