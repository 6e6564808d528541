/*
 * Formats what the command line prints about units, identity, configuration keys, differences and
 * the station log, as text lines, tab-separated columns, CSV rows or JSON. Each function returns a
 * string and prints nothing, so callers choose the stream. JSON string values go through
 * jsonString, which escapes quotes, backslashes and control bytes, while numbers are written with
 * std::to_string and absent optionals as null. The station log's text fields go through csvField,
 * so a comma or line break inside a value keeps the row intact.
 */
#include "cli/cli_report.h"

#include <array>
#include <cstdio>

#include "core/i18n/messages.h"
#include "core/link/identity.h"

namespace {

// Eight upper-case hex digits, zero-padded, so 0x1A2B becomes "00001A2B"; the ninth char holds
// snprintf's terminator, so a full 32-bit value fits.
std::string hex8(uint32_t value)
{
    std::array<char, 9> text{};
    std::snprintf(text.data(), text.size(), "%08X", static_cast<unsigned>(value));
    return text.data();
}

// Phone index 0, 1 or 2 picks the first, second or third number's label; the modulo keeps any
// index inside the array, so 3 reads as the first.
MessageId phoneLabel(int phone)
{
    constexpr std::array<MessageId, 3> kLabels = {MessageId::FirstMobileNumber, MessageId::SecondMobileNumber,
                                                  MessageId::ThirdMobileNumber};
    return kLabels[static_cast<size_t>(phone) % kLabels.size()];
}

}  // namespace

// The minor version is padded to two digits: major 2 with minor 5 gives "2.05", and minor 12 gives
// "2.12".
std::string firmwareVersionText(int major, int minor)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%d.%02d", major, minor);
    return text.data();
}

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            out += escaped.data();
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// One "name: value" line per field; a serial that is not known prints as "-".
std::string identityText(const IdentitySummary& id)
{
    std::string text;
    text += "model: " + std::to_string(id.model) + "\n";
    text += "firmware: " + firmwareVersionText(id.firmwareMajor, id.firmwareMinor) + "\n";
    text += "identifier: " + firmwareIdentifier(id.model, id.firmwareMajor, id.firmwareMinor) + "\n";
    text += "family: " + std::to_string(id.family) + "\n";
    text += "variant: " + std::to_string(id.variant) + " " + id.variantName + "\n";
    text += "serial: " + (id.serial ? std::to_string(*id.serial) : std::string("-")) + "\n";
    return text;
}

// The same fields as identityText on one line, with firmware and identifier as JSON strings and an
// unknown serial as null.
std::string identityJson(const IdentitySummary& id)
{
    const std::string identifier = firmwareIdentifier(id.model, id.firmwareMajor, id.firmwareMinor);
    return "{\"model\": " + std::to_string(id.model) +
           ", \"firmware\": " + jsonString(firmwareVersionText(id.firmwareMajor, id.firmwareMinor)) +
           ", \"identifier\": " + jsonString(identifier) + ", \"family\": " + std::to_string(id.family) +
           ", \"variant\": " + std::to_string(id.variant) + ", \"variant_name\": " + jsonString(id.variantName) +
           ", \"serial\": " + (id.serial ? std::to_string(*id.serial) : std::string("null")) + "}";
}

// Check boxes and text entries are phone settings, labelled by phone index, with check boxes
// adding TEL, SMS or AP; other entries are labelled by key, and a key with no label falls back to
// its raw key text.
std::string cfgKeyLabel(const CfgKeyEntry& entry)
{
    switch (entry.kind) {
    case CfgKind::CheckBox: {
        // Any flag other than Tel or Sms is shown as AP.
        const char* flag = entry.flag == PhoneFlag::Tel ? "TEL" : entry.flag == PhoneFlag::Sms ? "SMS" : "AP";
        return std::string(msg(phoneLabel(entry.phone))) + " " + flag;
    }
    case CfgKind::TextEntry: return msg(phoneLabel(entry.phone));
    default: break;
    }
    switch (entry.id) {
    case CfgKey::OperatingMode: return msg(MessageId::OperatingMode);
    case CfgKey::CarNumber: return msg(MessageId::CarModel);
    case CfgKey::CanLevel: return msg(MessageId::CarTypeSelection);
    case CfgKey::GreyWireActiveSignal: return msg(MessageId::GreyWireActiveSignal);
    case CfgKey::GreyWireMinLength: return msg(MessageId::MinGreyWireSignalLength);
    case CfgKey::HazardLightsMode: return msg(MessageId::HazardLightsOutputMode);
    case CfgKey::CanBusControl: return msg(MessageId::CanBusControl);
    case CfgKey::AudibleConfirmation: return msg(MessageId::AudibleConfirmation);
    case CfgKey::PowerWindows: return msg(MessageId::PowerWindows);
    case CfgKey::Rearming: return "Rearming:";  // the same in every language
    case CfgKey::DisarmingByRemotes: return msg(MessageId::DisarmingByVoranRemotesOnly);
    case CfgKey::AntiHijack: return msg(MessageId::AntiHijackImmobiliserFunction);
    case CfgKey::CanBusIgnoreCode: return msg(MessageId::CanSignalIgnoreCode);
    case CfgKey::AuxMode: return msg(MessageId::AuxConfiguration);
    case CfgKey::Immobiliser: return msg(MessageId::Immobiliser);
    case CfgKey::Siren: return msg(MessageId::SirenType);
    case CfgKey::PowerSupplyStatus: return msg(MessageId::PowerSupplyStatusInSms);
    case CfgKey::Threshold: return msg(MessageId::BatteryVoltageDropThreshold);
    case CfgKey::GpsModule: return msg(MessageId::GpsModule);
    case CfgKey::Kvpin: return msg(MessageId::KvpinFiveDigits);
    case CfgKey::PhoneCount: return msg(MessageId::NumberOfMobilePhones);
    case CfgKey::VoiceCallAttempts: return msg(MessageId::VoiceCallAttempts);
    case CfgKey::IgnitionStateSms: return msg(MessageId::IgnitionStateInStatusSms);
    case CfgKey::SystemStateSms: return msg(MessageId::SystemStateInStatusSms);
    case CfgKey::DoorStateSms: return msg(MessageId::DoorTrunkBonnetStateInStatusSms);
    case CfgKey::SmsForwarding: return msg(MessageId::SmsForwardingToFirstNumber);
    case CfgKey::Language: return msg(MessageId::LanguageLabel);
    default: return std::string(entry.key);
    }
}

// Year as four digits and the other fields as two, joined as YYYY-MM-DDTHH:MM:SS with no time
// zone.
std::string isoLocalTime(const WallTime& t)
{
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text.data();
}

// A field holding a comma, quote, CR or LF is wrapped in quotes with each inner quote doubled, so
// a"b becomes "a""b"; any other field is copied unchanged.
std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// The column order must match the fields stationLogLine writes; rows end in CRLF.
std::string stationLogHeader()
{
    return "time,serial,operation,firmware_before,firmware_after,crc32,result\r\n";
}

// An unknown serial or CRC leaves its field empty; both hold only digits or hex, so they skip
// csvField.
std::string stationLogLine(const StationRecord& r)
{
    return csvField(isoLocalTime(r.time)) + "," + (r.serial ? std::to_string(*r.serial) : std::string()) + "," +
           csvField(r.operation) + "," + csvField(r.firmwareBefore) + "," + csvField(r.firmwareAfter) + "," +
           (r.crc ? hex8(*r.crc) : std::string()) + "," + csvField(r.result) + "\r\n";
}

// Tab-separated path, port ("-" when empty) and state; model, identifier and serial follow only
// when the model is known, with a missing serial as "-".
std::string unitLine(const UnitSummary& unit)
{
    std::string line = unit.path + "\t" + (unit.port.empty() ? std::string("-") : unit.port) + "\t" + unit.state;
    if (unit.model)
        line += "\t" + std::to_string(*unit.model) + "\t" + unit.identifier + "\t" +
                (unit.serial ? std::to_string(*unit.serial) : std::string("-"));
    return line + "\n";
}

// One object per line inside a JSON array, so an empty list gives "[\n]\n"; where unitLine prints
// "-", this prints null.
std::string unitListJson(const std::vector<UnitSummary>& units)
{
    std::string text = "[";
    for (size_t i = 0; i < units.size(); ++i) {
        const UnitSummary& unit = units[i];
        // The first object follows a bare line feed and later ones a comma and line feed, so no
        // trailing comma appears.
        text += std::string(i == 0 ? "\n" : ",\n") + "{\"path\": " + jsonString(unit.path) +
                ", \"port\": " + (unit.port.empty() ? std::string("null") : jsonString(unit.port)) +
                ", \"state\": " + jsonString(unit.state);
        if (unit.model)
            text += ", \"model\": " + std::to_string(*unit.model) + ", \"identifier\": " +
                    jsonString(unit.identifier) +
                    ", \"serial\": " + (unit.serial ? std::to_string(*unit.serial) : std::string("null"));
        text += "}";
    }
    return text + "\n]\n";
}

// The columns match the fields diffLine writes.
std::string diffHeader()
{
    return "key\tfield\tdevice\tfile\tdefault\n";
}

namespace {

// Appends a known name in brackets, so value 3 with name "On" gives "3 (On)"; an empty name leaves
// the bare value.
std::string named(const std::string& value, const std::string& name)
{
    return name.empty() ? value : value + " (" + name + ")";
}

// An extra member for a name, or nothing when the name is empty, so the object leaves it out
// instead of holding an empty string.
std::string jsonName(const char* field, const std::string& name)
{
    return name.empty() ? std::string() : std::string(", \"") + field + "\": " + jsonString(name);
}

}  // namespace

std::string diffLine(const DiffRow& row)
{
    return row.key + "\t" + row.label + "\t" + named(row.device, row.deviceName) + "\t" +
           named(row.file, row.fileName) + "\t" + named(row.byDefault, row.defaultName) + "\n";
}

// The differs flag comes from the caller, not from the rows; each row becomes one object, its name
// members present only where a name is set, and the text ends with a line feed.
std::string diffJson(const std::vector<DiffRow>& rows, bool differs)
{
    std::string text = std::string("{\"differs\": ") + (differs ? "true" : "false") + ", \"fields\": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        const DiffRow& row = rows[i];
        text += std::string(i == 0 ? "\n" : ",\n") + "{\"key\": " + jsonString(row.key) +
                ", \"field\": " + jsonString(row.label) + ", \"device\": " + jsonString(row.device) +
                ", \"file\": " + jsonString(row.file) + ", \"default\": " + jsonString(row.byDefault) + jsonName("device_name", row.deviceName) +
                jsonName("file_name", row.fileName) + jsonName("default_name", row.defaultName) + "}";
    }
    return text + "\n]}\n";
}
