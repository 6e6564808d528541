// The device's diagnostic values (reply code 15) and how the diagnostics
// window shows them: which values are good, and their text.
//
// Data of a code-15 frame, 16 bytes: 0 GSM registration (0/1), 1 GSM signal
// quality (CSQ), 2 GPS HDOP, 3 unused, 4-7 longitude, 8-11 latitude, 12-15
// supply voltage in volts; the three values are IEEE floats, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kDiagnosticsBytes = 16;

struct DiagnosticReadings {
    uint8_t gsmRegistered = 0;
    uint8_t gsmCsq = 0;
    uint8_t gpsHdop = 0;
    float longitude = 0;
    float latitude = 0;
    float supplyVoltage = 0;
};

// The four bytes at `bytes` as a little-endian IEEE single.
float littleEndianFloat(const uint8_t* bytes);

// False (and `out` untouched) when fewer than kDiagnosticsBytes bytes came:
// a short frame is not read past its end.
bool decodeDiagnostics(const uint8_t* data, size_t length, DiagnosticReadings& out);

// The good ranges: registered is anything but 0; CSQ above 18 but not 99 (the
// modem's "not known"); HDOP 1 to 34 (0 means no fix).
bool gsmRegistrationGood(uint8_t value);
bool gsmCsqGood(uint8_t value);
bool gpsHdopGood(uint8_t value);

// The shapes of printf's "%d", "%f" and "%3.2f", with a point whatever the
// locale: the device's numbers read the same on every machine.
std::string diagnosticByteText(uint8_t value);  // "%d"
std::string coordinateText(float value);        // "%f"
std::string voltageText(float value);           // "%3.2f"
