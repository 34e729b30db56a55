// The window's settings: read from the store at start, written back at the end of the run,
// and changed through the settings dialog.

#include "app/MainWindow.h"

#include "app/RecentFiles.h"

#include "dialogs/dlSeting.h"
#include "settings/Registry.h"
#include "settings/SettingsStore.h"

#include <QAction>

#include <optional>

void TfmMain::LoadWindowSettings()
{
    ProgramSettings settings;
    settings.DefaultPath = DefaultPath;
    settings.SaveSettingsOnExit = SaveSettingsOnExit;
    std::optional<RegistryError> failure;
    try {
        LoadSettings(settings);
    } catch (const RegistryError &error) {
        failure = error;
    }
    // What was read before a failure still counts.
    DefaultPath = settings.DefaultPath;
    SaveSettingsOnExit = settings.SaveSettingsOnExit;
    RunningGameAddress = settings.RunningGameAddress;
    if (!DefaultPath.isEmpty())
        OpenDialog1.initialDir = DefaultPath;
    // Without the program's key the recent-file items keep the captions they were made with.
    Recent->restore(settings.MRUList, settings.ProgramKeyFound);
    if (failure)
        MessageBox::show(this, MessageBox::Kind::Error, failure->message(), MessageBox::Buttons::Ok);
}

void TfmMain::SaveWindowSettings()
{
    ProgramSettings settings;
    settings.DefaultPath = DefaultPath;
    settings.SaveSettingsOnExit = SaveSettingsOnExit;
    settings.MRUList = Recent->list();
    try {
        SaveSettings(settings);
    } catch (const RegistryError &error) {
        // The program ends all the same.
        MessageBox::show(this, MessageBox::Kind::Error, error.message(), MessageBox::Buttons::Ok);
    }
}

void TfmMain::RememberRunningGameAddress()
{
    ProgramSettings settings;
    settings.SaveSettingsOnExit = SaveSettingsOnExit;
    settings.RunningGameAddress = RunningGameAddress;
    try {
        SaveRunningGameAddress(settings);
    } catch (const RegistryError &error) {
        MessageBox::show(this, MessageBox::Kind::Error, error.message(), MessageBox::Buttons::Ok);
    }
}

void TfmMain::mOptionsSettingsClick()
{
    TdlgSettings dialog(DefaultPath, SaveSettingsOnExit, this);
    dialog.exec();
}
