/*
 * Holds the user settings for the whole run in one function-local state. It loads them from the
 * settings file in the profile folder and writes them back as a whole. The bytes themselves come
 * from decodeSettings and go to encodeSettings. The language is not kept here: it passes to and
 * from the language state through setSavedLanguage and savedLanguage. Saving writes whatever
 * memory holds, so saving before loadSettings replaces the file with the defaults.
 */
#include "core/settings/settings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/i18n/language.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace {

struct SettingsState {
    bool check_updates_at_startup = true;
    std::array<std::optional<std::string>, kSettingsFolderCount> folders;
};

SettingsState& state()
{
    // Created on first use and shared by every accessor. Until loadSettings runs, the update check
    // is on and no folder is set.
    static SettingsState s;
    return s;
}

int folderIndex(SettingsFolder which)
{
    // Folds an out-of-range enum value onto the nearest valid slot: a cast value of 7 gives index
    // 3, and -1 gives 0.
    return std::clamp(static_cast<int>(which), 0, kSettingsFolderCount - 1);
}

}  // namespace

std::optional<std::string> settingsFilePath()
{
    const auto profile = platformProfileFolder();
    if (!profile) return std::nullopt;
    return *profile + "/" + kSettingsFileName;
}

void loadSettings()
{
    std::vector<uint8_t> bytes;
    if (const auto path = settingsFilePath()) {
        // With no profile folder or a failed read, `bytes` stays empty and decodeSettings returns
        // the defaults.
        if (auto data = platformReadFile(*path, kSettingsReadLimit)) bytes = std::move(*data);
    }
    UserSettings settings = decodeSettings(bytes);
    SettingsState& s = state();
    s.check_updates_at_startup = settings.check_updates_at_startup;
    // After a load, every folder holds a text (possibly empty), never none.
    s.folders = std::move(settings.folders);
    setSavedLanguage(settings.language);
}

bool saveSettings()
{
    const auto path = settingsFilePath();
    if (!path) return false;
    const SettingsState& s = state();
    UserSettings settings;
    settings.check_updates_at_startup = s.check_updates_at_startup;
    settings.language = savedLanguage();
    settings.folders = s.folders;
    if (platformWriteFile(*path, encodeSettings(settings)))
        return true;
    // Nothing to stop for: the change holds for this run, but say it will not last.
    std::fprintf(stderr, "kvprog: settings not saved to %s\n", path->c_str());
    return false;
}

bool checkUpdatesAtStartup()
{
    return state().check_updates_at_startup;
}

void setCheckUpdatesAtStartup(bool on)
{
    state().check_updates_at_startup = on;
}

const std::optional<std::string>& rememberedFolder(SettingsFolder which)
{
    return state().folders[static_cast<size_t>(folderIndex(which))];
}

void setRememberedFolder(SettingsFolder which, std::optional<std::string> folder)
{
    state().folders[static_cast<size_t>(folderIndex(which))] = std::move(folder);
}

bool rememberFolder(SettingsFolder which, const std::string& folder)
{
    // Memory is changed first, so the folder is remembered for this run even when the save fails
    // and false is returned.
    setRememberedFolder(which, folder);
    return saveSettings();
}
