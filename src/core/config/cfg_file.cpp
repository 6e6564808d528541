/*
 * Turns .cfg settings into text and back. Writing goes from a value set to `cfgWriteValue` per
 * key, then `cfgLinesInTableOrder`, `cfgFileText` and `writeCfgFile`. Reading goes from
 * `readCfgFile` to `parseCfgText` and `parseLine`, which produce raw key/value lines; callers look
 * up each key with `findCfgKey` and decode its value with `cfgReadValue`. Nothing is held between
 * calls: every function works only on its arguments and the constant key table.
 */
#include "core/config/cfg_file.h"

#include <algorithm>
#include <cstdio>

#include "core/config/marks.h"
#include "core/i18n/utf8_text.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kCfgExtensionLower = ".cfg";
constexpr std::string_view kCfgExtensionUpper = ".CFG";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kReplacement = "?";  // 7-bit, as the file is written

// Highest button value of each button group; reading clamps a value into 0 up to these, so a
// button that exists is always chosen.
constexpr int32_t kNoYesMax = 1;
constexpr int32_t kPhoneCountMax = 3;
constexpr int32_t kVoiceAttemptsMax = 2;


bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

void appendWithoutLineBreaks(std::string& out, std::string_view text)
{
    for (const char c : text)
        if (c != '\r' && c != '\n' && c != '\0')
            out += c;
}

// One line (without its end): judged up to its first NUL, split at its first "=".
void parseLine(std::string_view line, std::vector<CfgLine>& lines)
{
    line = line.substr(0, line.find('\0'));
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return;
    // The key is kept raw, blanks included, so "siren = 1" gives the key "siren " and `findCfgKey`
    // does not match it.
    lines.push_back(CfgLine{std::string(line.substr(0, equals)),
                            validUtf8(line.substr(equals + 1), kReplacement, kCfgMaxValueBytes)});
}

}  // namespace

const CfgKeyEntry* findCfgKey(std::string_view key)
{
    for (const CfgKeyEntry& entry : kCfgKeyTable)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

std::string cfgWriteValue(CfgKind kind, int32_t number, std::string_view text)
{
    switch (kind) {
    case CfgKind::NumericEntry:
        return std::to_string(integerValueOfText(text));
    case CfgKind::TextEntry:
        return std::string(text);
    // Example: number 2 with text "11.5" writes "2;11.5", while number 1 with the same text writes
    // only "1".
    case CfgKind::Threshold: {
        std::string value = std::to_string(number);
        if (number == kCfgThresholdWithText) {
            value += kCfgThresholdSeparator;
            value += text;
        }
        return value;
    }
    // List, NoYesPair, CheckBox, PhoneCount, VoiceAttempts and CarNumber write their number in
    // decimal, so "no option chosen" is written as "-1".
    default:
        return std::to_string(number);
    }
}

CfgReading cfgReadValue(CfgKind kind, std::string_view value)
{
    CfgReading reading;
    switch (kind) {
    case CfgKind::NumericEntry:
    case CfgKind::TextEntry:
        reading.text = std::string(value);
        reading.hasText = true;
        reading.number = kind == CfgKind::NumericEntry ? integerValueOfText(value) : 0;
        break;
    case CfgKind::NoYesPair:
        // Example: "5" reads as 1 and "-3" reads as 0.
        reading.number = std::clamp(integerValueOfText(value), 0, kNoYesMax);
        break;
    case CfgKind::CheckBox:
        // Any nonzero value turns the box on, so "7" reads as 1.
        reading.number = integerValueOfText(value) != 0 ? 1 : 0;
        break;
    case CfgKind::PhoneCount:
        reading.number = std::clamp(integerValueOfText(value), 0, kPhoneCountMax);
        break;
    case CfgKind::VoiceAttempts:
        reading.number = std::clamp(integerValueOfText(value), 0, kVoiceAttemptsMax);
        break;
    case CfgKind::Threshold: {
        // Example: "2;12" gives number 2 and text "12" with hasText set, while "1" gives number 1
        // and leaves hasText false. substr(0, npos) takes the whole value.
        const size_t separator = value.find(kCfgThresholdSeparator);
        reading.number = integerValueOfText(value.substr(0, separator));
        if (separator != std::string_view::npos) {
            reading.text = validUtf8(value.substr(separator + 1), kReplacement, kCfgMaxThresholdTextBytes);
            reading.hasText = true;
        }
        break;
    }
    // These are not clamped; callers judge the range.
    case CfgKind::List:
    case CfgKind::CarNumber:
        reading.number = integerValueOfText(value);
        break;
    }
    return reading;
}

std::vector<CfgLine> parseCfgText(std::span<const uint8_t> bytes)
{
    // Views the same bytes as characters without copying them.
    return parseCfgText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<CfgLine> parseCfgText(std::string_view text)
{
    std::vector<CfgLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        // When no further CR or LF exists, find_first_of returns npos; the min turns that into the
        // end of the text, so the last line needs no line end.
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        parseLine(text.substr(start, end - start), lines);
        start = end + 1;  // CR LF leaves an empty line between, which has no "="
    }
    return lines;
}

std::string cfgFileText(std::span<const CfgLine> lines)
{
    std::string text;
    for (const CfgLine& line : lines) {
        appendWithoutLineBreaks(text, line.key);
        text += '=';
        appendWithoutLineBreaks(text, line.value);
        text += kLineEnd;
    }
    return text;
}

std::vector<CfgLine> cfgLinesInTableOrder(const CfgValues& values)
{
    std::vector<CfgLine> lines;
    lines.reserve(kCfgKeyCount);
    for (const CfgKeyEntry& entry : kCfgKeyTable)
        lines.push_back(CfgLine{std::string(entry.key), values[cfgKeyIndex(entry.id)]});
    return lines;
}

std::string cfgFileNameWithExtension(std::string_view name)
{
    std::string result(name);
    // Example: "setup" becomes "setup.cfg", "a.CFG" stays as it is, and "a.Cfg" becomes
    // "a.Cfg.cfg".
    if (!endsWith(name, kCfgExtensionLower) && !endsWith(name, kCfgExtensionUpper))
        result += kCfgExtensionLower;
    return result;
}

std::optional<std::vector<CfgLine>> readCfgFile(const std::string& path)
{
    const auto bytes = platformReadFile(path, kCfgMaxFileBytes);
    // A file that cannot be read gives nullopt. An empty file gives an empty vector of lines
    // instead.
    if (!bytes)
        return std::nullopt;
    return parseCfgText(std::span<const uint8_t>(*bytes));
}

bool writeCfgFile(const std::string& path, std::span<const CfgLine> lines)
{
    // The whole text is built first and handed over in a single write call.
    return platformWriteFile(path, std::string_view(cfgFileText(lines)));
}
