// kvprog-cli station: the production loop, against the simulated hub. Units
// appear one after another, each is programmed on a thread of its own, a unit
// that is done waits to be unplugged and the next one in its port starts.
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_report.h"
#include "core/link/commands.h"
#include "core/link/unit_lock_name.h"
#include "core/monitors/signal_table.h"
#include "device/link/link.h"
#include "device/link/unit_hold.h"
#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/state_folder.h"
#include "sim/sim_bootloader.h"
#include "sim/sim_control.h"
#include "support/cli_run.h"
#include "support/firmware_images.h"
#include "support/scratch_folder.h"

namespace {

constexpr uint32_t kFlashStart = 0x1D006000;
constexpr int kSirenAddress = 0x20C + 8;  // main 2's siren byte, as the device keeps it

class CliStationLoop : public testing::Test {
protected:
    void SetUp() override
    {
        linkClose();
        releaseUnit();
        simReset();
        folder.write("app.bin", asText(imageFile(payload)));
        folder.write("line.cfg", "siren=0\r\n");
    }
    void TearDown() override
    {
        linkClose();
        releaseUnit();
    }

    // A unit with its own serial number, plugged in `afterMs` from now.
    static int addUnit(int serial, uint64_t afterMs = 0)
    {
        SimIdentity identity;
        identity.serial = serial;
        const int unit = simAddDevice(identity);
        if (afterMs > 0)
            simPlugAt(platformMonotonicMilliseconds() + afterMs, unit);
        return unit;
    }

    CliRun station(std::vector<std::string> recipe, int count)
    {
        std::vector<std::string> args = {"--station-log", folder.file("line.csv"), "station"};
        args.insert(args.end(), recipe.begin(), recipe.end());
        args.insert(args.end(), {"--count", std::to_string(count)});
        return runCliHere(args);
    }

    // The lines a port's events printed, in their order.
    static std::vector<std::string> eventsOf(const CliRun& run, const std::string& port)
    {
        std::vector<std::string> events;
        for (const std::string& line : linesOf(run.out))
            if (line.rfind(port + " ", 0) == 0)
                events.push_back(line.substr(port.size() + 1));
        return events;
    }

    // The unit's inputs as a station's rig sets them: the lock state lit.
    static void lockStateLit(int unit)
    {
        std::array<uint8_t, kSimSignalBytes> signals{};
        for (int signal = 0; signal < kSignalCount; ++signal)
            if (std::string(signalInfo(signal).name) == "LOCK_STATE")
                signals[static_cast<size_t>(signal / 8)] |= static_cast<uint8_t>(1u << (signal % 8));
        simSetSignals(signals, unit);
    }

    static bool sirenOff(int unit)
    {
        uint8_t siren = 0xFF;
        simReadMemory(kSirenAddress, &siren, 1, unit);
        return siren == 0;
    }

    std::string flash() const { return folder.file("app.bin"); }
    std::string cfg() const { return folder.file("line.cfg"); }

    const std::vector<uint8_t> payload = testPayload(12000);
    ScratchFolder folder;
    EnvironmentOverride state{"XDG_STATE_HOME", folder.file("state")};
};

TEST_F(CliStationLoop, ProgramsEveryUnitAsItIsPluggedIn)
{
    const int first = addUnit(1234);
    const int second = addUnit(1235, 2000);
    const int third = addUnit(1236, 4000);
    simStartInBootloader(third);  // a new unit without firmware
    for (const int unit : {first, second, third})
        lockStateLit(unit);
    const CliRun run = station({"--flash", flash(), "--write", cfg(), "--expect-signal", "LOCK_STATE"}, 3);

    EXPECT_EQ(run.status, 0) << run.err;
    for (const int unit : {first, second, third}) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(simFlashBytes(kFlashStart, payload.size(), unit), payload);
        EXPECT_TRUE(simApplicationValid(unit));
        EXPECT_TRUE(sirenOff(unit));
        EXPECT_EQ(eventsOf(run, simPort(unit)).back(), "PASS") << run.out;
    }
    EXPECT_EQ(eventsOf(run, simPort(first)),
              (std::vector<std::string>{"connecting", "KV512-0428 serial 1234", "flashing", "writing", "checking",
                                        "input check", "PASS"}));
    EXPECT_EQ(eventsOf(run, simPort(third))[1], "bootloader");
    EXPECT_EQ(linesOf(run.out).back(), "station: 3 units, 3 passed, 0 failed");
    const std::string log = folder.read("line.csv");
    EXPECT_EQ(linesOf(log).size(), 4u) << log;  // the header, then a line per unit
    for (const char* serial : {",1234,station,KV512-0428,KV512-0428,", ",1235,station,KV512-0428,KV512-0428,",
                               ",1236,station,,KV512-0428,"})  // found in its bootloader: told once flashed
        EXPECT_NE(log.find(serial), std::string::npos) << serial << "\n" << log;
}

// A unit that fails is told with its reason and counted; the others go on.
TEST_F(CliStationLoop, AUnitThatFailsMidFlashFailsAloneAndTheRunFails)
{
    const int good = addUnit(1234);
    const int bad = addUnit(1235);
    simBootloaderStopAnsweringAfter(40, bad);
    const CliRun run = station({"--flash", flash()}, 2);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(eventsOf(run, simPort(good)).back(), "PASS");
    const std::string failed = eventsOf(run, simPort(bad)).back();
    EXPECT_EQ(failed.rfind("FAIL flash: ", 0), 0u) << failed;
    EXPECT_EQ(linesOf(run.out).back(), "station: 2 units, 1 passed, 1 failed");
    EXPECT_NE(folder.read("line.csv").find(",1235,station,KV512-0428,,,flash: "), std::string::npos)
        << folder.read("line.csv");
}

// A unit unplugged while it is written fails; once it is gone, the next unit
// plugged into its port is programmed.
TEST_F(CliStationLoop, TheNextUnitInAPortStartsOnceTheLastIsUnplugged)
{
    const int pulled = addUnit(1234);
    simUnplugAfterWrites(30, pulled);  // in the middle of the configuration's blocks
    const int next = addUnit(1299, 5000);
    simSetPort(simPort(pulled), next);
    const CliRun run = station({"--write", cfg()}, 2);

    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> events = eventsOf(run, simPort(pulled));
    const std::vector<std::string> expected = {"connecting", "KV512-0428 serial 1234", "writing"};
    ASSERT_GE(events.size(), 8u) << run.out;
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3), expected);
    EXPECT_EQ(events[3].rfind("FAIL write: ", 0), 0u) << events[3];
    EXPECT_EQ(events[4], "unplugged");
    EXPECT_EQ(events[6], "KV512-0428 serial 1299");
    EXPECT_EQ(events.back(), "PASS");
    EXPECT_TRUE(sirenOff(next));
}

// Ctrl+C takes no new unit, and a flash under way finishes.
TEST_F(CliStationLoop, CtrlCDuringAFlashFinishesItAndTakesNoNewUnit)
{
    const int flashing = addUnit(1234);
    const int later = addUnit(1235, 60000);
    simWhenCommand(
        [](const SimCommand& command) {
            if (command.code == command::EnterBootloader)
                std::raise(SIGINT);
        },
        flashing);
    const CliRun run = station({"--flash", flash(), "--write", cfg()}, 2);

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("no new unit is taken"), std::string::npos) << run.err;
    EXPECT_EQ(simFlashBytes(kFlashStart, payload.size(), flashing), payload);
    EXPECT_TRUE(sirenOff(flashing));
    EXPECT_EQ(eventsOf(run, simPort(flashing)).back(), "PASS");
    EXPECT_TRUE(eventsOf(run, simPort(later)).empty());
    EXPECT_TRUE(simCommands(later).empty());
    EXPECT_EQ(linesOf(run.out).back(), "station: 1 unit, 1 passed, 0 failed");
}

// A unit another program of ours holds (a kvprog-cli run, the window) is left alone.
TEST_F(CliStationLoop, LeavesAUnitAnotherProgramHolds)
{
    const int held = addUnit(1234);
    const int free = addUnit(1235);
    const std::string runtime = platformRuntimeFolder();
    ASSERT_TRUE(platformCreateFolders(runtime));
    const FileLock otherProgram =
        platformLockFile(platformJoinPath(runtime, unitLockName("port:" + simPort(held))), WhenLocked::GiveUp);
    ASSERT_TRUE(otherProgram.held());
    const CliRun run = station({"--write", cfg()}, 1);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(simOutputReports(held).empty());
    EXPECT_TRUE(eventsOf(run, simPort(held)).empty()) << run.out;
    EXPECT_TRUE(sirenOff(free));
}

TEST_F(CliStationLoop, ReportsAsJsonEvents)
{
    addUnit(1234);
    std::vector<std::string> args = {"--json", "station", "--write", cfg(), "--count", "1"};
    const CliRun run = runCliHere(args);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines.front(), "{\"port\": \"1-1.1\", \"event\": \"step\", \"step\": \"connecting\"}");
    EXPECT_EQ(lines[1], "{\"port\": \"1-1.1\", \"event\": \"identified\", \"identifier\": \"KV512-0428\", \"serial\": 1234}");
    EXPECT_EQ(lines[lines.size() - 2], "{\"port\": \"1-1.1\", \"event\": \"pass\"}");
    EXPECT_EQ(lines.back(), "{\"event\": \"summary\", \"passed\": 1, \"failed\": 0}");
}

TEST_F(CliStationLoop, NeedsARecipe)
{
    EXPECT_EQ(runCliHere({"station"}).status, 2);
    EXPECT_EQ(runCliHere({"station", "--expect-signal", "NO_SUCH_SIGNAL"}).status, 2);
    EXPECT_EQ(runCliHere({"--device", "sim:0", "station", "--write", cfg()}).status, 2);
    EXPECT_EQ(runCliHere({"identify", "--write", cfg()}).status, 2);
    // The files are read before any unit is looked for.
    const int unit = addUnit(1234);
    const CliRun missing = runCliHere({"station", "--flash", folder.file("none.bin")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(simOutputReports(unit).empty());
}

}  // namespace
