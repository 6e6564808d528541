// The bootloader's packet protocol: 64-byte packets sent as 65-byte HID output
// reports (report number 0 first), 64-byte input reports back. Built and read
// here without a device.
//
// Packet: byte 0 command, 1-4 flash address (little-endian), 5 data size,
// 6-7 zero, 8-63 the data field with the data right-aligned in it (an 8-byte
// block sits in bytes 56-63), zeros before. Fields a command does not use are zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

constexpr size_t kBootloaderPacketSize = 64;
constexpr size_t kBootloaderReportSize = kBootloaderPacketSize + 1;  // report number 0 first
constexpr size_t kPacketAddressOffset = 1;
constexpr size_t kPacketSizeOffset = 5;
constexpr size_t kPacketDataOffset = 8;
constexpr size_t kPacketDataCapacity = kBootloaderPacketSize - kPacketDataOffset;
constexpr size_t kFlashBlockSize = 56;  // bytes written per block

constexpr uint32_t kFlashRegionStart = 0x1D006000;
constexpr uint32_t kFlashRegionLength = 0x0007A000;
constexpr uint32_t kApplicationMarkerAddress = 0x1D07FFF8;
static_assert(kApplicationMarkerAddress == kFlashRegionStart + kFlashRegionLength - 8,
              "the marker takes the last 8 bytes of the region");
static_assert(kFlashBlockSize <= kPacketDataCapacity, "a block fits the data field");

namespace bootloader {
constexpr uint8_t Query = 2;        // reply: 64 bytes, see QueryReply
constexpr uint8_t Unlock = 3;       // no reply
constexpr uint8_t Erase = 4;        // no reply; the next query waits for it
constexpr uint8_t WriteBlock = 5;   // address, size, data; no reply
constexpr uint8_t Commit = 6;       // no reply
constexpr uint8_t ReadBlock = 7;    // as the write; the reply equals the packet
constexpr uint8_t Restart = 8;      // no reply; the device restarts
}  // namespace bootloader

using BootloaderPacket = std::array<uint8_t, kBootloaderPacketSize>;
using BootloaderReport = std::array<uint8_t, kBootloaderReportSize>;
static_assert(sizeof(BootloaderPacket) == 64, "one packet is one 64-byte report");
static_assert(sizeof(BootloaderReport) == 65, "hid_write takes the report number first");

// A packet with only the command set.
BootloaderPacket commandPacket(uint8_t command);
// A block packet: address, size and the data right-aligned in the data field.
// None when the data do not fit the field.
std::optional<BootloaderPacket> blockPacket(uint8_t command, uint32_t address, std::span<const uint8_t> data);
// The output report carrying the packet.
BootloaderReport outputReport(const BootloaderPacket& packet);

// The first 13 bytes every query reply must start with.
constexpr std::array<uint8_t, 13> kQueryReplyPrefix = {0x02, 0x38, 0x03, 0x01, 0x00, 0x60, 0x00,
                                                       0x1D, 0x00, 0xA0, 0x07, 0x00, 0xFE};

struct QueryReply {
    uint8_t block_size;
    uint32_t region_start;
    uint32_t region_length;
    uint32_t hardware_type;
    uint32_t bootloader_version;  // major in bits 8 and up, minor in the low byte

    int versionMajor() const { return static_cast<int>(bootloader_version >> 8); }
    int versionMinor() const { return static_cast<int>(bootloader_version & 0xFF); }
};

// The fields of a 64-byte query reply; none when it is not 64 bytes or does
// not echo the query command.
std::optional<QueryReply> parseQueryReply(std::span<const uint8_t> reply);
// The reply starts with kQueryReplyPrefix (and is 64 bytes).
bool queryReplyVerifies(std::span<const uint8_t> reply);
