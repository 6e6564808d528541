// kvprog-cli at a station with several units on a hub: choosing the unit
// (--device, the refusal without it), list, diff's report and exit status, and
// several runs side by side, against the simulated device.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_report.h"
#include "core/i18n/messages.h"
#include "core/link/unit_lock_name.h"
#include "core/link/commands.h"
#include "device/link/link.h"
#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/state_folder.h"
#include "sim/sim_bootloader.h"
#include "sim/sim_control.h"
#include "support/cli_run.h"
#include "support/firmware_images.h"
#include "support/json_reader.h"
#include "support/scratch_folder.h"

namespace {

constexpr int kFirstSerial = 1234;

class CliStation : public testing::Test {
protected:
    void SetUp() override
    {
        linkClose();
        simReset();
    }
    void TearDown() override { linkClose(); }

    // Units numbered from 0, serial numbers counting up from kFirstSerial.
    static void addUnits(int count)
    {
        for (int unit = 0; unit < count; ++unit) {
            SimIdentity identity;
            identity.serial = kFirstSerial + unit;
            simAddDevice(identity);
        }
    }

    static CliRun cli(std::vector<std::string> args) { return runCliHere(std::move(args)); }

    static bool anyConfigurationWrite(int unit)
    {
        for (const SimCommand& command : simCommands(unit))
            if (command.code == command::WriteBlockShort || command.code == command::WriteBlockLong ||
                command.code == command::ConfigurationWriteEnd)
                return true;
        return false;
    }

    ScratchFolder folder;
    EnvironmentOverride home{"HOME", folder.path()};
    EnvironmentOverride state{"XDG_STATE_HOME", folder.file("state")};
};

// Which unit a command reaches: only the one named, and none when the choice
// is missing or ambiguous.
struct ChoiceCase {
    const char* name;
    int units;
    std::vector<std::string> args;  // "FILE" stands for a .cfg that changes the siren
    int status;
    int written;  // the unit whose configuration was written, -1 for none
    const char* error = "";  // on standard error
};
void PrintTo(const ChoiceCase& row, std::ostream* out)
{
    *out << row.name;
}

class CliChoosesTheUnit : public CliStation, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(CliChoosesTheUnit, AndWritesNoOther)
{
    const ChoiceCase& row = GetParam();
    addUnits(row.units);
    folder.write("change.cfg", "siren=0\r\n");
    std::vector<std::string> args = row.args;
    std::replace(args.begin(), args.end(), std::string("FILE"), folder.file("change.cfg"));

    const CliRun run = cli(args);
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_NE(run.err.find(row.error), std::string::npos) << run.err;
    for (int unit = 0; unit < row.units; ++unit) {
        SCOPED_TRACE("unit " + std::to_string(unit));
        EXPECT_EQ(anyConfigurationWrite(unit), unit == row.written);
        // A path names the one unit opened: the others never hear a frame.
        if (args[0] == "--device" && args[1].rfind("sim:", 0) == 0 && unit != row.written) {
            EXPECT_TRUE(simCommands(unit).empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Station, CliChoosesTheUnit,
    testing::Values(
        ChoiceCase{"TheOnlyUnitWithoutDevice", 1, {"write", "FILE"}, 0, 0},
        ChoiceCase{"SeveralUnitsWithoutDeviceAreRefused", 3, {"write", "FILE"}, 2, -1, "--device"},
        ChoiceCase{"APathNamesItsUnit", 3, {"--device", "sim:1", "write", "FILE"}, 0, 1},
        ChoiceCase{"ASerialNumberNamesItsUnit", 3, {"--device", "serial:1236", "write", "FILE"}, 0, 2},
        ChoiceCase{"AnAbsentPath", 3, {"--timeout", "0", "--device", "sim:7", "write", "FILE"}, 1, -1},
        ChoiceCase{"AnAbsentSerialNumber", 3, {"--timeout", "0", "--device", "serial:99", "write", "FILE"}, 1, -1,
                   "serial number 99"},
        ChoiceCase{"ABadSerialNumber", 3, {"--device", "serial:x", "write", "FILE"}, 2, -1}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// The refusal lists every unit, so the operator sees what to name.
TEST_F(CliStation, SeveralUnitsWithoutDeviceAreRefusedWithTheList)
{
    addUnits(2);
    const CliRun run = cli({"identify"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("sim:0\t1-1.1\tapplication\t512\tKV512-0428\t1234\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("sim:1\t1-1.2\tapplication\t512\tKV512-0428\t1235\n"), std::string::npos) << run.err;
}

// list shows each unit as it stands, in text and as JSON.
TEST_F(CliStation, ListShowsEachUnitAsItStands)
{
    addUnits(1);                   // sim:0, an application
    simAddDevice();                // sim:1, in its bootloader
    simStartInBootloader(1);
    SimIdentity noSerial;          // sim:2, an application without a serial number
    noSerial.serial = -1;
    simAddDevice(noSerial);
    simAddDevice();                // sim:3, may not be opened
    simDenyOpen(true, 3);
    SimIdentity unsupported;       // sim:4, a family the program does not support
    unsupported.family = 5;
    simAddDevice(unsupported);
    simSetPort("", 4);             // ...on a bus that tells no port

    const CliRun text = cli({"list"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out,
              "sim:0\t1-1.1\tapplication\t512\tKV512-0428\t1234\n"
              "sim:1\t1-1.2\tbootloader\n"
              "sim:2\t1-1.3\tapplication\t512\tKV512-0428\t-\n"
              "sim:3\t1-1.4\tno-access\n"
              "sim:4\t-\tunsupported\t512\tKV512-0428\t-\n");

    const CliRun json = cli({"--json", "list"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto units = parseJson(json.out);
    ASSERT_TRUE(units) << json.out;
    ASSERT_EQ(units->array().size(), 5u) << json.out;
    const Json& first = (*units)[0];
    EXPECT_EQ(first["path"].text(), "sim:0");
    EXPECT_EQ(first["port"].text(), "1-1.1");
    EXPECT_EQ(first["state"].text(), "application");
    EXPECT_EQ(first["model"].number(), 512);
    EXPECT_EQ(first["identifier"].text(), "KV512-0428");
    EXPECT_EQ(first["serial"].number(), 1234);
    EXPECT_EQ((*units)[1]["state"].text(), "bootloader");
    EXPECT_FALSE((*units)[1].has("serial"));
    EXPECT_TRUE((*units)[2]["serial"].isNull());
    EXPECT_EQ((*units)[3]["state"].text(), "no-access");
    EXPECT_TRUE((*units)[4]["port"].isNull());
    // Listing leaves every unit as it was: the bootloader is not flashed, nothing written.
    EXPECT_TRUE(simInBootloader(1));
    EXPECT_TRUE(simBootloaderPackets(1).empty());
    for (int unit = 0; unit < 5; ++unit)
        EXPECT_FALSE(anyConfigurationWrite(unit)) << unit;

    simReset();
    const CliRun none = cli({"--json", "list"});
    EXPECT_EQ(none.status, 0);
    const auto empty = parseJson(none.out);
    ASSERT_TRUE(empty) << none.out;
    EXPECT_TRUE(empty->array().empty());
}

// A unit another run holds is never sent a frame: naming it fails at once,
// list reports it busy, a search by serial number passes it by.
TEST_F(CliStation, AUnitAnotherRunHoldsIsLeftAlone)
{
    addUnits(2);
    const std::string runtime = platformRuntimeFolder();
    ASSERT_TRUE(platformCreateFolders(runtime));
    const FileLock otherRun =
        platformLockFile(platformJoinPath(runtime, unitLockName("port:" + simPort(1))), WhenLocked::GiveUp);
    ASSERT_TRUE(otherRun.held());

    // Another run may hold a unit for a moment only (a list, a search by serial
    // number): it is waited for up to the timeout, then given up.
    const uint64_t before = platformMonotonicMilliseconds();
    const CliRun named = cli({"--timeout", "3", "--device", "sim:1", "identify"});
    EXPECT_EQ(named.status, 1);
    EXPECT_NE(named.err.find("sim:1 (port 1-1.2) is in use by another kvprog-cli"), std::string::npos) << named.err;
    EXPECT_GE(platformMonotonicMilliseconds() - before, 3000u);

    const CliRun list = cli({"list"});
    EXPECT_EQ(list.out, "sim:0\t1-1.1\tapplication\t512\tKV512-0428\t1234\nsim:1\t1-1.2\tbusy\n");

    const CliRun bySerial = cli({"--timeout", "0", "--device", "serial:1235", "identify"});
    EXPECT_EQ(bySerial.status, 1);
    EXPECT_TRUE(simCommands(1).empty());
    EXPECT_TRUE(simOutputReports(1).empty());

    // The other unit is free to name, and the lock goes with the run.
    EXPECT_EQ(cli({"--device", "sim:0", "identify"}).status, 0);
    EXPECT_EQ(cli({"--device", "sim:0", "identify"}).status, 0);
}

// A flash follows its unit through the restart into the bootloader and back,
// never taking another unit's.
TEST_F(CliStation, FlashWithDeviceFlashesOnlyThatUnit)
{
    addUnits(3);
    folder.write("app.bin", asText(imageFile(testPayload(12000))));
    const CliRun flash = cli({"--no-backup", "--device", "serial:1235", "flash", folder.file("app.bin")});
    ASSERT_EQ(flash.status, 0) << flash.err;
    EXPECT_TRUE(simApplicationValid(1));
    EXPECT_FALSE(simBootloaderPackets(1).empty());
    EXPECT_TRUE(simBootloaderPackets(0).empty());
    EXPECT_TRUE(simBootloaderPackets(2).empty());
    EXPECT_TRUE(simCommands(2).empty());  // after unit 1 answered, nothing else was asked
}

// diff reports as diff(1) does: a header, the rows, and the exit status
// telling same (0), different (1) and trouble (2) apart.
struct DiffCase {
    const char* name;
    const char* file;  // null: no such file
    std::vector<std::string> options;
    int status;
    std::vector<std::string> lines;  // after the header
};
void PrintTo(const DiffCase& row, std::ostream* out)
{
    *out << row.name;
}

class CliDiff : public CliStation, public testing::WithParamInterface<DiffCase> {};

TEST_P(CliDiff, HeaderRowsAndStatus)
{
    const DiffCase& row = GetParam();
    addUnits(1);
    if (row.file)
        folder.write("other.cfg", row.file);
    std::vector<std::string> args = row.options;
    args.insert(args.end(), {"diff", folder.file("other.cfg")});
    const CliRun diff = cli(args);
    EXPECT_EQ(diff.status, row.status) << diff.err;
    if (row.status == 2) {
        EXPECT_TRUE(diff.out.empty()) << diff.out;
        return;
    }
    std::string expected = diffHeader();
    for (const std::string& line : row.lines)
        expected += line + "\n";
    EXPECT_EQ(diff.out, expected);
    EXPECT_FALSE(anyConfigurationWrite(0));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CliDiff,
    testing::Values(DiffCase{"NothingDiffers", "siren=1\r\nkvpin=48213\r\n", {}, 0, {}},
                    DiffCase{"OneFieldDiffers", "siren=0\r\nkvpin=48213\r\n", {}, 1, {"siren\tSiren type:\t1\t0\t0"}},
                    // The car number with the vehicle each number names, and none for a number without one.
                    DiffCase{"TheCarModelByName",
                             "carnumber=1056\r\n",
                             {},
                             1,
                             {"carnumber\tCar model:\t1057 (Skoda Octavia III 5E year 2013-2017)\t1056 "
                              "(Nissan Micra K12 year 2003-2010)\t65535"}},
                    DiffCase{"NoSuchFileIsTrouble", nullptr, {}, 2, {}},
                    DiffCase{"AnAbsentUnitIsTrouble", "siren=0\r\n", {"--timeout", "0", "--device", "sim:5"}, 2,
                             {}}),
    [](const testing::TestParamInfo<DiffCase>& info) { return info.param.name; });

TEST_F(CliStation, DiffAsJson)
{
    addUnits(1);
    folder.write("other.cfg", "siren=0\r\n");
    const CliRun diff = cli({"--json", "diff", folder.file("other.cfg")});
    EXPECT_EQ(diff.status, 1) << diff.err;
    const auto report = parseJson(diff.out);
    ASSERT_TRUE(report) << diff.out;
    EXPECT_TRUE((*report)["differs"].boolean());
    ASSERT_EQ((*report)["fields"].array().size(), 1u) << diff.out;
    const Json& siren = (*report)["fields"][0];
    EXPECT_EQ(siren["key"].text(), "siren");
    EXPECT_EQ(siren["field"].text(), msg(MessageId::SirenType));
    EXPECT_EQ(siren["device"].text(), "1");
    EXPECT_EQ(siren["file"].text(), "0");

    const CliRun all = cli({"--json", "--all", "diff", folder.file("other.cfg")});
    const auto every = parseJson(all.out);
    ASSERT_TRUE(every) << all.out;
    EXPECT_EQ((*every)["fields"].array().size(), kCfgKeyCount);
    bool carNamed = false;
    for (const Json& field : (*every)["fields"].array())
        if (field["key"].text() == "carnumber")
            carNamed = field["device_name"].text() == "Skoda Octavia III 5E year 2013-2017";
    EXPECT_TRUE(carNamed) << all.out;
}

// The programs themselves, several at once, each with the simulated hub's units.
struct ProgramRun {
    int status = -1;
    std::string out;
};

ProgramRun runProgram(const std::string& arguments, const std::string& environment = {})
{
    const std::string command =
        "env -u DISPLAY " + environment + " \"" + KVPROG_CLI_SIM_PATH + "\" " + arguments + " 2>/dev/null";
    ProgramRun result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(CliStationProgram, HelpAndVersionAnswerWithoutADevice)
{
    const ProgramRun help = runProgram("--help", "KVSIM_DEVICES=3");
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"usage: kvprog-cli", "list", "--device PATH", "serial:N", "diff FILE.cfg"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    EXPECT_EQ(runProgram("identify --help").status, 0);
    const ProgramRun version = runProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kvprog-cli ", 0), 0u) << version.out;
}

TEST(CliStationProgram, KvsimDevicesGivesEachUnitItsPathAndSerialNumber)
{
    const ProgramRun list = runProgram("--json list", "KVSIM_DEVICES=3");
    ASSERT_EQ(list.status, 0);
    const auto units = parseJson(list.out);
    ASSERT_TRUE(units) << list.out;
    ASSERT_EQ(units->array().size(), 3u);
    std::set<std::string> paths;
    std::set<double> serials;
    for (const Json& unit : units->array()) {
        paths.insert(unit["path"].text());
        serials.insert(unit["serial"].number());
    }
    EXPECT_EQ(paths, (std::set<std::string>{"sim:0", "sim:1", "sim:2"}));
    EXPECT_EQ(serials, (std::set<double>{1234, 1235, 1236}));
    EXPECT_EQ(runProgram("identify", "KVSIM_DEVICES=3").status, 2);
    EXPECT_EQ(runProgram("identify").status, 0);  // the one default unit, as ever
}

// One run per unit, all at once, sharing one station log: each writes its
// own line whole, and only one writes the header.
TEST(CliStationProgram, RunsSideBySideShareOneStationLog)
{
    constexpr int kUnits = 4;
    ScratchFolder folder;
    const std::string log = folder.file("line.csv");
    std::string script;
    for (int unit = 0; unit < kUnits; ++unit)
        script += "env -u DISPLAY KVSIM_DEVICES=4 \"" + std::string(KVPROG_CLI_SIM_PATH) + "\" --device sim:" +
                  std::to_string(unit) + " --station-log \"" + log + "\" identify >/dev/null 2>&1 & ";
    script += "wait";
    ASSERT_EQ(std::system(script.c_str()), 0);

    const std::string text = folder.read("line.csv");
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start) + "\r\n");
    ASSERT_EQ(lines.size(), 1u + kUnits) << text;
    EXPECT_EQ(lines[0], stationLogHeader());
    std::set<std::string> serials;
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find(",identify,KV512-0428,KV512-0428,,ok\r\n"), std::string::npos) << lines[i];
        serials.insert(lines[i].substr(lines[i].find(',') + 1, 4));
    }
    EXPECT_EQ(serials, (std::set<std::string>{"1234", "1235", "1236", "1237"}));
}

// Two runs flash two units at once while the hub trades the units' numbers at
// every restart: each run follows its unit's port and flashes its own.
TEST(CliStationProgram, RunsSideBySideFlashTheirOwnUnitsWhileTheyTradeNumbers)
{
    ScratchFolder folder;
    folder.write("app.bin", asText(imageFile(testPayload(12000))));
    const std::string log = folder.file("line.csv");
    std::string script;
    for (int unit = 0; unit < 2; ++unit)
        script += "env -u DISPLAY KVSIM_DEVICES=2 KVSIM_HUB_TRADES=1 XDG_STATE_HOME=\"" + folder.path() + "\" \"" +
                  std::string(KVPROG_CLI_SIM_PATH) + "\" --no-backup --device sim:" + std::to_string(unit) +
                  " --station-log \"" + log + "\" flash \"" + folder.file("app.bin") + "\" >/dev/null 2>&1 & run" + std::to_string(unit) + "=$!; ";
    script += "wait $run0 && wait $run1";
    EXPECT_EQ(std::system(("bash -c '" + script + "'").c_str()), 0) << folder.read("line.csv");

    const std::string text = folder.read("line.csv");
    for (const char* serial : {"1234", "1235"})
        EXPECT_NE(text.find(std::string(",") + serial + ",flash,KV512-0428,KV512-0428,,ok\r\n"), std::string::npos)
            << text;
}

}  // namespace
