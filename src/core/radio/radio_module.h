// The fitted radio module as the alarm unit sees it, computed without a device:
// its 1-Wire ROM ID, the bus scan reply that lists the bus, and the radio link
// command that addresses the module.
//
// Bus scan reply (device command 0x80 with 0x00): code 1, two data bytes, then
// records of 12 bytes from response byte 4 on, each an 8-byte ROM ID (family
// code first) and 4 bytes not used here.
// Radio link command (device command 0x82), 10 bytes: mode, 0x00 or 0x01, ID.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/link/frame.h"

constexpr size_t kOnewireIdSize = 8;
using OnewireId = std::array<uint8_t, kOnewireIdSize>;

constexpr uint16_t kOnewireIdAddress = 612;  // parameter memory
constexpr uint8_t kRfModuleFamily = 0xA0;
constexpr uint8_t kBleModuleFamily = 0xA1;

constexpr size_t kBusScanFirstRecord = 4;    // response byte of the first record
constexpr size_t kBusScanRecordSize = 12;
constexpr int kBusScanMinBytes = 11;         // decoded bytes of a reply that can list a record

constexpr size_t kRadioLinkCommandSize = 10;
using RadioLinkCommand = std::array<uint8_t, kRadioLinkCommandSize>;
constexpr uint8_t kRadioLinkDetectMode = 0x30;

// "0123456789ABCDEF": the 16 upper-case digits, stored order.
std::string onewireIdText(const OnewireId& id);

// The radio link command: mode byte, second byte, then the 8 ID bytes.
RadioLinkCommand radioLinkCommand(uint8_t mode, uint8_t second, const OnewireId& id);
// The ID of the radio link command that addresses no module in particular.
constexpr OnewireId kNoModuleId{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The first record of a bus scan reply whose ROM ID starts with a module
// family code (0xA0 or 0xA1), or nothing: not code 1, 10 decoded bytes or
// fewer, or no such record. A record counts when its 8 ID bytes lie before
// the checksum (the last record may come without its 4 unused bytes), so the
// checksum byte or a cut ID is never taken for a module.
std::optional<OnewireId> findModuleRecord(const Response& frame);
