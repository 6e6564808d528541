/*
 * Decodes the 16 data bytes of a diagnostics frame into readings, grades the three byte values
 * against their ranges, and formats numbers in the shapes printf would give in the C locale.
 * decodeDiagnostics fills DiagnosticReadings through littleEndianFloat. The text functions go
 * through fixedText or formatText.
 */
#include "core/monitors/diagnostics_values.h"

#include <bit>
#include <charconv>
#include <limits>

#include "core/ui/format.h"

namespace {

constexpr size_t kLongitudeAt = 4;
constexpr size_t kLatitudeAt = 8;
constexpr size_t kVoltageAt = 12;
constexpr uint8_t kCsqNotKnown = 99;
constexpr uint8_t kLastGoodHdop = 34;
constexpr uint8_t kLastBadCsq = 18;
constexpr int kCoordinateDecimals = 6;  // "%f"
constexpr int kVoltageDecimals = 2;     // "%3.2f"
constexpr size_t kVoltageWidth = 3;

// printf's "%<width>.<decimals>f" in the C locale: always a point, whatever
// LC_NUMERIC the toolkit set from the environment ("12,35" under pl_PL).
std::string fixedText(float value, int decimals, size_t width = 0)
{
    // Sign, every integer digit of the largest float, point, decimals.
    char text[std::numeric_limits<float>::max_exponent10 + 4 + kCoordinateDecimals];
    // to_chars ignores the locale, so the decimal point stays a point; the float is widened to
    // double for output.
    const auto written =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, decimals);
    // On an error, such as a buffer that is too small, the text is empty.
    if (written.ec != std::errc{})
        return {};
    std::string shown(text, written.ptr);
    // Pads on the left with spaces and never truncates, as printf's width does.
    if (shown.size() < width)
        shown.insert(0, width - shown.size(), ' ');
    return shown;
}

}  // namespace

float littleEndianFloat(const uint8_t* bytes)
{
    // Byte 0 is the least significant: the bytes 00 00 80 3F give the bits 0x3F800000, which is
    // 1.0f.
    const uint32_t bits = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                          static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return std::bit_cast<float>(bits);
}

bool decodeDiagnostics(const uint8_t* data, size_t length, DiagnosticReadings& out)
{
    // Bytes beyond 16 are ignored, and byte 3 is never read.
    if (data == nullptr || length < kDiagnosticsBytes)
        return false;
    out.gsmRegistered = data[0];
    out.gsmCsq = data[1];
    out.gpsHdop = data[2];
    out.longitude = littleEndianFloat(data + kLongitudeAt);
    out.latitude = littleEndianFloat(data + kLatitudeAt);
    out.supplyVoltage = littleEndianFloat(data + kVoltageAt);
    return true;
}

bool gsmRegistrationGood(uint8_t value)
{
    return value != 0;
}

bool gsmCsqGood(uint8_t value)
{
    // 18 is bad, 19 is good, and 99 is bad.
    return value > kLastBadCsq && value != kCsqNotKnown;
}

bool gpsHdopGood(uint8_t value)
{
    // 0, and everything from 35 up, is bad.
    return value >= 1 && value <= kLastGoodHdop;
}

std::string diagnosticByteText(uint8_t value)
{
    return formatText("%d", value);
}

std::string coordinateText(float value)
{
    // 21.5 gives "21.500000".
    return fixedText(value, kCoordinateDecimals);
}

std::string voltageText(float value)
{
    return fixedText(value, kVoltageDecimals, kVoltageWidth);
}
