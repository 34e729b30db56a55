/*
 * Keeps ProgramSettings in the registry through TRegistry: the default folder sits under the key
 * shared by the maker's editors, and every other value sits under this program's own key.
 * LoadSettings sets a field only where its value exists, so otherwise each field keeps what the
 * caller gave it. Each save function opens a fresh TRegistry and writes only into keys that open.
 * RemoveRegistrySettings deletes the program's key and then the keys above it, from the bottom up.
 */
#include "settings/SettingsStore.h"

#include "settings/Registry.h"

#include <QFileInfo>

namespace {

const QString CommonKey = QStringLiteral("\\Software\\Tallowmere\\Editors\\Common\\");
const QString ProgramKey = QStringLiteral("\\Software\\Tallowmere\\Editors\\Quernwick\\");
const QString EditorsKey = QStringLiteral("\\Software\\Tallowmere\\Editors\\");
const QString MakerKey = QStringLiteral("\\Software\\Tallowmere\\");

const QString DefaultPathValue = QStringLiteral("ZSNESSaveStatePath");
const QString SaveSettingsOnExitValue = QStringLiteral("SaveSettingsOnExit");
const QString RunningGameAddressValue = QStringLiteral("RetroArchAddress");

// There are four slots, MRU1 to MRU4, and a save writes all four, so a list of two entries writes
// MRU3 and MRU4 as empty strings.
constexpr int RecentFileCount = 4;

QString recentFileValue(int number)
{
    return QStringLiteral("MRU%1").arg(number);
}

} // namespace

void LoadSettings(ProgramSettings &s)
{
    TRegistry registry;
    if (registry.openKey(CommonKey, false) && registry.valueExists(DefaultPathValue))
        s.DefaultPath = registry.readString(DefaultPathValue);
    // The list is cleared before the program key is checked, so a missing key leaves an empty list
    // rather than the caller's entries.
    s.MRUList.clear();
    s.ProgramKeyFound = registry.openKey(ProgramKey, false);
    if (!s.ProgramKeyFound)
        return;
    if (registry.valueExists(SaveSettingsOnExitValue))
        s.SaveSettingsOnExit = registry.readInteger(SaveSettingsOnExitValue) != 0;
    if (registry.valueExists(RunningGameAddressValue))
        s.RunningGameAddress = registry.readString(RunningGameAddressValue);
    for (int number = 1; number <= RecentFileCount; ++number) {
        const QString name = recentFileValue(number);
        if (!registry.valueExists(name))
            continue;
        const QString path = registry.readString(name);
        // A folder of that name is no state the list could open.
        if (!path.isEmpty() && QFileInfo(path).isFile())
            s.MRUList.append(path);
    }
}

void SaveSettings(const ProgramSettings &s)
{
    // With the option off nothing is written, the default folder included; SaveCommonSettings
    // writes both regardless of it.
    if (!s.SaveSettingsOnExit)
        return;
    TRegistry registry;
    if (registry.openKey(CommonKey, true))
        registry.writeString(DefaultPathValue, s.DefaultPath);
    if (registry.openKey(ProgramKey, true))
        registry.writeInteger(SaveSettingsOnExitValue, 1);
    if (registry.openKey(ProgramKey, true)) {
        for (int number = 1; number <= RecentFileCount; ++number)
            registry.writeString(recentFileValue(number),
                                 number <= s.MRUList.size() ? s.MRUList.at(number - 1) : QString());
    }
}

void SaveCommonSettings(const ProgramSettings &s)
{
    TRegistry registry;
    if (registry.openKey(CommonKey, true))
        registry.writeString(DefaultPathValue, s.DefaultPath);
    if (registry.openKey(ProgramKey, true))
        registry.writeInteger(SaveSettingsOnExitValue, s.SaveSettingsOnExit ? 1 : 0);
}

void SaveRunningGameAddress(const ProgramSettings &s)
{
    TRegistry registry;
    if (s.SaveSettingsOnExit && registry.openKey(ProgramKey, true))
        registry.writeString(RunningGameAddressValue, s.RunningGameAddress);
}

void RemoveRegistrySettings()
{
    // A key that cannot be deleted stays without a word; the next steps still run.
    TRegistry registry;
    if (registry.keyExists(ProgramKey))
        registry.deleteKey(ProgramKey);
    if (!registry.openKey(EditorsKey, false))
        return;
    // Two subkeys left: the common key and another editor's, which still needs it.
    if (registry.getKeyNames().size() >= 2)
        return;
    // This is reached with at most one subkey left, the common key, which no other editor still
    // needs.
    registry.deleteKey(EditorsKey);
    if (registry.openKey(MakerKey, false) && registry.getKeyNames().isEmpty())
        registry.deleteKey(MakerKey);
}
