// What kvprog-cli prints and logs, built from plain values: the identity as
// text or JSON, the labels of the diff, the station log's CSV lines and the
// CRC-32 of configuration blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// CRC-32 (IEEE, reflected 0xEDB88320); "123456789" gives 0xCBF43926.
uint32_t crc32Update(uint32_t crc, std::span<const uint8_t> bytes);
uint32_t crc32Of(std::span<const uint8_t> bytes);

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
