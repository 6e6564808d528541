// BLE module firmware files (.ble) and the module bootloader's wire forms,
// computed without a device: the file check, the 46-byte block frame with its
// 7-bit-clean mask, offset and checksum bytes, the block total the bootloader
// echoes, the two finishing commands, and the frames that answer each step.
// The device I/O that sends and waits is in radio/ble_update.h.
//
// File: bytes 0-7 the tag "BLERADIo" (only the first seven are checked), then
// the image payload, written to the module from payload offset 0 upward.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/link/frame.h"

constexpr size_t kBleTagSize = 8;
constexpr size_t kBleTagCheckedSize = 7;
constexpr size_t kBlePayloadLimit = 32768;
// Bytes of a file read at most; the rest of a longer file is not looked at.
constexpr size_t kBleReadLimit = kBleTagSize + kBlePayloadLimit;
constexpr size_t kBleBlockSize = 32;
constexpr size_t kBleFrameSize = 46;

enum class BleFileCheck {
    Usable,
    Unreadable,  // nothing was read
    Corrupted,   // the first seven bytes are not "BLERADI"
};

// An image that passed the check: `fileSize` bytes were read, the payload is
// everything after the tag.
struct BleImage {
    size_t fileSize = 0;
    std::vector<uint8_t> payload;
};

// The verdict on the bytes read from a file (at most kBleReadLimit are
// looked at). `image` is filled only for a usable one.
BleFileCheck checkBleFile(std::span<const uint8_t> bytes, BleImage* image);

// Reads at most kBleReadLimit bytes of the file named by a UTF-8 path, then checkBleFile.
BleFileCheck loadBleFile(const std::string& path, BleImage* image);

// One block as it goes to the bootloader: the data of a module write
// (address 0x00, write data, count 42, 0xFF, then 42 bytes) and the block
// total T, the sum of the 32 full data bytes, which the bootloader echoes.
struct BleBlockFrame {
    std::array<uint8_t, kBleFrameSize> bytes{};
    unsigned total = 0;
};

// The block at payload `offset` (a multiple of 32 below the payload's size).
// Bytes past the payload's end in a last, partial block are sent as 0.
BleBlockFrame buildBleBlockFrame(std::span<const uint8_t> payload, size_t offset);

// Blocks a payload of `payloadSize` bytes takes.
size_t bleBlockCount(size_t payloadSize);

// The percentage shown before the block at `offset`: offset * 98 / fileSize + 2.
int bleBlockPercent(size_t offset, size_t fileSize);

// Module write payloads of the bootloader steps, whole (device command 0x86).
using BleCommand = std::array<uint8_t, 6>;
extern const BleCommand kBleFinishCommand1;  // 0x00, 0xBB, 0x02, 0xFF, 0x60, 0xE0
extern const BleCommand kBleFinishCommand2;  // 0x00, 0xBB, 0x02, 0xFF, 0x00, 0x80
extern const std::array<uint8_t, 4> kBleEnterBootloader;  // to the application: 0x30, 0xC1, 0x00, 0xFF
extern const std::array<uint8_t, 4> kBleResetModule;      // 0x30, 0xC0, 0x00, 0xFF
// Module read payloads (device command 0x87).
extern const std::array<uint8_t, 3> kBleStatusRead;        // 0x30, 0xBD, 0x03
extern const std::array<uint8_t, 3> kBleVerificationRead;  // 0x00, 0xBC, 0x04
extern const std::array<uint8_t, 3> kBleConfirmationRead;  // 0x00, 0xBC, 0x02

// The frames that answer them. The echoed module address is not looked at;
// a byte the frame does not carry reads as 0.
bool isBleStatusReply(const Response& frame);
bool bleBootloaderReady(const Response& frame);  // a status reply that says "ready"
bool isBleBlockAck(const Response& frame);
bool isBleBlockVerified(const Response& frame, unsigned total);
bool isBleFinishAck(const Response& frame);
bool isBleFinishConfirmed(const Response& frame);
