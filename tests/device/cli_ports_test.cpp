// kvprog-cli follows its unit by the USB port it is plugged into: Linux gives
// a unit that re-enumerates (into its bootloader and back) the lowest free
// hidraw number, so two units restarting side by side, or another HID device
// coming and going meanwhile, can trade numbers. The simulated hub numbers
// paths that way and trades them on demand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_report.h"
#include "core/link/commands.h"
#include "device/link/link.h"
#include "device/link/unit_hold.h"
#include "sim/sim_bootloader.h"
#include "sim/sim_control.h"
#include "support/cli_run.h"
#include "support/firmware_images.h"
#include "support/scratch_folder.h"

namespace {

constexpr uint32_t kFlashStart = 0x1D006000;

enum class Other {
    Application,  // another unit of ours, idle in its application
    Bootloader,   // another unit of ours, waiting in its bootloader
    Foreign,      // another maker's HID device
};

struct FollowCase {
    const char* name;
    int named;            // which of units 0 and 1 the run names
    const char* choice;   // "path", "port" or "serial"
    Other other;
    bool namedInBootloader = false;  // the named unit waits in its bootloader: one restart, back to its application
};

void PrintTo(const FollowCase& row, std::ostream* out)
{
    *out << row.name;
}

class CliFollowsItsPort : public testing::TestWithParam<FollowCase> {
protected:
    void SetUp() override
    {
        linkClose();
        releaseUnit();
        simReset();
    }
    void TearDown() override
    {
        linkClose();
        releaseUnit();
    }

    ScratchFolder folder;
    EnvironmentOverride state{"XDG_STATE_HOME", folder.file("state")};
};

TEST_P(CliFollowsItsPort, FlashesTheNamedUnitThroughEveryTrade)
{
    const FollowCase& row = GetParam();
    const int other = 1 - row.named;
    // Units 0 and 1 with their own serial numbers and firmware, so that
    // asking the wrong one shows in the station log.
    for (int unit = 0; unit < 2; ++unit) {
        SimIdentity identity;
        identity.serial = 1234 + unit;
        identity.firmwareMinor = unit == row.named ? 28 : 27;
        if (unit == other && row.other == Other::Foreign)
            identity.vendorId = 0x1111;
        simAddDevice(identity);
    }
    if (row.other == Other::Bootloader)
        simStartInBootloader(other);
    if (row.namedInBootloader)
        simStartInBootloader(row.named);
    simTradeNumbersWith(other, row.named);
    const std::string pathBefore = simPath(row.named);

    const std::vector<uint8_t> payload = testPayload(12000);
    folder.write("app.bin", asText(imageFile(payload)));
    const std::string choice = std::string(row.choice) == "path"   ? simPath(row.named)
                               : std::string(row.choice) == "port" ? "port:" + simPort(row.named)
                                                                   : "serial:" + std::to_string(1234 + row.named);
    const CliRun run = runCliHere({"--no-backup", "--device", choice, "--station-log", folder.file("line.csv"),
                                   "flash", folder.file("app.bin")});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Successfully programmed device."), std::string::npos) << run.out;
    EXPECT_TRUE(simApplicationValid(row.named));
    EXPECT_FALSE(simInBootloader(row.named));
    EXPECT_EQ(simFlashBytes(kFlashStart, payload.size(), row.named), payload);
    // The other device stays as it was: named by path or port it never heard
    // a frame; a search by serial number may have asked it who it is, no more.
    if (std::string(row.choice) == "serial") {
        for (const SimCommand& command : simCommands(other))
            EXPECT_TRUE(command.code == command::Probe || command.code == command::HardwareVariantQuery ||
                        command.code == command::SerialNumberQuery)
                << int(command.code);
    } else {
        EXPECT_TRUE(simCommands(other).empty());
        EXPECT_TRUE(simOutputReports(other).empty());
    }
    EXPECT_TRUE(simBootloaderPackets(other).empty());
    EXPECT_EQ(simInBootloader(other), row.other == Other::Bootloader);
    // The line names the unit flashed and the firmware it came back with.
    const std::string before = row.namedInBootloader ? "" : "KV512-0428";
    const std::string serial = row.namedInBootloader ? "" : std::to_string(1234 + row.named);
    EXPECT_NE(folder.read("line.csv").find("," + serial + ",flash," + before + ",KV512-0428,,ok\r\n"),
              std::string::npos)
        << folder.read("line.csv");
    if (row.namedInBootloader) {  // one restart: the numbers stay traded
        EXPECT_NE(simPath(row.named), pathBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hub, CliFollowsItsPort,
    testing::Values(FollowCase{"ByPathOtherInItsApplication", 0, "path", Other::Application},
                    FollowCase{"ByPathOtherInItsBootloader", 0, "path", Other::Bootloader},
                    FollowCase{"ByPathTheHigherNumber", 1, "path", Other::Application},
                    FollowCase{"BySerialNumber", 0, "serial", Other::Bootloader},
                    FollowCase{"BySerialNumberTheHigherNumber", 1, "serial", Other::Application},
                    FollowCase{"ByPort", 1, "port", Other::Bootloader},
                    // Another device takes the number while the unit is away.
                    FollowCase{"AnotherDeviceTakesItsNumber", 0, "path", Other::Foreign},
                    FollowCase{"FromItsBootloader", 0, "path", Other::Application, true},
                    FollowCase{"FromItsBootloaderTheHigherNumber", 1, "port", Other::Bootloader, true}),
    [](const testing::TestParamInfo<FollowCase>& info) { return info.param.name; });

// Where the system tells no port, a run keeps to the path, and says so once.
TEST_F(CliFollowsItsPort, AUnitWithoutAPortIsFollowedByItsPathAndThatIsSaid)
{
    simAddDevice();
    simSetPort("", 0);
    folder.write("app.bin", asText(imageFile(testPayload(12000))));
    const CliRun run = runCliHere({"--no-backup", "--device", "sim:0", "flash", folder.file("app.bin")});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string note = "the system tells no USB port for sim:0";
    const size_t first = run.err.find(note);
    EXPECT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(note, first + 1), std::string::npos) << run.err;
    EXPECT_TRUE(simApplicationValid(0));
    simSetPort("1-4", 0);
    const CliRun withPort = runCliHere({"--device", "sim:0", "identify"});
    EXPECT_EQ(withPort.status, 0);
    EXPECT_TRUE(withPort.err.empty()) << withPort.err;
}

// A port names the unit in it whatever its path, and an empty or odd one is a usage error.
TEST_F(CliFollowsItsPort, APortNamesItsUnit)
{
    simAddDevice();
    SimIdentity second;
    second.serial = 1299;
    simAddDevice(second);
    const CliRun run = runCliHere({"--device", "port:" + simPort(1), "identify"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("serial: 1299"), std::string::npos) << run.out;
    EXPECT_TRUE(simCommands(0).empty());
    const CliRun absent = runCliHere({"--timeout", "0", "--device", "port:3-9", "identify"});
    EXPECT_EQ(absent.status, 1);
    EXPECT_NE(absent.err.find("no device found at port 3-9 within 0 s"), std::string::npos) << absent.err;
    for (const char* bad : {"port:", "port:1 2", "port:1-2\n"})
        EXPECT_EQ(runCliHere({"--device", bad, "identify"}).status, 2) << bad;
}

}  // namespace
