// User settings kept between runs in ".kv512rc" in the profile folder: the
// update check switch, the UI language and the last folder of each file
// chooser. The file's bytes are settings_codec.h's.
#pragma once

#include <optional>
#include <string>

#include "core/settings/settings_codec.h"

// profile folder + "/" + kSettingsFileName; none without a profile folder.
std::optional<std::string> settingsFilePath();

// Reads the settings file into memory (a missing or unreadable file gives the
// defaults) and hands the language code to the language state (savedLanguage).
void loadSettings();

// Writes the settings from memory, with savedLanguage() as the language code,
// replacing the file as a whole. Call it after every change. False on failure
// (also said on standard error: the change still holds for this run). Nothing
// is written, and false, without a profile folder.
bool saveSettings();

bool checkUpdatesAtStartup();
void setCheckUpdatesAtStartup(bool on);

const std::optional<std::string>& rememberedFolder(SettingsFolder which);
void setRememberedFolder(SettingsFolder which, std::optional<std::string> folder);
// setRememberedFolder, then saveSettings.
bool rememberFolder(SettingsFolder which, const std::string& folder);
