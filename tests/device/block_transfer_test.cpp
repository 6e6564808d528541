// One parameter block over the link against the simulated device: which
// commands go on the wire in each addressing form, the echo check, the
// write's drain and read-back, and the requests refused before anything is sent.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "device/config/block_transfer.h"
#include "core/config/blocks.h"
#include "device/link/link.h"
#include "sim/sim_control.h"
#include "support/sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kShortFirmware = 4 * 256 + 28;  // 1052: the last with short addressing
constexpr int kLongFirmware = 4 * 256 + 29;   // 1053

constexpr uint8_t kReadShort = 0x05;
constexpr uint8_t kWriteShort = 0x06;
constexpr uint8_t kReadLong = 0x11;
constexpr uint8_t kWriteLong = 0x12;

Bytes memoryAt(int address, size_t length)
{
    Bytes bytes(length);
    simReadMemory(address, bytes.data(), length);
    return bytes;
}

// A block image whose every byte differs from the stored configuration's and
// from its neighbours, so a shifted or partial transfer shows.
Bytes distinctBytes(size_t length, uint8_t seed)
{
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(seed + 7 * i + 0x80);
    return bytes;
}

Bytes shortRequest(int address, size_t length)
{
    return {static_cast<uint8_t>(address - 512), static_cast<uint8_t>(length)};
}
Bytes longRequest(int address, size_t length)
{
    return {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(length)};
}
Bytes concat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::vector<uint8_t> commandCodes()
{
    std::vector<uint8_t> codes;
    for (const SimCommand& command : simCommands())
        codes.push_back(command.code);
    return codes;
}

// ---------------------------------------------------------------------------
// A device on a given firmware.

class FirmwareTest : public SimDeviceTest, public testing::WithParamInterface<int> {
protected:
    SimIdentity identity() const override
    {
        SimIdentity id;
        id.firmwareMajor = GetParam() >> 8;
        id.firmwareMinor = GetParam() & 0xFF;
        return id;
    }
    bool longAddressing() const { return GetParam() > kShortFirmware; }
};

std::string firmwareName(const testing::TestParamInfo<int>& info)
{
    return "Firmware" + std::to_string(info.param);
}

// Every block of the firmware range, in exchange order.
std::vector<BlockLayout> blocksOf(bool longAddressing)
{
    std::vector<BlockLayout> blocks;
    for (BlockId block : kBlockOrder)
        blocks.push_back(blockLayout(block, longAddressing));
    return blocks;
}

using BlockReadTest = FirmwareTest;

TEST_P(BlockReadTest, EveryBlockArrivesWholeInTheFirmwaresReadForm)
{
    for (const BlockLayout& block : blocksOf(longAddressing())) {
        SCOPED_TRACE(block.address);
        simClearTraffic();
        Bytes out(block.length, 0xEE);
        ASSERT_TRUE(readBlock(block.address, block.length, longAddressing(), out.data()));
        EXPECT_EQ(out, memoryAt(block.address, block.length));
        // One poll brings the whole reply; no read waits for more once its frame is in.
        EXPECT_EQ(simPollCount(), 1);
        EXPECT_EQ(simEmptyReadCount(), 0);
        ASSERT_EQ(simCommands().size(), 1u);
        const SimCommand& sent = simCommands()[0];
        if (longAddressing()) {
            EXPECT_EQ(sent.code, kReadLong);
            EXPECT_EQ(sent.data, longRequest(block.address, block.length));
        } else {
            EXPECT_EQ(sent.code, kReadShort);
            EXPECT_EQ(sent.data, shortRequest(block.address, block.length));
        }
    }
}

TEST_P(BlockReadTest, TheStoredConfigurationReadsBackAsItsValues)
{
    const SimStoredConfiguration& stored = kSimStoredConfiguration;
    const bool longForm = longAddressing();

    std::array<uint8_t, kMain1Length> main1{};
    ASSERT_TRUE(readBlock(kMain1Address, kMain1Length, longForm, main1.data()));
    EXPECT_EQ(main1[1] + 1, stored.canLevel);

    std::array<uint8_t, kGsm2Length> gsm2{};
    ASSERT_TRUE(readBlock(kGsm2Address, kGsm2Length, longForm, gsm2.data()));
    EXPECT_EQ(gsm2[2] * 256 + gsm2[3], stored.carNumber);

    std::array<uint8_t, kKvpinLength> kvpin{};
    ASSERT_TRUE(readBlock(kKvpinAddress, kKvpinLength, longForm, kvpin.data()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kvpin.data()), kKvpinDigits), stored.kvpin);
    EXPECT_EQ(kvpin[kKvpinDigits], 0);

    const BlockLayout phones = blockLayout(BlockId::Phones23, longForm);
    Bytes numbers(phones.length);
    ASSERT_TRUE(readBlock(phones.address, phones.length, longForm, numbers.data()));
    EXPECT_STREQ(reinterpret_cast<const char*>(numbers.data()), stored.phone2);
}

TEST_P(BlockReadTest, AReplyWithAWrongEchoIsSkippedUntilTheAttemptsRunOut)
{
    for (const bool wrongLength : {false, true}) {
        SCOPED_TRACE(wrongLength ? "echoed length" : "echoed address");
        simClearTraffic();
        if (wrongLength)
            simWrongLengthEchoes(1);
        else
            simWrongEchoes(1);
        Bytes out(kMain1Length, 0xEE);
        EXPECT_FALSE(readBlock(kMain1Address, kMain1Length, longAddressing(), out.data()));
        EXPECT_EQ(out, Bytes(kMain1Length, 0xEE));
        EXPECT_EQ(simPollCount(), kReadBlockAttempts);
        EXPECT_EQ(simCommands().size(), 1u);  // asked once, never again
    }
}

TEST_P(BlockReadTest, AStaleReplyIsSkippedAndTheMatchingOneTaken)
{
    // A reply to an earlier request (another block) waits ahead of the answer.
    const Bytes stale = longAddressing() ? concat(longRequest(kGsm2Address, 2), {0x11, 0x22})
                                         : concat(shortRequest(kGsm2Address, 2), {0x11, 0x22});
    simQueueFrame(6, stale);
    simQueueFrame(1, {0x05});  // and a reply of another code
    Bytes out(kMain1Length);
    ASSERT_TRUE(readBlock(kMain1Address, kMain1Length, longAddressing(), out.data()));
    EXPECT_EQ(out, memoryAt(kMain1Address, kMain1Length));
    EXPECT_EQ(simPollCount(), 3);
}

TEST_P(BlockReadTest, AReplyShorterThanTheBlockDoesNotCount)
{
    // Echo right, but only 3 of the 9 block bytes: it cannot fill the block.
    const Bytes shortReply = longAddressing() ? concat(longRequest(kMain1Address, kMain1Length), {1, 2, 3})
                                              : concat(shortRequest(kMain1Address, kMain1Length), {1, 2, 3});
    simQueueFrame(6, shortReply);
    Bytes out(kMain1Length);
    ASSERT_TRUE(readBlock(kMain1Address, kMain1Length, longAddressing(), out.data()));
    EXPECT_EQ(out, memoryAt(kMain1Address, kMain1Length));
}

using BlockWriteTest = FirmwareTest;

// Every block of a firmware range as written out by hand: where it lives, how
// long it is and whether its write goes in the long form. Only the long phone
// blocks above 4.28 leave the window at 512.
struct WrittenBlock {
    uint16_t address;
    uint8_t length;
    bool longWrite;
};
const WrittenBlock kShortFirmwareBlocks[] = {
    {512, 9, false}, {524, 7, false}, {536, 9, false}, {548, 16, false},
    {564, 16, false}, {580, 32, false}, {710, 5, false}, {716, 5, false},
};
const WrittenBlock kLongFirmwareBlocks[] = {
    {512, 9, false}, {524, 7, false}, {536, 9, false}, {548, 16, false},
    {950, 20, true}, {970, 40, true}, {710, 5, false}, {716, 5, false},
};

TEST_P(BlockWriteTest, EveryBlockIsWrittenThenReadBackInOneForm)
{
    const std::span<const WrittenBlock> expected =
        longAddressing() ? std::span<const WrittenBlock>(kLongFirmwareBlocks) : kShortFirmwareBlocks;
    const std::vector<BlockLayout> blocks = blocksOf(longAddressing());
    ASSERT_EQ(blocks.size(), expected.size());
    uint8_t seed = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BlockLayout& block = blocks[i];
        const WrittenBlock& want = expected[i];
        SCOPED_TRACE(block.address);
        ASSERT_EQ(block.address, want.address);
        ASSERT_EQ(block.length, want.length);
        EXPECT_EQ(writeUsesLongForm(block.address, block.length, longAddressing()), want.longWrite);

        simClearTraffic();
        const Bytes bytes = distinctBytes(block.length, seed++);
        ASSERT_TRUE(writeBlock(bytes.data(), block.address, block.length, longAddressing()));
        EXPECT_EQ(memoryAt(block.address, block.length), bytes);

        const Bytes request = want.longWrite ? longRequest(block.address, block.length)
                                             : shortRequest(block.address, block.length);
        ASSERT_EQ(simCommands().size(), 2u);
        EXPECT_EQ(simCommands()[0].code, want.longWrite ? kWriteLong : kWriteShort);
        EXPECT_EQ(simCommands()[0].data, concat(request, bytes));
        EXPECT_EQ(simCommands()[1].code, want.longWrite ? kReadLong : kReadShort);
        EXPECT_EQ(simCommands()[1].data, request);
        // The acknowledgement is drained, the empty poll ends the drain, then the read-back.
        // Only the drain's end waits out a read: there the device has nothing to say.
        EXPECT_EQ(simPollCount(), 3);
        EXPECT_EQ(simEmptyReadCount(), 1);
        EXPECT_EQ(simEmptyReadWaitMs(), static_cast<uint64_t>(kReadTimeoutMs));
    }
}

TEST_P(BlockWriteTest, AReadBackDifferingInOneByteFails)
{
    const BlockLayout phone1 = blockLayout(BlockId::Phone1, longAddressing());
    for (const BlockLayout& block : {blockLayout(BlockId::Main1, longAddressing()), phone1}) {
        SCOPED_TRACE(block.address);
        simCorruptReadBacks(1);
        const Bytes bytes = distinctBytes(block.length, 3);
        EXPECT_FALSE(writeBlock(bytes.data(), block.address, block.length, longAddressing()));
        // The same write again, read back clean, succeeds.
        EXPECT_TRUE(writeBlock(bytes.data(), block.address, block.length, longAddressing()));
    }
}

TEST_P(BlockWriteTest, NoReadBackReplyFailsAfterItsAttempts)
{
    simDropFrames(2);  // the acknowledgement and the read-back reply
    const Bytes bytes = distinctBytes(kGsm2Length, 9);
    EXPECT_FALSE(writeBlock(bytes.data(), kGsm2Address, kGsm2Length, longAddressing()));
    EXPECT_EQ(simPollCount(), 1 + kReadBackAttempts);
    EXPECT_EQ(commandCodes(), (std::vector<uint8_t>{kWriteShort, kReadShort}));
}

// The drain only throws replies away; a device that always has a frame ready
// stops it at its bound, and the read-back still proves the block.
TEST_P(BlockWriteTest, ADeviceThatNeverStopsSendingHasItsWriteProvedByTheReadBack)
{
    simEndlessFramesAfterWrite(true);
    const BlockLayout phone1 = blockLayout(BlockId::Phone1, longAddressing());
    const Bytes bytes = distinctBytes(phone1.length, 1);
    const BlockResult result = writeBlock(bytes.data(), phone1.address, phone1.length, longAddressing());
    EXPECT_TRUE(result.ok()) << describeBlockResult(result);
    EXPECT_GT(simPollCount(), kMaxDrainFrames);
    ASSERT_EQ(simCommands().size(), 2u);
    EXPECT_EQ(simCommands()[1].code, longAddressing() ? kReadLong : kReadShort);
    Bytes stored(phone1.length);
    simReadMemory(phone1.address, stored.data(), stored.size());
    EXPECT_EQ(stored, bytes);
    simEndlessFramesAfterWrite(false);
}

TEST_P(BlockWriteTest, ADrainOfSeveralFramesEndsAtTheFirstEmptyAttempt)
{
    for (int i = 0; i < 5; ++i)
        simQueueFrame(1, {static_cast<uint8_t>(i)});
    const Bytes bytes = distinctBytes(kMain2Length, 4);
    EXPECT_TRUE(writeBlock(bytes.data(), kMain2Address, kMain2Length, longAddressing()));
    EXPECT_EQ(simPollCount(), 5 + 1 + 1 + 1);  // five, the acknowledgement, the empty one, the read-back
}

// Each way a block can fail says why, with the block's address, so a log
// line or the command line can tell them apart.
struct FailureCase {
    const char* name;
    bool write;
    void (*fault)();
    BlockFailure expected;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}
const FailureCase kFailures[] = {
    {"ReadWithoutReply", false, [] { simDropFrames(kReadBlockAttempts); }, BlockFailure::NoReply},
    {"ReadAnsweredForAnotherBlock", false, [] { simWrongEchoes(kReadBlockAttempts); }, BlockFailure::EchoMismatch},
    {"ReadWithTheDeviceGone", false, [] { simUnplug(); }, BlockFailure::LinkLost},
    {"WriteReadBackDiffers", true, [] { simCorruptReadBacks(1); }, BlockFailure::ReadBackDiffers},
    {"WriteWithoutReadBack", true, [] { simDropFrames(2); }, BlockFailure::NoReply},
    {"WriteWithTheDeviceGone", true, [] { simUnplug(); }, BlockFailure::LinkLost},
    {"WriteUnplugsBeforeTheReadBack", true, [] { simUnplugAfterWrites(3); }, BlockFailure::LinkLost},
};

class BlockFailureTest : public SimDeviceTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(BlockFailureTest, SaysWhyAndWhere)
{
    const FailureCase& c = GetParam();
    c.fault();
    Bytes buffer = distinctBytes(kGsm2Length, 2);
    const BlockResult result = c.write ? writeBlock(buffer.data(), kGsm2Address, kGsm2Length, false)
                                       : readBlock(kGsm2Address, kGsm2Length, false, buffer.data());
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failure, c.expected) << describeBlockResult(result);
    EXPECT_EQ(result.address, kGsm2Address);
    EXPECT_NE(describeBlockResult(result).find("0x02C6"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Faults, BlockFailureTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimDeviceTest, ARefusedBlockSaysSoWithNothingSent)
{
    uint8_t buffer[4] = {};
    const BlockResult result = readBlock(500, 4, false, buffer);  // below the short window
    EXPECT_EQ(result.failure, BlockFailure::Refused);
    EXPECT_TRUE(simCommands().empty());
}

INSTANTIATE_TEST_SUITE_P(Firmware, BlockReadTest, testing::Values(kShortFirmware, kLongFirmware), firmwareName);
INSTANTIATE_TEST_SUITE_P(Firmware, BlockWriteTest, testing::Values(kShortFirmware, kLongFirmware), firmwareName);

// ---------------------------------------------------------------------------
// The long form's reply carries three echo bytes; the block still lands at the start of `out`.

using LongFormTest = SimDeviceTest;

TEST_F(LongFormTest, TheBlockMovesDownByOneAgainstTheShortForm)
{
    const Bytes bytes = distinctBytes(kPhone1LongLength, 0x21);
    simWriteMemory(kPhone1LongAddress, bytes.data(), bytes.size());

    Bytes out(kPhone1LongLength);
    ASSERT_TRUE(readBlock(kPhone1LongAddress, kPhone1LongLength, true, out.data()));
    EXPECT_EQ(out, bytes);
    // On the wire the block followed the three echoed bytes.
    const Response& reply = linkResponse();
    ASSERT_EQ(reply.dataLength(), static_cast<int>(3 + kPhone1LongLength));
    EXPECT_EQ(Bytes(reply.data() + 3, reply.data() + reply.dataLength()), bytes);

    // A block in the window reads the same in both forms.
    Bytes viaShort(kKvpinLength);
    Bytes viaLong(kKvpinLength);
    ASSERT_TRUE(readBlock(kKvpinAddress, kKvpinLength, false, viaShort.data()));
    ASSERT_TRUE(readBlock(kKvpinAddress, kKvpinLength, true, viaLong.data()));
    EXPECT_EQ(viaShort, viaLong);
}

// ---------------------------------------------------------------------------
// Requests the forms cannot carry are refused with nothing sent.

struct RefusedCase {
    const char* name;
    bool write;
    uint16_t address;
    size_t length;
    bool longAddressing;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedTest : public SimDeviceTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, NothingGoesOut)
{
    const RefusedCase& c = GetParam();
    std::vector<uint8_t> buffer(c.length + 1, 0x5A);
    const bool result = c.write ? writeBlock(buffer.data(), c.address, c.length, c.longAddressing)
                                : readBlock(c.address, c.length, c.longAddressing, buffer.data());
    EXPECT_FALSE(result);
    EXPECT_TRUE(simOutputReports().empty());
    EXPECT_TRUE(linkIsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RefusedTest,
    testing::Values(
        // 2 echo bytes + 124 > 125 data bytes a frame holds; 3 + 123 likewise.
        RefusedCase{"ShortReadOneOverAFrame", false, 512, kMaxFrameData - 1, false},
        RefusedCase{"LongReadOneOverAFrame", false, 512, kMaxFrameData - 2, true},
        RefusedCase{"ShortWriteOneOverAFrame", true, 512, kMaxFrameData - 1, false},
        RefusedCase{"LongWriteOneOverAFrame", true, 900, kMaxFrameData - 2, true},
        RefusedCase{"LengthBeyondOneByte", false, 512, 300, true},
        RefusedCase{"ShortReadBelowTheWindow", false, 500, 4, false},
        RefusedCase{"ShortReadAboveTheWindow", false, kPhone1LongAddress, kPhone1LongLength, false},
        RefusedCase{"ShortReadRunningOutOfTheWindow", false, 760, 16, false},
        RefusedCase{"ShortWriteAboveTheWindow", true, kPhones23LongAddress, kPhones23LongLength, false},
        RefusedCase{"ShortWriteBelowTheWindowOnLongFirmware", true, 500, 4, true}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

using BlockLimitsTest = SimDeviceTest;

TEST_F(BlockLimitsTest, TheLargestBlocksAFrameHoldsGoThrough)
{
    for (const bool longForm : {false, true}) {
        SCOPED_TRACE(longForm ? "long" : "short");
        const size_t length = kMaxFrameData - (longForm ? 3 : 2);
        const uint16_t address = longForm ? 1000 : 512;
        const Bytes bytes = distinctBytes(length, 0x40);
        ASSERT_TRUE(writeBlock(bytes.data(), address, length, longForm));
        Bytes out(length);
        ASSERT_TRUE(readBlock(address, length, longForm, out.data()));
        EXPECT_EQ(out, bytes);
    }
}

TEST_F(BlockLimitsTest, AShortBlockEndingAtTheWindowsLastByteIsWrittenInTheLongFormOnLongFirmware)
{
    // 760 - 512 + 8 = 256 > 255: past offset 255 by the rule, though the bytes fit.
    EXPECT_TRUE(writeUsesLongForm(760, 8, true));
    EXPECT_FALSE(writeUsesLongForm(760, 7, true));
    EXPECT_FALSE(writeUsesLongForm(760, 8, false));
    const Bytes bytes = distinctBytes(8, 2);
    ASSERT_TRUE(writeBlock(bytes.data(), 760, 8, true));
    EXPECT_EQ(commandCodes(), (std::vector<uint8_t>{kWriteLong, kReadLong}));
    EXPECT_EQ(memoryAt(760, 8), bytes);
}

TEST_F(BlockLimitsTest, AnUnpluggedDeviceFailsAtOnce)
{
    simUnplug();
    std::array<uint8_t, kMain1Length> out{};
    EXPECT_FALSE(readBlock(kMain1Address, kMain1Length, false, out.data()));
    EXPECT_FALSE(writeBlock(out.data(), kMain1Address, kMain1Length, false));
}

}  // namespace
