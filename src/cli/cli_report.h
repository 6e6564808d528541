// What kvprog-cli prints and logs, built from plain values: the identity as
// text or JSON, the labels of the diff, the station log's CSV lines and the
// CRC-32 of configuration blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/cfg_file.h"
#include "platform/clock.h"

struct IdentitySummary {
    int model = 0;
    int firmwareMajor = 0;
    int firmwareMinor = 0;
    int family = 0;
    int variant = 0;
    std::string variantName;      // the window's name of the variant, or its number
    std::optional<int32_t> serial;  // none when the device has no serial number
};

// "4.28": major, ".", minor in two digits.
std::string firmwareVersionText(int major, int minor);
// One line per item, labelled.
std::string identityText(const IdentitySummary& identity);
// One JSON object on one line.
std::string identityJson(const IdentitySummary& identity);
// A JSON string literal with its quotes.
std::string jsonString(std::string_view text);

// The label of a .cfg key in the UI language, as its row shows it (the phone
// flags after their number's label).
std::string cfgKeyLabel(const CfgKeyEntry& entry);

struct StationRecord {
    WallTime time{};
    std::optional<int32_t> serial;
    std::string operation;
    std::string firmwareBefore;
    std::string firmwareAfter;
    std::optional<uint32_t> crc;  // of the configuration blocks written or read
    std::string result;
};

// "2026-12-12T21:05:09"
std::string isoLocalTime(const WallTime& time);
// A CSV field, quoted when it holds a comma, a quote, CR or LF.
std::string csvField(std::string_view text);
// With CR LF at the end.
std::string stationLogHeader();
std::string stationLogLine(const StationRecord& record);

// One connected unit in list: its path, its USB port (empty when the system
// does not tell), "application", "unsupported", "bootloader", "busy" (another
// program of ours holds it), "no-access" or "silent"; the identity for an
// application (and an unsupported one).
struct UnitSummary {
    std::string path;
    std::string port;
    std::string state;
    std::optional<int> model;
    std::string identifier;
    std::optional<int32_t> serial;
};
// "PATH<TAB>PORT<TAB>STATE" ("-" for no port), then model, identifier and
// serial ("-" for none) when known; LF at the end.
std::string unitLine(const UnitSummary& unit);
// A JSON array, one unit's object per line.
std::string unitListJson(const std::vector<UnitSummary>& units);

// One differing field in diff. The car number's rows carry the vehicle's
// name beside the number.
struct DiffRow {
    std::string key;
    std::string label;
    std::string device;
    std::string file;
    std::string byDefault;
    // The vehicles the three car numbers name, empty when none (other rows: empty).
    std::string deviceName;
    std::string fileName;
    std::string defaultName;
};
// The header line of diff's tab-separated rows.
std::string diffHeader();
// The values tab-separated, a vehicle's name in brackets after its number.
std::string diffLine(const DiffRow& row);
// A JSON object: "differs" and the rows' array, one row per line.
std::string diffJson(const std::vector<DiffRow>& rows, bool differs);
