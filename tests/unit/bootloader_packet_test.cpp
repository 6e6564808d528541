// Bootloader packets: the byte layout of requests and the query reply.
#include <gtest/gtest.h>

#include <numeric>

#include "core/firmware/bootloader_packet.h"

namespace {

TEST(BootloaderPacket, FullBlockFillsTheDataField)
{
    std::array<uint8_t, 56> data;
    // 56 bytes exactly fill the data field, and each byte differs: 0x80 to 0xB7.
    std::iota(data.begin(), data.end(), uint8_t{0x80});
    const auto packet = blockPacket(bootloader::WriteBlock, 0x1D006038, data);
    ASSERT_TRUE(packet);
    const std::vector<uint8_t> head(packet->begin(), packet->begin() + 8);
    // The header is the command, the 32-bit address little-endian (0x1D006038 gives 38 60 00 1D),
    // the data length, and two zero bytes. The data starts at byte 8.
    EXPECT_EQ(head, (std::vector<uint8_t>{0x05, 0x38, 0x60, 0x00, 0x1D, 56, 0x00, 0x00}));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), packet->begin() + 8));
}

TEST(BootloaderPacket, ShortBlockIsRightAlignedWithZerosBefore)
{
    const std::array<uint8_t, 8> marker = {0xEF, 0xE0, 0xF2, 0x68, 0xEC, 0xBF, 0x6C, 0x48};
    // A short block ends at the packet's last byte: 8 bytes land at 56 to 63 and bytes 8 to 55
    // stay zero. The address bytes show kApplicationMarkerAddress as 0x1D07FFF8.
    const auto packet = blockPacket(bootloader::WriteBlock, kApplicationMarkerAddress, marker);
    ASSERT_TRUE(packet);
    BootloaderPacket expected{};
    expected[0] = 0x05;
    expected[1] = 0xF8;
    expected[2] = 0xFF;
    expected[3] = 0x07;
    expected[4] = 0x1D;
    expected[5] = 8;
    std::copy(marker.begin(), marker.end(), expected.begin() + 56);
    EXPECT_EQ(*packet, expected);
}

TEST(BootloaderPacket, DataLongerThanTheFieldIsRefused)
{
    const std::vector<uint8_t> tooLong(57, 0xAA);
    // 57 bytes exceed the 56-byte field, so no packet is built.
    EXPECT_FALSE(blockPacket(bootloader::WriteBlock, kFlashRegionStart, tooLong));
}

TEST(BootloaderPacket, ReportCarriesReportNumberZeroFirst)
{
    BootloaderPacket packet = commandPacket(bootloader::Erase);
    packet[63] = 0x99;
    // The report is the packet shifted one place behind a leading report number 0. That gives the
    // 0x04 command at byte 1, the 0x99 from packet[63] at byte 64, and zeros in the other 63
    // bytes.
    const BootloaderReport report = outputReport(packet);
    EXPECT_EQ(report[0], 0);
    EXPECT_EQ(report[1], 0x04);
    EXPECT_EQ(report[64], 0x99);
    EXPECT_EQ(std::count(report.begin(), report.end(), 0), 63);
}

BootloaderPacket goodQueryReply()
{
    BootloaderPacket reply{};
    std::copy(kQueryReplyPrefix.begin(), kQueryReplyPrefix.end(), reply.begin());
    reply[13] = 5;     // hardware type 5
    reply[17] = 0x07;  // version 0x0207: major 2 (high), minor 7 (low byte)
    reply[18] = 0x02;
    reply[40] = 0x5A;  // the rest is not looked at
    return reply;
}

TEST(QueryReply, FieldsAreReadLittleEndian)
{
    const auto parsed = parseQueryReply(goodQueryReply());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->block_size, 56);
    // The block size, region start and region length come from the fixed prefix bytes, read
    // little-endian.
    EXPECT_EQ(parsed->region_start, 0x1D006000u);
    EXPECT_EQ(parsed->region_length, 0x0007A000u);
    EXPECT_EQ(parsed->hardware_type, 5u);
    EXPECT_EQ(parsed->versionMajor(), 2);
    EXPECT_EQ(parsed->versionMinor(), 7);
    EXPECT_TRUE(queryReplyVerifies(goodQueryReply()));
}

TEST(QueryReply, EveryPrefixByteIsChecked)
{
    for (size_t at = 0; at < kQueryReplyPrefix.size(); ++at) {
        SCOPED_TRACE(at);
        BootloaderPacket reply = goodQueryReply();
        // Flipping the low bit of any single prefix byte fails verification, so each byte is
        // compared exactly.
        reply[at] ^= 0x01;
        EXPECT_FALSE(queryReplyVerifies(reply));
    }
    BootloaderPacket otherType = goodQueryReply();
    otherType[13] = 6;
    EXPECT_TRUE(queryReplyVerifies(otherType));  // the type is judged elsewhere
}

TEST(QueryReply, ShortOrForeignReplyIsNoReply)
{
    const BootloaderPacket reply = goodQueryReply();
    // 63 bytes, one short of a full packet, are neither parsed nor verified.
    const std::span<const uint8_t> shortReply(reply.data(), 63);
    EXPECT_FALSE(parseQueryReply(shortReply));
    EXPECT_FALSE(queryReplyVerifies(shortReply));
    BootloaderPacket foreign = reply;
    // A first byte holding a different command makes the reply unparseable.
    foreign[0] = bootloader::ReadBlock;
    EXPECT_FALSE(parseQueryReply(foreign));
}

}  // namespace
