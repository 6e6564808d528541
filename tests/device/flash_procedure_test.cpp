// The flashing procedure against the simulated device's bootloader: what goes
// on the wire, what ends up in its flash, and every way it can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/firmware/bootloader_packet.h"
#include "device/firmware/flash_procedure.h"
#include "core/link/commands.h"
#include "device/link/link.h"
#include "platform/clock.h"
#include "sim/sim_bootloader.h"
#include "support/firmware_images.h"
#include "support/message_ids.h"
#include "support/sim_fixture.h"
#include "device/link/link_handle.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the image through the same file check a user's file passes; an unusable file fails the
// calling test, but the image is still returned.
FirmwareImage imageOf(size_t payloadLength, uint8_t seed = 1)
{
    FirmwareImage image;
    EXPECT_EQ(checkImage(imageFile(testPayload(payloadLength, seed)), &image), ImageCheck::Usable);
    return image;
}

class FlashProcedure : public SimDeviceTest {
protected:
    // Clears the list first, so statuses holds only this run's progress reports, in the order the
    // procedure gave them.
    OperationResult flash(const FirmwareImage& image, FlashStart start = FlashStart::FromApplication)
    {
        statuses.clear();
        return runFlashProcedure(image, start, [this](const OperationProgress& s) { statuses.push_back(s); });
    }

    static Bytes flashBytes(uint32_t address, size_t length) { return simFlashBytes(address, length); }

    // Commands of the packets the bootloader received, in order.
    static Bytes packetCommands()
    {
        Bytes commands;
        for (const auto& packet : simBootloaderPackets())
            commands.push_back(packet[0]);
        return commands;
    }

    // Counts output reports of one exact length; the tests pass kBootloaderReportSize to check
    // that no packet of the bootloader's size went out on that list.
    static size_t applicationReportsOfSize(size_t size)
    {
        const auto& reports = simOutputReports();
        return static_cast<size_t>(
            std::count_if(reports.begin(), reports.end(), [size](const Bytes& r) { return r.size() == size; }));
    }

    // Every progress report of the last flash call, in order.
    std::vector<OperationProgress> statuses;
};

// Payload lengths around a whole number of blocks: the last block is always a
// full one, and a payload of whole blocks gets no extra block after them.
struct PayloadCase {
    const char* name;
    size_t length;
    // The number of 56-byte blocks the payload should take.
    size_t blocks;
};
void PrintTo(const PayloadCase& row, std::ostream* out)
{
    *out << row.name;
}

class FlashPayload : public FlashProcedure, public testing::WithParamInterface<PayloadCase> {};

// Reads bytes 1 to 4 as a little-endian address, so {cmd, 0x38, 0x00, 0x01, 0x00} gives
// 0x00010038. The top byte is widened to uint32_t before the shift by 24, because as an int it
// would overflow for values of 0x80 and above.
uint32_t addressOf(const Bytes& packet)
{
    return packet[1] | packet[2] << 8 | packet[3] << 16 | static_cast<uint32_t>(packet[4]) << 24;
}

TEST_P(FlashPayload, FromTheApplicationWritesEveryBlockAndRestartsIntoTheApplication)
{
    const PayloadCase& row = GetParam();
    const FirmwareImage image = imageOf(row.length);
    const OperationResult result = flash(image);
    ASSERT_TRUE(result.ok) << result.detail;
    EXPECT_EQ(result.message, MessageId::SuccessfullyProgrammedDevice);
    EXPECT_FALSE(linkIsOpen());

    EXPECT_EQ(flashBytes(kFlashRegionStart, image.payload.size()), image.payload);
    // Every block is 56 bytes, filler included. For example, 10000 bytes take 179 blocks, which is
    // 10024 bytes, so the next check covers 24 filler bytes and 8 beyond them: 32 bytes of 0xFF.
    const size_t written = row.blocks * 56;
    // The last block's filler, and the first bytes after it untouched.
    EXPECT_EQ(flashBytes(kFlashRegionStart + static_cast<uint32_t>(row.length), written - row.length + 8),
              Bytes(written - row.length + 8, 0xFF));
    EXPECT_TRUE(simApplicationValid());
    EXPECT_FALSE(simInBootloader());
    EXPECT_EQ(simCommands().back().code, 0x10);
    EXPECT_EQ(applicationReportsOfSize(kBootloaderReportSize), 0u);

    const Bytes opening = {2, 6, 3, 3, 4, 2};
    const Bytes closing = {6, 2, 5, 6, 7, 2, 8};
    // Each block is a packet of command 5 followed by one of command 7, and these pairs sit
    // between the fixed opening and closing sequences.
    Bytes expected = opening;
    for (size_t block = 0; block < row.blocks; ++block) {
        expected.push_back(5);
        expected.push_back(7);
    }
    expected.insert(expected.end(), closing.begin(), closing.end());
    ASSERT_EQ(packetCommands(), expected);
    for (size_t block = 0; block < row.blocks; ++block) {
        SCOPED_TRACE(block);
        // Block b's pair sits after the six opening packets, at 6 + 2b and 6 + 2b + 1.
        const Bytes& write = simBootloaderPackets()[opening.size() + 2 * block];
        const Bytes& read = simBootloaderPackets()[opening.size() + 2 * block + 1];
        EXPECT_EQ(addressOf(write), kFlashRegionStart + 56 * block);
        EXPECT_EQ(write[5], 56);  // the last block too
        // After the command byte, the read-back must repeat the written packet byte for byte:
        // address, size and data.
        EXPECT_TRUE(std::equal(write.begin() + 1, write.end(), read.begin() + 1));
    }
}

// 179 × 56 = 10024 bytes fill exactly 179 blocks with no filler; one byte more starts a 180th
// block that is all filler except for that byte.
INSTANTIATE_TEST_SUITE_P(Lengths, FlashPayload,
                         testing::Values(PayloadCase{"EndingInAPartBlock", 10000, 179},  // 178 full and 32 bytes
                                         PayloadCase{"ExactMultipleOfTheBlock", 179 * 56, 179},
                                         PayloadCase{"OneByteIntoAnotherBlock", 179 * 56 + 1, 180}),
                         [](const testing::TestParamInfo<PayloadCase>& info) { return info.param.name; });

TEST_F(FlashProcedure, ProgressRunsOnceThroughEachStepAndRedrawsOnlyOnChange)
{
    const FirmwareImage image = imageOf(100000);  // 1786 blocks: more blocks than per-mille steps
    ASSERT_TRUE(flash(image).ok);
    ASSERT_GE(statuses.size(), 4u);
    EXPECT_EQ(statuses[0].stage, OperationStage::Starting);
    EXPECT_EQ(statuses[0].step, "Switching to flash programming mode");
    EXPECT_EQ(statuses[1].stage, OperationStage::Identified);
    EXPECT_EQ(statuses[1].subject, "Firmware KV512 bootloader ver 1.4");
    EXPECT_EQ(statuses[2].stage, OperationStage::Erasing);
    EXPECT_EQ(statuses[2].step, "Erasing flash memory...");
    EXPECT_EQ(statuses.back().stage, OperationStage::Done);
    EXPECT_EQ(statuses.back().step, "100%");
    EXPECT_EQ(statuses.back().per_mille, 1000);

    int last = -1;
    size_t writing = 0;
    for (const OperationProgress& s : statuses) {
        if (s.stage != OperationStage::Transferring)
            continue;
        ++writing;
        EXPECT_GT(s.per_mille, last);
        EXPECT_EQ(s.step, std::to_string(s.per_mille / 10) + "%");
        last = s.per_mille;
    }
    // A thousand strictly rising values that end at 999 can only be 0 through 999, each once. The
    // step text is per_mille / 10, so 999 shows as 99%, and 100% is left to the Done report.
    EXPECT_EQ(writing, 1000u);
    EXPECT_EQ(last, 999);
}

TEST_F(FlashProcedure, DeviceAlreadyInItsBootloaderIsFlashedWithoutTheSwitch)
{
    linkClose();
    simStartInBootloader();
    linkOpen(HidHandle(hid_open(0x12AA, 0xF1F7, nullptr)));
    ASSERT_TRUE(linkIsOpen());
    // Clears what was put on the wire so far, so the empty command list below shows that the
    // procedure itself sent nothing to the application.
    simClearTraffic();
    const FirmwareImage image = imageOf(12345);
    ASSERT_TRUE(flash(image, FlashStart::InBootloader).ok);
    EXPECT_TRUE(simCommands().empty());
    EXPECT_EQ(statuses[0].stage, OperationStage::Identified);
    EXPECT_EQ(flashBytes(kFlashRegionStart, image.payload.size()), image.payload);
    EXPECT_FALSE(simInBootloader());
}

TEST_F(FlashProcedure, OtherHardwareIsRefusedAfterTheVersionIsShownAndNothingIsErased)
{
    simSetBootloaderHardwareType(6);
    const OperationResult result = flash(imageOf(10000));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, MessageId::FileNotCompatibleWithHardware);
    // Only Starting and Identified are reported, and the first packet, command 2, is the only one
    // sent: the refusal comes before any erase.
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[1].subject, "Firmware KV512 bootloader ver 1.4");
    EXPECT_EQ(packetCommands(), Bytes{2});
    EXPECT_TRUE(simInBootloader());
    EXPECT_FALSE(linkIsOpen());
}

TEST_F(FlashProcedure, ImageLargerThanTheApplicationAreaIsRefusedBeforeAnythingIsSent)
{
    // 8923 whole blocks end 16 bytes before the marker; one byte more needs a
    // block that would cover it. The file check refuses such a file, so the
    // image is made here without it.
    FirmwareImage oversized;
    oversized.type = &imageTypes()[0];
    oversized.payload = testPayload(8923 * 56 + 1);
    const OperationResult tooLarge = flash(oversized);
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_EQ(tooLarge.message, MessageId::FileNotCompatibleWithHardware);
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(simCommands().empty());  // not even switched into the bootloader
    EXPECT_TRUE(simBootloaderPackets().empty());
    EXPECT_FALSE(simInBootloader());
    // Nothing was sent, so the link to the application stays open.
    EXPECT_TRUE(linkIsOpen());

    // A fresh device, already in its bootloader, takes the largest image that still fits.
    linkClose();
    simReset();
    simAddDevice();
    simStartInBootloader();
    linkOpen(HidHandle(hid_open(0x12AA, 0xF1F7, nullptr)));
    const FirmwareImage largest = imageOf(8923 * 56);
    ASSERT_TRUE(flash(largest, FlashStart::InBootloader).ok);
    EXPECT_EQ(flashBytes(kFlashRegionStart, largest.payload.size()), largest.payload);
    // 8923 × 56 is a whole number of blocks, so no filler is written and the 8 bytes after the
    // payload stay 0xFF.
    EXPECT_EQ(flashBytes(kFlashRegionStart + 8923 * 56, 8), Bytes(8, 0xFF));
    EXPECT_TRUE(simApplicationValid());
}

struct ReadBackFault {
    const char* name;
    int skip;     // read-backs answered well before the changed one
    size_t byte;  // which of the 64 bytes differs
    bool marker;  // the marker's read-back (the last one)
};

void PrintTo(const ReadBackFault& c, std::ostream* out)
{
    *out << c.name;
}

class FlashReadBack : public FlashProcedure, public testing::WithParamInterface<ReadBackFault> {};

TEST_P(FlashReadBack, AnyDifferingByteIsAWriteErrorAndNothingFollows)
{
    const FirmwareImage image = imageOf(10000);  // 179 block read-backs, then the marker's
    const ReadBackFault fault = GetParam();
    // For the marker, skip is ignored: its read-back comes after the 179 block read-backs,
    // numbered 0 to 178, so it is number 179.
    simCorruptBootloaderReadBack(fault.marker ? 179 : fault.skip, fault.byte);
    const OperationResult result = flash(image);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, MessageId::WriteError);
    EXPECT_NE(result.detail.find("read-back differs"), std::string::npos) << result.detail;
    EXPECT_EQ(packetCommands().back(), 7);  // no block after the bad one, no restart
    EXPECT_TRUE(simInBootloader());
    EXPECT_EQ(simApplicationValid(), fault.marker);  // the marker went in, but was not confirmed
    EXPECT_FALSE(linkIsOpen());
}

// The byte offsets cover each part of the 64-byte packet: 0 the command, 2 within the address, 5
// the size, 6 and 7, then data from 8 up to 63, the 56th data byte.
INSTANTIATE_TEST_SUITE_P(Bytes, FlashReadBack,
                         testing::Values(ReadBackFault{"command", 0, 0, false}, ReadBackFault{"address", 3, 2, false},
                                         ReadBackFault{"size", 10, 5, false}, ReadBackFault{"zero6", 50, 6, false},
                                         ReadBackFault{"zero7", 100, 7, false},
                                         ReadBackFault{"firstData", 178, 8, false},
                                         ReadBackFault{"lastData", 20, 63, false},
                                         ReadBackFault{"markerZeroByte", 0, 30, true},
                                         ReadBackFault{"markerByte", 0, 60, true}),
                         [](const testing::TestParamInfo<ReadBackFault>& info) { return info.param.name; });

struct SilenceCase {
    const char* name;
    int answers;      // replies the bootloader still gives
    uint64_t waitMs;  // how long the unanswered packet is waited for
};

void PrintTo(const SilenceCase& c, std::ostream* out)
{
    *out << c.name;
}

class FlashSilence : public FlashProcedure, public testing::WithParamInterface<SilenceCase> {};

// The erase may take the bootloader up to 30 s, anything else 5 s: a silent
// bootloader is given exactly that long after the packet it leaves unanswered.
TEST_P(FlashSilence, ABootloaderThatStopsAnsweringIsAWriteErrorAfterItsTime)
{
    // The bootloader answers this many packets and leaves every later one unanswered.
    simBootloaderStopAnsweringAfter(GetParam().answers);
    const OperationResult result = flash(imageOf(10000));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, MessageId::WriteError);
    const Bytes commands = packetCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), bootloader::Restart), 0);
    EXPECT_TRUE(simInBootloader());
    ASSERT_FALSE(simBootloaderPacketTimes().empty());
    // Compared exactly: the time from the last packet sent to the failure is the full wait for
    // that packet, no more and no less.
    EXPECT_EQ(platformMonotonicMilliseconds() - simBootloaderPacketTimes().back(), GetParam().waitMs);
}

INSTANTIATE_TEST_SUITE_P(Replies, FlashSilence,
                         testing::Values(SilenceCase{"noQueryReply", 0, 5000}, SilenceCase{"afterTheErase", 1, 30000},
                                         SilenceCase{"midBlocks", 90, 5000}, SilenceCase{"beforeTheMarker", 181, 5000},
                                         SilenceCase{"finalQuery", 183, 5000}),
                         [](const testing::TestParamInfo<SilenceCase>& info) { return info.param.name; });

TEST_F(FlashProcedure, UnplugAtAChosenPacketIsAWriteError)
{
    // With 0 the device is lost before the first packet. 364 is the six opening packets plus 179 ×
    // 2 block packets, so the last case loses the device just before the closing packets.
    for (const int packet : {0, 1, 5, 6, 100, 364}) {
        SCOPED_TRACE(packet);
        linkClose();
        simReset();
        simAddDevice();
        simStartInBootloader();
        linkOpen(HidHandle(hid_open(0x12AA, 0xF1F7, nullptr)));
        simUnplugAfterWrites(packet);
        const OperationResult result = flash(imageOf(10000), FlashStart::InBootloader);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, MessageId::WriteError);
        // The packet the unplug hits does not arrive, and nothing is sent after it.
        EXPECT_EQ(simBootloaderPackets().size(), static_cast<size_t>(packet));
        EXPECT_FALSE(linkIsOpen());
    }
}

TEST_F(FlashProcedure, OpensRefusedWhileAccessIsSetUpAreTriedAgain)
{
    // Six refused opens still fall within what the procedure tries again, so the flash ends as if
    // none had been refused.
    simRefuseOpens(6);
    const FirmwareImage image = imageOf(10000);
    const OperationResult result = flash(image);
    ASSERT_TRUE(result.ok) << result.detail;
    EXPECT_EQ(flashBytes(kFlashRegionStart, image.payload.size()), image.payload);
}

TEST_F(FlashProcedure, ApplicationThatComesBackIsLetGoUntilTheBootloaderShows)
{
    // The application reappears three times before the bootloader shows, and none of those times
    // gets a bootloader-sized report.
    simComeBackAsApplication(3);
    const FirmwareImage image = imageOf(10000);
    const OperationResult result = flash(image);
    ASSERT_TRUE(result.ok) << result.detail;
    EXPECT_EQ(applicationReportsOfSize(kBootloaderReportSize), 0u);
    EXPECT_EQ(flashBytes(kFlashRegionStart, image.payload.size()), image.payload);
}

TEST_F(FlashProcedure, ApplicationThatNeverBecomesTheBootloaderGetsNoPacketsAndAWriteError)
{
    simComeBackAsApplication(-1);
    const OperationResult result = flash(imageOf(10000));
    // The whole bounded search: 499 looks, each after the discovery's 40 ms and
    // followed by a pause of 20 ms.
    const auto switched = std::find_if(simCommands().begin(), simCommands().end(),
                                       [](const SimCommand& c) { return c.code == command::EnterBootloader; });
    ASSERT_NE(switched, simCommands().end());
    // That is 499 × 60 = 29940 ms from the switch command to the give-up.
    EXPECT_EQ(platformMonotonicMilliseconds() - switched->timeMs, 499u * (40 + 20));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, MessageId::WriteError);
    EXPECT_EQ(applicationReportsOfSize(kBootloaderReportSize), 0u);
    EXPECT_TRUE(simBootloaderPackets().empty());
    EXPECT_FALSE(linkIsOpen());
}

TEST_F(FlashProcedure, NoDeviceIsNoRun)
{
    linkClose();
    // With no link open, the procedure reports no progress and sends nothing.
    const OperationResult result = flash(imageOf(10000));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(simCommands().empty());
}

}  // namespace
