// BLE module firmware files and the module bootloader's wire forms without a
// device: the file check, the block frame's offset, mask, data and checksum
// bytes, the block total, the percentage, and which frames answer each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "core/radio/ble_firmware.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file image: the tag's characters followed by the payload bytes.
Bytes fileOf(const std::string& tag, const Bytes& payload)
{
    Bytes bytes(tag.begin(), tag.end());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// Byte i is i * 7 + 3, wrapped to 8 bits, so the bytes vary and data taken from a wrong offset
// shows up as a mismatch.
Bytes counting(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

// Byte 0 holds the data length plus one, byte 1 the code, and the data follows from byte 2.
// `count` is set to the data length plus three.
Response frame(uint8_t code, const Bytes& data)
{
    Response r;
    r.bytes[0] = static_cast<uint8_t>(data.size() + 1);
    r.bytes[1] = code;
    std::copy(data.begin(), data.end(), r.bytes + 2);
    r.count = static_cast<int>(data.size()) + 3;
    return r;
}

// The 32 data bytes a frame carries, bit 7 of each put back from the mask.
Bytes dataOf(const BleBlockFrame& block)
{
    const uint8_t* f = block.bytes.data();
    // Five 7-bit mask bytes, most significant first: byte 11 holds mask bits 6..0 and byte 7 holds
    // bits 31..28.
    const uint32_t mask = (uint32_t{f[7]} << 28) | (uint32_t{f[8]} << 21) | (uint32_t{f[9]} << 14) |
                          (uint32_t{f[10]} << 7) | f[11];
    Bytes d(32);
    for (size_t j = 0; j < 32; ++j)
        d[j] = static_cast<uint8_t>(f[12 + j] | (((mask >> (31 - j)) & 1) << 7));
    return d;
}

}  // namespace

// One file case: a name, the file's bytes, the expected verdict, and the payload size a usable
// file should yield.
struct FileCase {
    const char* name;
    Bytes bytes;
    BleFileCheck verdict;
    size_t payloadSize;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class BleFile : public testing::TestWithParam<FileCase> {};

TEST_P(BleFile, IsJudgedByItsFirstSevenBytes)
{
    BleImage image;
    EXPECT_EQ(checkBleFile(GetParam().bytes, &image), GetParam().verdict);
    if (GetParam().verdict == BleFileCheck::Usable) {
        EXPECT_EQ(image.fileSize, GetParam().payloadSize + kBleTagSize);
        // The payload of a usable file must match the file from byte 8 on, after the eight tag
        // characters.
        EXPECT_TRUE(std::equal(image.payload.begin(), image.payload.end(), GetParam().bytes.begin() + 8));
        EXPECT_EQ(image.payload.size(), GetParam().payloadSize);
    }
}

// The first seven bytes must be exactly "BLERADI" in uppercase. The eighth byte may be anything
// but must be present, since seven bytes alone count as corrupted. An empty file is unreadable,
// and a payload longer than 32768 bytes is cut to 32768.
INSTANTIATE_TEST_SUITE_P(
    Files, BleFile,
    testing::Values(FileCase{"empty", {}, BleFileCheck::Unreadable, 0},
                    FileCase{"tag_only", fileOf("BLERADIo", {}), BleFileCheck::Usable, 0},
                    FileCase{"eighth_byte_not_o", fileOf("BLERADIx", {1, 2, 3}), BleFileCheck::Usable, 3},
                    FileCase{"seven_bytes", fileOf("BLERADI", {}), BleFileCheck::Corrupted, 0},
                    FileCase{"wrong_tag", fileOf("BLERADXo", {1}), BleFileCheck::Corrupted, 0},
                    FileCase{"lower_case_tag", fileOf("bleradio", {1}), BleFileCheck::Corrupted, 0},
                    FileCase{"largest", fileOf("BLERADIo", counting(32768)), BleFileCheck::Usable, 32768},
                    FileCase{"longer_is_cut", fileOf("BLERADIo", counting(32800)), BleFileCheck::Usable, 32768}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(BleBlockFrame, CarriesHeaderOffsetMaskDataChecksumAndEnd)
{
    // The first byte has bit 7 and all other bits set, the last has only bit 7 set, and the 30
    // bytes between have bit 7 clear.
    Bytes payload(32, 0x11);
    payload[0] = 0xFF;
    payload[31] = 0x80;
    const BleBlockFrame block = buildBleBlockFrame(payload, 0);
    const auto& f = block.bytes;
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 4), (Bytes{0x00, 0xBB, 0x2A, 0xFF}));
    // Bytes 4 to 6 carry the block's offset, zero for the first block.
    EXPECT_EQ(Bytes(f.begin() + 4, f.begin() + 7), (Bytes{0, 0, 0}));
    // Bit 7 of D[0] is mask bit 31 (byte 7 holds bits 31..28), of D[31] mask bit 0.
    EXPECT_EQ(Bytes(f.begin() + 7, f.begin() + 12), (Bytes{0x08, 0, 0, 0, 0x01}));
    EXPECT_EQ(f[12], 0x7F) << "0xFF travels as 0x7F";
    EXPECT_EQ(f[43], 0x00);
    EXPECT_TRUE(std::all_of(f.begin() + 13, f.begin() + 43, [](uint8_t b) { return b == 0x11; }));
    // The checksum is bytes 4 to 43 (offset, mask and data) plus 0xA0, keeping the low seven bits.
    // 0xA0 is also the end byte.
    const unsigned sum = std::accumulate(f.begin() + 4, f.begin() + 44, 0u) + 0xA0;
    EXPECT_EQ(f[44], sum & 0x7F);
    EXPECT_EQ(f[45], 0xA0);
    // 0xFF + 0x80 + 30 × 0x11 = 255 + 128 + 510 = 893, so the total is taken before bit 7 moves
    // into the mask.
    EXPECT_EQ(block.total, 0xFFu + 0x80u + 30u * 0x11u) << "T counts the full bytes";
    // Every byte from the offset through the checksum is below 0x80.
    EXPECT_TRUE(std::all_of(f.begin() + 4, f.begin() + 45, [](uint8_t b) { return b < 0x80; }));
    EXPECT_EQ(dataOf(block), payload);
}

TEST(BleBlockFrame, OffsetsTravelAsThreeSevenBitBytes)
{
    const Bytes payload = counting(32768);
    struct Case {
        size_t offset;
        Bytes wire;
    };
    // Offsets are split into 7-bit groups, high group first: 16384 is 1 << 14, giving {1, 0, 0},
    // and 32736 = 16384 + 127 × 128 + 0x60, giving {1, 0x7F, 0x60}.
    for (const Case& c : {Case{16384, {1, 0, 0}}, Case{32, {0, 0, 32}}, Case{128, {0, 1, 0}},
                          Case{32736, {1, 0x7F, 0x60}}}) {
        SCOPED_TRACE(c.offset);
        const BleBlockFrame block = buildBleBlockFrame(payload, c.offset);
        EXPECT_EQ(Bytes(block.bytes.begin() + 4, block.bytes.begin() + 7), c.wire);
        EXPECT_EQ(dataOf(block), Bytes(payload.begin() + static_cast<long>(c.offset),
                                       payload.begin() + static_cast<long>(c.offset) + 32));
    }
}

TEST(BleBlockFrame, LastPartialBlockCarriesZerosPastThePayload)
{
    // 33 bytes need two blocks. The second block carries the single byte 0x9C followed by 31
    // zeros, and its total counts only 0x9C.
    Bytes payload(33, 0xEE);
    payload[32] = 0x9C;
    EXPECT_EQ(bleBlockCount(payload.size()), 2u);
    const BleBlockFrame block = buildBleBlockFrame(payload, 32);
    Bytes expected(32, 0);
    expected[0] = 0x9C;
    EXPECT_EQ(dataOf(block), expected);
    EXPECT_EQ(block.total, 0x9Cu);
}

TEST(BleBlockFrame, CountsAndPercentages)
{
    // The block count is the size divided by 32 and rounded up: 33 gives 2, and 0 gives 0.
    EXPECT_EQ(bleBlockCount(0), 0u);
    EXPECT_EQ(bleBlockCount(32), 1u);
    EXPECT_EQ(bleBlockCount(32768), 1024u);
    // The expected percentage is offset × 98 / second argument + 2, using integer division. At
    // offset 0 that gives 2. For 32736 of 32776 it gives 97 + 2 = 99, so 100 is never reached.
    EXPECT_EQ(bleBlockPercent(0, 41), 2);
    EXPECT_EQ(bleBlockPercent(32, 41), 32 * 98 / 41 + 2);
    EXPECT_EQ(bleBlockPercent(32736, 32776), 99) << "the blocks never show 100";
}

TEST(BleBootloaderCommands, AreExact)
{
    // Each constant is compared as a whole vector, so its length must match as well as its bytes.
    EXPECT_EQ(Bytes(kBleFinishCommand1.begin(), kBleFinishCommand1.end()), (Bytes{0x00, 0xBB, 0x02, 0xFF, 0x60, 0xE0}));
    EXPECT_EQ(Bytes(kBleFinishCommand2.begin(), kBleFinishCommand2.end()), (Bytes{0x00, 0xBB, 0x02, 0xFF, 0x00, 0x80}));
    EXPECT_EQ(Bytes(kBleEnterBootloader.begin(), kBleEnterBootloader.end()), (Bytes{0x30, 0xC1, 0x00, 0xFF}));
    EXPECT_EQ(Bytes(kBleResetModule.begin(), kBleResetModule.end()), (Bytes{0x30, 0xC0, 0x00, 0xFF}));
    EXPECT_EQ(Bytes(kBleStatusRead.begin(), kBleStatusRead.end()), (Bytes{0x30, 0xBD, 0x03}));
    EXPECT_EQ(Bytes(kBleVerificationRead.begin(), kBleVerificationRead.end()), (Bytes{0x00, 0xBC, 0x04}));
    EXPECT_EQ(Bytes(kBleConfirmationRead.begin(), kBleConfirmationRead.end()), (Bytes{0x00, 0xBC, 0x02}));
}

// One reply frame and, for each of the six matchers, whether it should accept that frame.
struct ReplyCase {
    const char* name;
    Response frame;
    bool status, ready, blockAck, verified, finishAck, confirmed;
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class BleBootloaderReply : public testing::TestWithParam<ReplyCase> {};

TEST_P(BleBootloaderReply, MatchesOnlyItsPattern)
{
    const ReplyCase& c = GetParam();
    constexpr unsigned kTotal = 0x1234 & 0x1FFF;  // 4660: 36 << 7 | 52
    EXPECT_EQ(isBleStatusReply(c.frame), c.status);
    EXPECT_EQ(bleBootloaderReady(c.frame), c.ready);
    EXPECT_EQ(isBleBlockAck(c.frame), c.blockAck);
    // The verification reply carries the total as the two 7-bit bytes 36 and 52. A low byte of 53
    // fails.
    EXPECT_EQ(isBleBlockVerified(c.frame, kTotal), c.verified);
    EXPECT_EQ(isBleFinishAck(c.frame), c.finishAck);
    EXPECT_EQ(isBleFinishConfirmed(c.frame), c.confirmed);
}

// A status reply needs code 1 and the bytes BD, 03 in data positions 1 and 2, while data positions
// 0, 5 and 6 are not checked. Ready also needs 0x80 as the eighth data byte, and is false when
// that byte is missing. Verification and confirmation need their count bytes (4 and 2) and a
// trailing "OK".
INSTANTIATE_TEST_SUITE_P(
    Frames, BleBootloaderReply,
    testing::Values(
        ReplyCase{"ready", frame(1, {0x30, 0xBD, 3, 1, 3, 0, 0, 0x80}), true, true, false, false, false, false},
        ReplyCase{"busy", frame(1, {0x30, 0xBD, 3, 1, 3, 0, 0, 0x00}), true, false, false, false, false, false},
        ReplyCase{"status_cut_short", frame(1, {0x30, 0xBD, 3, 1, 3, 0, 0}), true, false, false, false, false, false},
        ReplyCase{"status_other_code", frame(6, {0x30, 0xBD, 3, 1, 3, 0, 0, 0x80}), false, false, false, false, false,
                  false},
        ReplyCase{"status_any_address", frame(1, {0x77, 0xBD, 3, 1, 3, 9, 9, 0x80}), true, true, false, false, false,
                  false},
        ReplyCase{"block_ack", frame(1, {0x00, 0xBB, 0x2A, 1}), false, false, true, false, false, false},
        ReplyCase{"block_refused", frame(1, {0x00, 0xBB, 0x2A, 0}), false, false, false, false, false, false},
        ReplyCase{"verified", frame(1, {0x00, 0xBC, 4, 1, 4, 36, 52, 'O', 'K'}), false, false, false, true, false,
                  false},
        ReplyCase{"other_total", frame(1, {0x00, 0xBC, 4, 1, 4, 36, 53, 'O', 'K'}), false, false, false, false, false,
                  false},
        ReplyCase{"verification_count_3", frame(1, {0x00, 0xBC, 4, 1, 3, 36, 52, 'O', 'K'}), false, false, false,
                  false, false, false},
        ReplyCase{"verification_without_ok", frame(1, {0x00, 0xBC, 4, 1, 4, 36, 52, 'O'}), false, false, false, false,
                  false, false},
        ReplyCase{"finish_ack", frame(1, {0x00, 0xBB, 2, 1}), false, false, false, false, true, false},
        ReplyCase{"confirmed", frame(1, {0x00, 0xBC, 2, 1, 2, 'O', 'K'}), false, false, false, false, false, true},
        ReplyCase{"nothing_to_confirm", frame(1, {0x00, 0xBC, 2, 1, 0}), false, false, false, false, false, false},
        ReplyCase{"confirmation_count_1", frame(1, {0x00, 0xBC, 2, 1, 1, 'O', 'K'}), false, false, false, false, false,
                  false}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });
