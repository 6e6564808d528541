// Every command code the program sends and every response code it reads.
// Payloads and replies are described next to each code.
#pragma once

#include <cstdint>

namespace command {
constexpr uint8_t Probe = 0x01;               // no data; answered by code 7 or the identity (code 8)
constexpr uint8_t AlternateProbe = 0x04;      // no data; answered by the identity (code 8)
constexpr uint8_t ReadBlockShort = 0x05;      // address - 512, length; code 6 echoes both, then the bytes
constexpr uint8_t WriteBlockShort = 0x06;     // address - 512, length, bytes; replies are drained
constexpr uint8_t SignalStatusRequest = 0x08; // 0x00; code 9 in a later pass
constexpr uint8_t ConfigurationWriteEnd = 0x09;  // no data, no reply
constexpr uint8_t EnterBootloader = 0x10;     // no data; the device restarts as "USB Bootloader"
constexpr uint8_t ReadBlockLong = 0x11;       // address high, low, length; code 6 echoes all three, then the bytes
constexpr uint8_t WriteBlockLong = 0x12;      // address high, low, length, bytes
constexpr uint8_t BusScan = 0x80;             // 0x00; code 1 with the modules found
constexpr uint8_t RadioLink = 0x82;           // mode, 0x00/0x01, 8 bytes onewire ID or 0xFF x 8
constexpr uint8_t RadioServiceMode = 0x85;    // 0x00 suspend, 0x01 resume
constexpr uint8_t ModuleWrite = 0x86;         // module address, operation, count, 0xFF, bytes
constexpr uint8_t ModuleRead = 0x87;          // module address, operation, maximum count
constexpr uint8_t HardwareVariantQuery = 0xF4;  // no data; code 1: family, variant
constexpr uint8_t SerialNumberQuery = 0xF6;   // no data; code 1: 4 bytes little-endian, signed, -1 = none
constexpr uint8_t DeviceReset = 0xFA;         // no data; one exchange, not examined
}  // namespace command

namespace reply {
constexpr uint8_t Generic = 1;
constexpr uint8_t BlockContents = 6;
constexpr uint8_t ProbeAnswer = 7;       // data 2, 1: probe with the alternate command
constexpr uint8_t Identity = 8;          // model (2 bytes little-endian), firmware major, minor
constexpr uint8_t SignalStatus = 9;      // 10 bytes, 80 signal bits
constexpr uint8_t DiagnosticValues = 15;
constexpr uint8_t TextMessage = 0xFF;    // logged by the link and skipped
}  // namespace reply
