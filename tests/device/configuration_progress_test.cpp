// What the configuration transfer tells its view as it goes and what it hands
// back: a share per block, "100%" only when everything went through, and the
// user's message with the place of a failure.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "device/config/configuration_transfer.h"
#include "support/case_names.h"
#include "support/message_ids.h"
#include "support/sim_fixture.h"

namespace {

// The four transfers the cases run; the two writes differ only in whether the SIM PIN block is
// sent.
enum class Direction { Read, Defaults, WriteWithSimPin, WriteWithoutSimPin };

// One transfer's expectations: how many progress steps it reports and which message it ends with.
// The write that leaves the SIM PIN block out expects 7 blocks rather than 8.
struct TransferCase {
    const char* name;
    Direction direction;
    int blocks;                // blocks that go through
    MessageId success;         // the message of a complete transfer
    MessageId failure;         // the message when a block fails
};
void PrintTo(const TransferCase& row, std::ostream* out)
{
    *out << row.name;
}

const TransferCase kTransfers[] = {
    {"read from the device", Direction::Read, 8, MessageId::ConfigurationReadSuccessfully,
     MessageId::ConfigurationReadError},
    {"default settings", Direction::Defaults, 8, MessageId::DefaultSettingsLoaded, MessageId::ConfigurationReadError},
    {"write with the SIM PIN", Direction::WriteWithSimPin, 8, MessageId::ConfigurationWritten, MessageId::WriteError},
    {"write without the SIM PIN", Direction::WriteWithoutSimPin, 7, MessageId::ConfigurationWritten,
     MessageId::WriteError},
};

class ConfigurationProgress : public SimDeviceTest, public testing::WithParamInterface<TransferCase> {
protected:
    // Runs the row's transfer on the simulated device and records every progress report in steps.
    // A write first fills values from the defaults, with no listener, so that loading adds no
    // steps of its own.
    ConfigurationTransferResult transfer()
    {
        // The second field is built as 4 << 8 | 28, which is 1052 as one number.
        const DeviceVariant variant{kModelKv512, static_cast<uint16_t>(4 << 8 | 28)};
        const ProgressListener listener = [this](const OperationProgress& p) { steps.push_back(p); };
        ConfigurationValues values;
        switch (GetParam().direction) {
        case Direction::Read:
            return readConfiguration(variant, ConfigurationSource::Device, values, {}, listener);
        case Direction::Defaults:
            return readConfiguration(variant, ConfigurationSource::Defaults, values, {}, listener);
        case Direction::WriteWithSimPin:
        case Direction::WriteWithoutSimPin:
            readConfiguration(variant, ConfigurationSource::Defaults, values);
            return writeConfigurationBlocks(
                variant, values,
                GetParam().direction == Direction::WriteWithSimPin ? SimPinBlock::Write : SimPinBlock::Leave, {},
                listener);
        }
        // Reached only by a value outside the four enumerators; it yields a default result.
        return {};
    }

    std::vector<OperationProgress> steps;
};

TEST_P(ConfigurationProgress, EachBlockMovesTheBarAndTheEndIsAHundredPercent)
{
    const TransferCase& row = GetParam();
    const ConfigurationTransferResult result = transfer();

    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.outcome.ok);
    EXPECT_EQ(result.outcome.message, row.success);
    EXPECT_EQ(result.outcome.detail, "");
    // Each block is announced before it is sent, and one Done step follows, so 8 blocks give 9
    // steps.
    ASSERT_EQ(steps.size(), static_cast<size_t>(row.blocks + 1)) << "one step before each block, then the end";
    for (int block = 0; block < row.blocks; ++block) {
        const OperationProgress& step = steps[static_cast<size_t>(block)];
        EXPECT_EQ(step.stage, OperationStage::Transferring);
        // Integer division sets the share. With 7 blocks, block 1 is 1000 / 7 = 142 ("14%") and
        // block 6 is 857 ("85%"), so only the Done step can reach 1000.
        EXPECT_EQ(step.per_mille, block * 1000 / row.blocks) << "before block " << block;
        EXPECT_EQ(step.step, std::to_string(step.per_mille / 10) + "%");
    }
    EXPECT_EQ(steps.back().stage, OperationStage::Done);
    EXPECT_EQ(steps.back().per_mille, 1000);
    EXPECT_EQ(steps.back().step, "100%");
}

INSTANTIATE_TEST_SUITE_P(Transfers, ConfigurationProgress, testing::ValuesIn(kTransfers),
                         [](const auto& info) { return caseName(info.param.name); });

// The transfers that reach the device (the defaults never do).
const TransferCase kDeviceTransfers[] = {kTransfers[0], kTransfers[2], kTransfers[3]};

// Reuses the fixture and its transfer, run only with the cases that talk to the device.
class ConfigurationFailure : public ConfigurationProgress {};

TEST_P(ConfigurationFailure, ADeviceLostMidwayIsItsMessageWithThePlaceAndNeverAHundredPercent)
{
    const TransferCase& row = GetParam();
    // The simulated unit goes away after three writes, so the transfer breaks off partway.
    simUnplugAfterWrites(3);
    const ConfigurationTransferResult result = transfer();

    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.outcome.ok);
    EXPECT_EQ(result.outcome.message, row.failure);
    // The detail names where the transfer stopped. The full text is the failure message with that
    // detail in parentheses.
    EXPECT_EQ(result.outcome.detail, describeTransferResult(result));
    EXPECT_NE(result.outcome.detail, "");
    EXPECT_EQ(describeOperationResult(result.outcome),
              std::string(msg(row.failure)) + " (" + describeTransferResult(result) + ")");
    ASSERT_FALSE(steps.empty());
    // Every step reported before the failure stays in Transferring and below 1000, so a broken
    // transfer never shows 100%.
    for (const OperationProgress& step : steps) {
        EXPECT_EQ(step.stage, OperationStage::Transferring);
        EXPECT_LT(step.per_mille, 1000);
    }
}

// Loading the defaults never reaches the device, so unplugging it could not make that case fail.
INSTANTIATE_TEST_SUITE_P(Transfers, ConfigurationFailure, testing::ValuesIn(kDeviceTransfers),
                         [](const auto& info) { return caseName(info.param.name); });

}  // namespace
