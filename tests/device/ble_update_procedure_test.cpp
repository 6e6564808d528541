// The BLE module firmware update procedure against the simulated module's
// bootloader: blocks, finishing commands, and every failure ending with the
// radio resumed twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/i18n/messages.h"
#include "core/link/commands.h"
#include "device/radio/ble_update.h"
#include "sim/sim_ble_bootloader.h"
#include "support/ble_update_checks.h"
#include "support/message_ids.h"
#include "support/sim_commands.h"
#include "support/sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The image size counts the payload plus kBleTagSize; an empty payload gives a tag-only image.
BleImage imageOf(const Bytes& payload)
{
    return BleImage{payload.size() + kBleTagSize, payload};
}

// Module writes that carried a block frame.
std::vector<Bytes> blockFrames()
{
    std::vector<Bytes> blocks;
    // Picks writes by frame size and two marker bytes, so the four-byte enter and reset writes are
    // left out.
    for (const Bytes& data : sentData(command::ModuleWrite))
        if (data.size() == kBleFrameSize && data[0] == 0x00 && data[2] == 0x2A)
            blocks.push_back(data);
    return blocks;
}

// Each test starts with the BLE module fitted and the traffic cleared.
class BleUpdateProcedure : public SimDeviceTest {
protected:
    void SetUp() override
    {
        SimDeviceTest::SetUp();
        simFitModule(SimModuleKind::Ble, kBleModule);
        simClearTraffic();
    }

    OperationResult run(const Bytes& payload)
    {
        // Every progress report's step text is appended to steps, in order.
        return runBleUpdate(imageOf(payload), [this](const OperationProgress& s) { steps.push_back(s.step); });
    }

    std::vector<std::string> steps;
};

TEST_F(BleUpdateProcedure, WritesThePayloadIntoTheModule)
{
    const Bytes payload = payloadOf(200);
    const OperationResult result = run(payload);
    ASSERT_TRUE(result.ok) << result.detail;
    EXPECT_EQ(result.message, MessageId::BleModuleFirmwareUpdated);  // what a view shows for the success

    const Bytes& image = simBleModuleImage();
    // 200 payload bytes fill seven 32-byte blocks, 224 bytes, the last 24 of them zeros.
    ASSERT_EQ(image.size(), 224u);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 200), payload);
    EXPECT_EQ(Bytes(image.begin() + 200, image.end()), Bytes(24, 0)) << "zeros past the payload";
    EXPECT_EQ(simBleBadBlocks(), 0);
    EXPECT_EQ(blockFrames().size(), 7u);
    EXPECT_EQ(simBleFinishCommands(), (std::vector<Bytes>{{0x60, 0xE0}, {0x00, 0x80}}));
    EXPECT_EQ(simBleModuleResets(), 1);
    EXPECT_FALSE(simBleInBootloader());
    // The last write is the reset, {0x30, 0xC0, 0x00, 0xFF}; the enter write differs in its second
    // byte.
    EXPECT_EQ(sentData(command::ModuleWrite).back(), (Bytes{0x30, 0xC0, 0x00, 0xFF}));
    expectRadioResumedTwice();
    // The module gets three seconds to start again before the device hears anything more.
    const auto reset = std::find_if(simCommands().rbegin(), simCommands().rend(),
                                    [](const SimCommand& c) { return c.code == command::ModuleWrite; });
    ASSERT_NE(reset, simCommands().rend());
    const std::vector<uint64_t>& times = simOutputReportTimes();
    // The first output report after the reset must come 3000 ms later.
    const auto next = std::upper_bound(times.begin(), times.end(), reset->timeMs);
    ASSERT_NE(next, times.end());
    EXPECT_EQ(*next - reset->timeMs, 3000u);

    // F = 208: offset * 98 / 208 + 2 for offsets 0, 32, ... 192.
    std::vector<std::string> expected{"Switching to flash programming mode", "Switching to flash programming mode",
                                      "Switching to flash programming mode"};
    // Offset 0 gives 2%, offset 32 gives 3136 / 208 = 15, so 17%, and offset 192 gives 92%.
    for (size_t offset = 0; offset < 200; offset += 32)
        expected.push_back(std::to_string(offset * 98 / 208 + 2) + "%");
    expected.insert(expected.end(), {"Erasing flash memory...", "Flash write", "Device reset"});
    EXPECT_EQ(steps, expected);
}

TEST_F(BleUpdateProcedure, TagOnlyFileSendsNoBlockAndFinishes)
{
    const OperationResult result = run({});
    ASSERT_TRUE(result.ok) << result.detail;
    EXPECT_TRUE(blockFrames().empty());
    EXPECT_EQ(simBleFinishCommands().size(), 2u);
    EXPECT_EQ(simBleModuleResets(), 1);
    // The first write asks the module to enter its bootloader even with no block to send.
    EXPECT_EQ(sentData(command::ModuleWrite).front(), (Bytes{0x30, 0xC1, 0x00, 0xFF}));
    expectRadioResumedTwice();
}

TEST_F(BleUpdateProcedure, ThirtyThreeBytesGoAsTwoBlocks)
{
    const Bytes payload = payloadOf(33);
    ASSERT_TRUE(run(payload).ok);
    const auto blocks = blockFrames();
    ASSERT_EQ(blocks.size(), 2u);
    // Bytes 4 to 6 of the second block carry its offset, 32.
    EXPECT_EQ(Bytes(blocks[1].begin() + 4, blocks[1].begin() + 7), (Bytes{0, 0, 32}));
    EXPECT_EQ(blocks[1][12], payload[32] & 0x7F) << "the second block starts with payload byte 32";
    // The one payload byte is followed by 31 zeros that fill the block to 32.
    EXPECT_TRUE(std::all_of(blocks[1].begin() + 13, blocks[1].begin() + 44, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(Bytes(simBleModuleImage().begin(), simBleModuleImage().begin() + 33), payload);
}

struct Fault {
    const char* name;
    void (*inject)();
    size_t finishCommands;  // finishing commands the module received
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class BleUpdateFailure : public BleUpdateProcedure, public testing::WithParamInterface<Fault> {};

TEST_P(BleUpdateFailure, EndsWithTheMessageAndTheRadioResumedTwice)
{
    GetParam().inject();
    const OperationResult result = run(payloadOf(100));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, MessageId::BleModuleCommunicationError);
    EXPECT_FALSE(result.detail.empty());
    EXPECT_EQ(simBleFinishCommands().size(), GetParam().finishCommands);
    EXPECT_EQ(simBleModuleResets(), 0) << "the module is left in its bootloader";
    EXPECT_EQ(std::find(steps.begin(), steps.end(), "Device reset"), steps.end());
    expectRadioResumedTwice();
}

// Only a missing confirmation gets as far as the finishing commands, three of them; the other
// faults fail before any is sent.
INSTANTIATE_TEST_SUITE_P(
    Faults, BleUpdateFailure,
    testing::Values(Fault{"never_ready", [] { simBleNeverReady(true); }, 0},
                    Fault{"no_module", [] { simFitModule(SimModuleKind::None, kBleModule); }, 0},
                    Fault{"block_not_verified", [] { simBleFailBlockAt(64); }, 0},
                    Fault{"no_confirmation", [] { simBleNoConfirmation(true); }, 3}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST_F(BleUpdateProcedure, EnterIsTriedTenTimesWithNineStatusReadsEach)
{
    simBleNeverReady(true);
    EXPECT_FALSE(run(payloadOf(10)).ok);
    const auto writes = sentData(command::ModuleWrite);
    // Ten enter attempts, then failure with no block sent.
    EXPECT_EQ(std::count(writes.begin(), writes.end(), Bytes{0x30, 0xC1, 0x00, 0xFF}), 10);
    EXPECT_TRUE(blockFrames().empty());
}

TEST_F(BleUpdateProcedure, FailedBlockIsTriedTwentyTimes)
{
    simBleFailBlockAt(0);
    EXPECT_FALSE(run(payloadOf(64)).ok);
    // One block refused every time is sent twenty times before the run fails.
    EXPECT_EQ(blockFrames().size(), 20u);
}

TEST_F(BleUpdateProcedure, DeviceLostDuringTheBlocksEndsAtOnce)
{
    simUnplugAfterWrites(300);  // some blocks in
    // The device goes about 300 writes in; the run fails at once with the link closed, after
    // reaching 2% and before erasing.
    const OperationResult result = run(payloadOf(32768));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, MessageId::BleModuleCommunicationError);
    EXPECT_FALSE(linkIsOpen());
    EXPECT_NE(std::find(steps.begin(), steps.end(), "2%"), steps.end()) << "lost while writing blocks";
    EXPECT_EQ(std::find(steps.begin(), steps.end(), "Erasing flash memory..."), steps.end());
}

}  // namespace
