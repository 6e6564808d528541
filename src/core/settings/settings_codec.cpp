/*
 * Converts UserSettings to and from the settings file's byte layout: a flag byte followed by
 * NUL-terminated texts. Decoding pads the input with zero bytes, so a short or cut-off file still
 * yields every text, empty where missing. Encoding cuts each text at its first NUL so that only
 * the terminators separate fields. It also drops any folder that would push the record past the
 * read limit.
 */
#include "core/settings/settings_codec.h"

#include <algorithm>
#include <string_view>

#include "core/i18n/language.h"

namespace {

// Text starting at pos up to the next NUL or the end; pos moves past the NUL.
std::string nextText(const std::vector<uint8_t>& buffer, size_t& pos)
{
    // Past the end (a previous text had no NUL), every later read is empty.
    if (pos >= buffer.size()) return {};
    const auto begin = buffer.begin() + static_cast<std::ptrdiff_t>(pos);
    const auto end = std::find(begin, buffer.end(), uint8_t{0});
    std::string text(begin, end);
    // Adds 1 for the NUL even when `end` is the buffer end, so pos can pass size() and later reads
    // return empty.
    pos += text.size() + 1;
    return text;
}

std::string_view upToNul(std::string_view text)
{
    // npos keeps the whole text. Cutting at an embedded NUL keeps it from splitting the field into
    // two on reading.
    return text.substr(0, text.find('\0'));
}

void appendText(std::vector<uint8_t>& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

}  // namespace

UserSettings decodeSettings(std::span<const uint8_t> bytes)
{
    const size_t length = std::min(bytes.size(), kSettingsReadLimit);
    std::vector<uint8_t> buffer(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    // The five zeros give each of the five texts a terminator even when the file stops inside the
    // first of them.
    buffer.insert(buffer.end(), kSettingsPadding, uint8_t{0});

    UserSettings settings;
    // An empty input turns the update check on; otherwise a zero flag byte turns it off.
    settings.check_updates_at_startup = length == 0 || buffer[0] != 0;
    size_t pos = 1;
    settings.language = nextText(buffer, pos);
    for (auto& folder : settings.folders) folder = nextText(buffer, pos);
    return settings;
}

std::vector<uint8_t> encodeSettings(const UserSettings& settings)
{
    std::vector<uint8_t> out;
    out.push_back(settings.check_updates_at_startup ? 1 : 0);
    appendText(out, upToNul(settings.language).substr(0, kLanguageCodeField - 1));

    // Room left for the folders, one NUL each included.
    const size_t used = out.size();
    // Example: flag plus "en" and its NUL gives used = 4. Room is then 1991, less one NUL per
    // folder, so 1987 characters remain for the four folder texts together.
    size_t room = used < kSettingsReadLimit ? kSettingsReadLimit - used : 0;
    room = room > kSettingsFolderCount ? room - kSettingsFolderCount : 0;
    for (const auto& folder : settings.folders) {
        std::string_view text = folder ? upToNul(*folder) : std::string_view{};
        // A folder that does not fit is written empty, but a shorter one after it may still fit in
        // the room left.
        if (text.size() > room) text = {};
        room -= text.size();
        appendText(out, text);
    }
    return out;
}
