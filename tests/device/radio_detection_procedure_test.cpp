// detectRadioModule on the device alone, without a window: what it reports,
// what it stores at 612, and in which state it leaves the radio.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "core/link/commands.h"
#include "core/link/identity.h"
#include "device/link/device_operation.h"
#include "device/radio/detection.h"
#include "device/radio/radio_state.h"
#include "sim/sim_radio_control.h"
#include "support/case_names.h"
#include "support/message_ids.h"
#include "support/sim_fixture.h"
#include "support/sim_commands.h"
#include "device/link/unit_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Three ROM IDs: the one SetUp stores at kOnewireIdAt, a different one with the same family byte,
// and one with another family byte for the BLE module.
const SimRomId kStoredRf = simRomId(0xA0, 0x00000B5E3C91);
const SimRomId kOtherRf = simRomId(0xA0, 0x000012345678);
const SimRomId kBle = simRomId(0xA1, 0x0000002A2A2A);
constexpr int kOnewireIdAt = 612;

class DetectionProcedure : public SimDeviceTest {
protected:
    // Each test starts with the stored RF module fitted and its ID already at kOnewireIdAt, so a
    // plain detection finds a match and needs no write; traffic is cleared last so that sentData
    // sees only what detectRadioModule sends.
    void SetUp() override
    {
        SimDeviceTest::SetUp();
        DeviceIdentity identity;
        identity.firmware_version_number = 4 * 256 + 28;  // short addressing, as the simulated unit
        setDeviceIdentity(identity);
        // Resets the in-memory ID so a test can tell that detection set it, apart from what is
        // stored in memory.
        setOnewireId(OnewireId{});
        // A second device on the bus, so the scan also meets a ROM that is not the module.
        simSetOtherBusDevices({simRomId(0x28, 0x0000031A7B22)});
        simFitModule(SimModuleKind::Rf, kStoredRf);
        storeId(kStoredRf);
        simClearTraffic();
    }

    // storeId and storedId reach the simulated memory directly rather than over the link, so they
    // add nothing to the counted commands.
    static void storeId(const SimRomId& id) { simWriteMemory(kOnewireIdAt, id.data(), id.size()); }
    static SimRomId storedId()
    {
        SimRomId id{};
        simReadMemory(kOnewireIdAt, id.data(), id.size());
        return id;
    }
};

// recorded is expected true exactly when the fitted ID differs from the one SetUp stored.
struct FoundCase {
    const char* name;
    SimModuleKind fitted;
    SimRomId id;
    RadioModuleKind kind;
    bool recorded;
};

const FoundCase kFound[] = {
    {"the stored RF module", SimModuleKind::Rf, kStoredRf, RadioModuleKind::Rf, false},
    {"a replaced RF module", SimModuleKind::Rf, kOtherRf, RadioModuleKind::Rf, true},
    {"a BLE module in place of the RF module", SimModuleKind::Ble, kBle, RadioModuleKind::Ble, true},
};

void PrintTo(const FoundCase& c, std::ostream* out)
{
    *out << c.name;
}

class DetectionFound : public DetectionProcedure, public testing::WithParamInterface<FoundCase> {};

// A found module's window takes the radio over: it stays suspended, and a new ID is stored before the return.
TEST_P(DetectionFound, ReportsTheModuleAndLeavesTheRadioSuspended)
{
    const FoundCase& c = GetParam();
    // Replaces the module fitted by SetUp; for the stored-RF row it is the same module again.
    simFitModule(c.fitted, c.id);
    const DetectionResult result = detectRadioModule();

    EXPECT_EQ(result.outcome, DetectionOutcome::Found);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.id, c.id);
    EXPECT_EQ(result.new_id_recorded, c.recorded);
    EXPECT_FALSE(result.failure.has_value());
    EXPECT_EQ(onewireId(), c.id);
    EXPECT_EQ(storedId(), c.id);
    // One short block write when a new ID is recorded, none when the stored one already matched.
    EXPECT_EQ(sentData(command::WriteBlockShort).size(), c.recorded ? 1u : 0u);
    // Service mode is entered once with 0x00 and never left, which is why both the simulator and
    // the program see the radio suspended afterwards.
    EXPECT_EQ(sentData(command::RadioServiceMode), (std::vector<Bytes>{{0x00}}));
    EXPECT_TRUE(simRadioSuspended());
    EXPECT_TRUE(radioSuspended());
    EXPECT_FALSE(radioBusy());
}

INSTANTIATE_TEST_SUITE_P(Found, DetectionFound, testing::ValuesIn(kFound),
                         [](const auto& info) { return caseName(info.param.name); });

struct FailureCase {
    const char* name;
    // Runs before detection to set the fault up; counts of 1000 keep a fault in place across every
    // retry.
    void (*inject)();
    DetectionOutcome outcome;
    // nullopt for the lost service-mode answer, since that outcome carries no message.
    std::optional<MessageId> failure;
};

const FailureCase kFailures[] = {
    {"no module on the bus", [] { simFitModule(SimModuleKind::None, SimRomId{}); }, DetectionOutcome::NotPresent,
     MessageId::LockingRfModuleNotPresent},
    {"no answer to service mode", [] { simAnswerServiceMode(false); }, DetectionOutcome::NoServiceAnswer,
     std::nullopt},
    {"the stored ID unreadable", [] { simWrongEchoes(1000); }, DetectionOutcome::IdUnreadable,
     MessageId::ConfigurationReadError},
    {"the new ID not written",
     [] {
         // A different ID makes detection try to store a new one, and the corrupted read-backs
         // turn that attempt into IdNotWritten.
         simFitModule(SimModuleKind::Rf, kOtherRf);
         simCorruptReadBacks(1000);
     },
     DetectionOutcome::IdNotWritten, MessageId::EepromWriteError},
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class DetectionFailure : public DetectionProcedure, public testing::WithParamInterface<FailureCase> {};

TEST_P(DetectionFailure, ReportsItsMessageAndResumesTheRadio)
{
    const FailureCase& c = GetParam();
    c.inject();
    const DetectionResult result = detectRadioModule();

    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_EQ(result.kind, RadioModuleKind::None);
    // Whatever the failure, the first service-mode command suspends with 0x00 and the last resumes
    // with 0x01, leaving the radio in normal use.
    const auto modes = sentData(command::RadioServiceMode);
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front(), Bytes{0x00});
    EXPECT_EQ(modes.back(), Bytes{0x01});
    EXPECT_FALSE(simRadioSuspended());
    EXPECT_FALSE(radioSuspended());
    EXPECT_FALSE(radioBusy());
}

INSTANTIATE_TEST_SUITE_P(Failure, DetectionFailure, testing::ValuesIn(kFailures),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(DetectionProcedure, ABusyRadioIsLeftAlone)
{
    DetectionResult result;
    {
        // The scope marks the radio as talking only until the closing brace, so the result is
        // copied out and checked afterwards.
        const ActivityScope talking(DeviceActivity::RadioTalk);
        result = detectRadioModule();
    }
    EXPECT_EQ(result.outcome, DetectionOutcome::NotStarted);
    // NotStarted here means not a single command reached the device.
    EXPECT_TRUE(simCommands().empty());
}

TEST_F(DetectionProcedure, WithoutADeviceNothingStarts)
{
    // With the link closed there is nothing to talk to, and radioBusy must still be clear
    // afterwards, so the refused start leaves no activity behind.
    linkClose();
    EXPECT_EQ(detectRadioModule().outcome, DetectionOutcome::NotStarted);
    EXPECT_FALSE(radioBusy());
}

TEST_F(DetectionProcedure, ADeviceGoneDuringTheScanIsReportedWithoutAMessage)
{
    simFitModule(SimModuleKind::None, SimRomId{});
    // Empty scans keep the procedure searching until the simulated unplug after 40 writes ends the
    // link in the middle of the scan.
    simEmptyBusScans(1000);
    simUnplugAfterWrites(40);
    const DetectionResult result = detectRadioModule();
    EXPECT_EQ(result.outcome, DetectionOutcome::DeviceGone);
    // A vanished device is its own outcome and, unlike NotPresent, brings no message to show.
    EXPECT_FALSE(result.failure.has_value());
    EXPECT_FALSE(radioBusy());
}

}  // namespace
