/*
 * Builds bootloader packets and reads its replies as plain byte arrays. commandPacket gives a
 * zeroed packet carrying the command, and blockPacket adds address, size and right-aligned data on
 * top of it. outputReport wraps any packet for sending. A query reply is decoded field by field by
 * parseQueryReply and compared against the fixed prefix by queryReplyVerifies; the two checks are
 * independent.
 */
#include "core/firmware/bootloader_packet.h"

#include <algorithm>

namespace {

uint32_t littleEndian32(std::span<const uint8_t> bytes, size_t at)
{
    // Low byte first: bytes 78 56 34 12 give 0x12345678. The caller must have four bytes from `at`
    // on.
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

constexpr size_t kReplyBlockSize = 1;
constexpr size_t kReplyRegionStart = 4;
constexpr size_t kReplyRegionLength = 8;
// The hardware type starts at byte 13, unaligned, right after the 13-byte prefix.
constexpr size_t kReplyHardwareType = 13;
constexpr size_t kReplyVersion = 17;
static_assert(kReplyVersion + 4 <= kBootloaderPacketSize, "the reply fields fit one report");

}  // namespace

BootloaderPacket commandPacket(uint8_t command)
{
    BootloaderPacket packet{};
    // Every other byte stays zero, as the protocol wants for unused fields.
    packet[0] = command;
    return packet;
}

std::optional<BootloaderPacket> blockPacket(uint8_t command, uint32_t address, std::span<const uint8_t> data)
{
    if (data.size() > kPacketDataCapacity)
        return std::nullopt;
    BootloaderPacket packet = commandPacket(command);
    for (size_t i = 0; i < 4; ++i)
        packet[kPacketAddressOffset + i] = static_cast<uint8_t>(address >> (8 * i));
    // Fits one byte: the size check above caps it at 56.
    packet[kPacketSizeOffset] = static_cast<uint8_t>(data.size());
    // Data end at byte 63: 56 bytes start at 8, 8 bytes start at 56, and the bytes before them
    // stay zero.
    std::copy(data.begin(), data.end(), packet.end() - static_cast<std::ptrdiff_t>(data.size()));
    return packet;
}

BootloaderReport outputReport(const BootloaderPacket& packet)
{
    BootloaderReport report{};
    // report[0] stays 0, the report number; the packet fills bytes 1-64.
    std::copy(packet.begin(), packet.end(), report.begin() + 1);
    return report;
}

std::optional<QueryReply> parseQueryReply(std::span<const uint8_t> reply)
{
    // Only size and command echo are checked here; the prefix is checked by queryReplyVerifies.
    if (reply.size() != kBootloaderPacketSize || reply[0] != bootloader::Query)
        return std::nullopt;
    QueryReply parsed{};
    parsed.block_size = reply[kReplyBlockSize];
    parsed.region_start = littleEndian32(reply, kReplyRegionStart);
    parsed.region_length = littleEndian32(reply, kReplyRegionLength);
    parsed.hardware_type = littleEndian32(reply, kReplyHardwareType);
    parsed.bootloader_version = littleEndian32(reply, kReplyVersion);
    return parsed;
}

bool queryReplyVerifies(std::span<const uint8_t> reply)
{
    // The size test comes first, so the 13-byte compare never reads past a short reply.
    return reply.size() == kBootloaderPacketSize &&
           std::equal(kQueryReplyPrefix.begin(), kQueryReplyPrefix.end(), reply.begin());
}
