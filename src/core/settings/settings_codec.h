// The settings file's bytes, apart from where the file lives and what the
// program does with it.
//
// File layout, no header, no padding: one flag byte (non-zero: check for
// updates at start-up), then five NUL-terminated texts: language code,
// firmware folder, log folder, remote list folder, configuration folder. An
// empty text means "not set".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr char kSettingsFileName[] = ".kv512rc";
// Bytes of the file that are read at most; a record is written only as long as
// it can be read back whole.
constexpr size_t kSettingsReadLimit = 1995;
// Zero bytes appended after the data read, so missing trailing texts read as empty.
constexpr size_t kSettingsPadding = 5;

enum class SettingsFolder : int { Firmware = 0, Log = 1, RemoteList = 2, Configuration = 3 };
constexpr int kSettingsFolderCount = 4;

struct UserSettings {
    bool check_updates_at_startup = true;
    std::string language;
    // In file order; none is written as an empty text.
    std::array<std::optional<std::string>, kSettingsFolderCount> folders;
};

// The settings held in the bytes read from the file (only the first
// kSettingsReadLimit count). No bytes: update check on, nothing else set.
// Every folder of the result is a text, possibly empty.
UserSettings decodeSettings(std::span<const uint8_t> bytes);

// The file bytes for the settings. A text is written up to its first NUL, the
// language code with at most 19 characters (its field in memory). A
// folder that would take the record past kSettingsReadLimit is written empty,
// since a reader would get only part of it.
std::vector<uint8_t> encodeSettings(const UserSettings& settings);
