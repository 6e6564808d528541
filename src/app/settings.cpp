/*
 * Keeps the user settings in memory and in one file under the profile folder. The file holds a
 * flag byte for the update check, then the language and each remembered folder as NUL-ended texts.
 * decodeSettings reads at most the read limit and pads zeros so short files still decode;
 * encodeSettings cuts the language and drops folders that would overflow the limit. loadSettings
 * fills the state and the saved language, and saveSettings writes them back.
 */
#include "app/settings.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "i18n/language.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace {

struct SettingsState {
    bool check_updates_at_startup = true;
    std::array<std::optional<std::string>, kSettingsFolderCount> folders;
};

SettingsState& state()
{
    static SettingsState s;
    return s;
}

// Text starting at pos up to the next NUL or the end; pos moves past the NUL.
std::string nextText(const std::vector<uint8_t>& buffer, size_t& pos)
{
    // Past the end of the buffer the text is empty and pos stays.
    if (pos >= buffer.size()) return {};
    const auto begin = buffer.begin() + static_cast<std::ptrdiff_t>(pos);
    const auto end = std::find(begin, buffer.end(), uint8_t{0});
    std::string text(begin, end);
    // pos skips the NUL; the zero padding gives a text cut off at the read limit its end.
    pos += text.size() + 1;
    return text;
}

std::string_view upToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

void appendText(std::vector<uint8_t>& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

int folderIndex(SettingsFolder which)
{
    // An out-of-range folder value maps to the first or last folder.
    return std::clamp(static_cast<int>(which), 0, kSettingsFolderCount - 1);
}

}  // namespace

UserSettings decodeSettings(std::span<const uint8_t> bytes)
{
    const size_t length = std::min(bytes.size(), kSettingsReadLimit);
    std::vector<uint8_t> buffer(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    buffer.insert(buffer.end(), kSettingsPadding, uint8_t{0});

    UserSettings settings;
    // An empty or missing file keeps the update check on; otherwise any nonzero first byte does.
    settings.check_updates_at_startup = length == 0 || buffer[0] != 0;
    size_t pos = 1;
    settings.language = nextText(buffer, pos);
    // An empty text comes back as an empty string, not as no folder.
    for (auto& folder : settings.folders) folder = nextText(buffer, pos);
    return settings;
}

std::vector<uint8_t> encodeSettings(const UserSettings& settings)
{
    std::vector<uint8_t> out;
    out.push_back(settings.check_updates_at_startup ? 1 : 0);
    // The language is cut at any NUL and left room for its own NUL within the field.
    appendText(out, upToNul(settings.language).substr(0, kLanguageCodeField - 1));

    // Room left for the folders, one NUL each included.
    const size_t used = out.size();
    size_t room = used < kSettingsReadLimit ? kSettingsReadLimit - used : 0;
    // One byte is held back for each folder's NUL: with a limit of 100, 4 bytes used and three
    // folders, 93 bytes remain for the texts.
    room = room > kSettingsFolderCount ? room - kSettingsFolderCount : 0;
    for (const auto& folder : settings.folders) {
        std::string_view text = folder ? upToNul(*folder) : std::string_view{};
        // A folder that does not fit is saved empty, not cut, and a shorter one after it may still
        // fit.
        if (text.size() > room) text = {};
        room -= text.size();
        appendText(out, text);
    }
    return out;
}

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
        // A missing or unreadable file leaves the bytes empty, so the defaults apply.
        if (auto data = platformReadFile(*path, kSettingsReadLimit)) bytes = std::move(*data);
    }
    UserSettings settings = decodeSettings(bytes);
    SettingsState& s = state();
    s.check_updates_at_startup = settings.check_updates_at_startup;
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
    setRememberedFolder(which, folder);
    // Each remembered folder writes the whole file at once, and the result is whether that save
    // worked.
    return saveSettings();
}
