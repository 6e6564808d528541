// kvprog-cli monitor and send against the simulated device: the lines they
// print, what they send, and how they end.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/link/commands.h"
#include "device/link/link.h"
#include "sim/sim_control.h"
#include "sim/sim_radio_control.h"
#include "support/case_names.h"
#include "support/cli_run.h"
#include "support/json_reader.h"
#include "support/scratch_folder.h"
#include "support/sim_commands.h"

namespace {

// Like Cli but without starting a fresh log. It closes the link, resets the simulation and points
// HOME and XDG_STATE_HOME into a scratch folder.
class CliLive : public testing::Test {
protected:
    void SetUp() override
    {
        linkClose();
        simReset();
    }
    void TearDown() override { linkClose(); }

    ScratchFolder folder;
    EnvironmentOverride home{"HOME", folder.path()};
    EnvironmentOverride state{"XDG_STATE_HOME", folder.file("state")};
};

// The tests below expect a device sending these signal bytes to be reported with the signals LOCK
// and STATUS2-.
constexpr std::array<uint8_t, kSimSignalBytes> kLockAndStatus2{0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x80};

// Codes the command line sends to find and identify the device.
const std::set<uint8_t> kConnectCodes{command::Probe, command::AlternateProbe, command::HardwareVariantQuery,
                                      command::SerialNumberQuery};

// Gives the distinct codes the device received, leaving out the connect codes. It is a set, so
// repeats and their order do not matter.
std::set<uint8_t> codesAfterConnect()
{
    std::set<uint8_t> codes;
    for (const SimCommand& c : simCommands())
        if (!kConnectCodes.count(c.code))
            codes.insert(c.code);
    return codes;
}

TEST_F(CliLive, MonitorLinesCarryTheDevicesValues)
{
    simAddDevice();
    simSetSignals(kLockAndStatus2);
    SimDiagnostics values;
    // The expected value "12.35" shows the voltage is printed to two decimals.
    values.supplyVoltage = 12.345f;
    values.gsmCsq = 18;
    simSetDiagnostics(values);
    simSendDiagnosticsEvery(5);

    // --count 2 stops the monitor after two lines, so the run ends without the device going away.
    const CliRun run = runCliHere({"--json", "monitor", "--count", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    for (const std::string& text : lines) {
        const std::optional<Json> line = parseJson(text);
        ASSERT_TRUE(line) << text;
        ASSERT_EQ((*line)["signals"].array().size(), 2u) << text;
        EXPECT_EQ((*line)["signals"][0].text(), "LOCK");
        EXPECT_EQ((*line)["signals"][1].text(), "STATUS2-");
        EXPECT_EQ((*line)["diagnostics"]["supply_voltage"]["value"].text(), "12.35");
        // A gsm_csq of 18 must come out marked not good.
        EXPECT_FALSE((*line)["diagnostics"]["gsm_csq"]["good"].boolean());
        EXPECT_EQ((*line)["alarms"][0]["text"].text(), "FL door");
        EXPECT_EQ((*line)["alarms"][1]["text"].text(), "OEM alarm");
        EXPECT_EQ((*line)["alarms"][2]["text"].text(), "programmer connected");
    }
    // The monitors' own requests and nothing else: the windows send nothing as they close.
    EXPECT_EQ(codesAfterConnect(), (std::set<uint8_t>{command::SignalStatusRequest, command::ReadBlockShort}));
    // Every alarm read asks with the same two data bytes, 0x80 0x03.
    for (const auto& read : sentData(command::ReadBlockShort))
        EXPECT_EQ(read, (std::vector<uint8_t>{0x80, 0x03}));
}

TEST_F(CliLive, MonitorTextLineFollowsTheSignals)
{
    simAddDevice();
    simSetSignals(kLockAndStatus2);
    const CliRun run = runCliHere({"monitor", "--signals", "--count", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Text output is checked exactly: one line, with the signals joined by a comma and a space.
    EXPECT_EQ(run.out, "signals: LOCK, STATUS2-\n");
}

struct SelectionCase {
    const char* name;
    std::vector<std::string> flags;
    // The command codes the run may send after connecting, compared as a whole set.
    std::set<uint8_t> requests;  // what the watched monitors send
    // The exact member names each JSON line must have, none of them null.
    std::vector<const char*> members;
};
void PrintTo(const SelectionCase& row, std::ostream* out)
{
    *out << row.name;
}

class CliMonitorWatches : public CliLive, public testing::WithParamInterface<SelectionCase> {};

// Only the watched monitors talk to the device; the diagnostics ask for nothing.
TEST_P(CliMonitorWatches, OnlyWhatIsChosen)
{
    const SelectionCase& row = GetParam();
    simAddDevice();
    simSendDiagnosticsEvery(5);
    std::vector<std::string> args = {"--json", "monitor", "--count", "3"};
    // The selection flags go after --count, so they are accepted in any order after the command.
    args.insert(args.end(), row.flags.begin(), row.flags.end());
    const CliRun run = runCliHere(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(codesAfterConnect(), row.requests);
    for (const std::string& text : linesOf(run.out)) {
        const std::optional<Json> line = parseJson(text);
        ASSERT_TRUE(line) << text;
        // Comparing the member count rules out extra members beyond those listed.
        EXPECT_EQ(line->object().size(), row.members.size()) << text;
        for (const char* member : row.members)
            EXPECT_FALSE((*line)[member].isNull()) << member;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Selections, CliMonitorWatches,
    testing::Values(
        SelectionCase{"signals", {"--signals"}, {command::SignalStatusRequest}, {"signals", "signal_numbers"}},
        SelectionCase{"diagnostics", {"--diagnostics"}, {}, {"diagnostics"}},
        SelectionCase{"alarms", {"--alarms"}, {command::ReadBlockShort}, {"alarms"}},
        SelectionCase{"none chosen means all",
                      {},
                      {command::SignalStatusRequest, command::ReadBlockShort},
                      {"signals", "signal_numbers", "diagnostics", "alarms"}}),
    [](const testing::TestParamInfo<SelectionCase>& info) { return caseName(info.param.name); });

// A watched monitor the device never answers does not hold a line forever,
// and a run that never heard a monitor it needs is not a success. The
// diagnostics are volunteered, not asked for: a unit that sends none fails
// only a run that named them.
struct SilenceCase {
    const char* name;
    std::vector<std::string> flags;
    bool signalReplies;
    int status;
    // Compared exactly, so an empty string means nothing may be printed on standard error.
    std::string err;                      // exactly
    // Members that must be null on every line; every other member must be non-null.
    std::vector<const char*> nullMembers;  // none on every line
};
void PrintTo(const SilenceCase& row, std::ostream* out)
{
    *out << row.name;
}

class CliMonitorSilence : public CliLive, public testing::WithParamInterface<SilenceCase> {};

TEST_P(CliMonitorSilence, OnlyANeededMonitorFailsTheRun)
{
    const SilenceCase& row = GetParam();
    simAddDevice();  // sends no diagnostics
    // With false, the device leaves signal status requests unanswered.
    simSetSignalReplies(row.signalReplies);
    std::vector<std::string> args = {"--json", "monitor", "--count", "2"};
    args.insert(args.end(), row.flags.begin(), row.flags.end());
    const CliRun run = runCliHere(args);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.err, row.err);
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    for (const std::string& text : lines) {
        const std::optional<Json> line = parseJson(text);
        ASSERT_TRUE(line) << text;
        // Each member must be null exactly when it is listed in nullMembers.
        for (const auto& [member, value] : line->object()) {
            const bool none = std::find(row.nullMembers.begin(), row.nullMembers.end(), member) != row.nullMembers.end();
            EXPECT_EQ(value.isNull(), none) << member << " in " << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, CliMonitorSilence,
    testing::Values(SilenceCase{"diagnostics named", {"--diagnostics", "--signals"}, true, 1,
                                "no answer from the device: diagnostics\n", {"diagnostics"}},
                    SilenceCase{"none named", {}, true, 0, "", {"diagnostics"}},
                    SilenceCase{"none named and no signal status",
                                {},
                                false,
                                1,
                                "no answer from the device: signal status\n",
                                {"diagnostics", "signals", "signal_numbers"}}),
    [](const testing::TestParamInfo<SilenceCase>& info) { return caseName(info.param.name); });

TEST_F(CliLive, MonitorEndsWhenTheDeviceGoes)
{
    simAddDevice();
    // The device goes away after 300 writes, so the monitor prints lines first.
    simUnplugAfterWrites(300);
    const CliRun run = runCliHere({"monitor", "--signals"});  // no --count: only the device's going ends it
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the device went away"), std::string::npos) << run.err;
    EXPECT_FALSE(run.out.empty());
    // The last line printed before the device went away is still whole.
    EXPECT_EQ(run.out.back(), '\n');
}

// Ctrl+C ends a monitor between passes: the lines printed are whole and the
// exit status is a success.
TEST(CliMonitorProcess, CtrlCEndsItCleanly)
{
    ScratchFolder folder;
    EnvironmentOverride home{"HOME", folder.path()};
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child sends its output into the pipe and runs the binary. _exit(127) is reached only if
    // execl fails.
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::unsetenv("DISPLAY");
        ::execl(KVPROG_CLI_SIM_PATH, "kvprog-cli-sim", "--json", "monitor", "--signals", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    bool interrupted = false;
    bool ended = false;
    // A guard against a child that never ends: it is killed and the test fails.
    constexpr int kGuardMs = 20000;
    // Reads until the child closes its output or 20 s pass with nothing to read. SIGINT is sent
    // once, after the first complete line arrives.
    for (;;) {
        pollfd ready{out[0], POLLIN, 0};
        // A timeout or a poll error leaves `ended` false, so the child is killed below and the
        // test fails.
        if (::poll(&ready, 1, kGuardMs) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        // A read of 0 is end of file: the child closed its output, which counts as ending.
        if (n <= 0) {
            ended = true;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
        if (!interrupted && text.find('\n') != std::string::npos) {
            ::kill(child, SIGINT);
            interrupted = true;
        }
    }
    ::close(out[0]);
    // A child that never ended is killed. waitpid then collects its status in either case.
    if (!ended)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(ended) << "the monitor went on after Ctrl+C";
    // A process ended by SIGINT itself would fail here, so the program must catch the interrupt
    // and exit normally.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // Every line must parse as JSON, so a line cut off mid-write fails.
    for (const std::string& line : linesOf(text))
        EXPECT_TRUE(parseJson(line)) << line;
}

// The README's end-of-line check, one pass of the live values, against the
// program's own simulated unit with its diagnostics off: the unit passes on
// its signals.
TEST(CliMonitorProcess, EndOfLineCheckPassesAUnitWithoutDiagnostics)
{
    ScratchFolder folder;
    // Here --json comes after the command name, unlike in the other tests. KVSIM_DIAGNOSTICS=0
    // turns off the simulated unit's diagnostics.
    const std::string command = "env -u DISPLAY HOME=\"" + folder.path() + "\" KVSIM_DIAGNOSTICS=0 \"" +
                                KVPROG_CLI_SIM_PATH + "\" monitor --json --count 1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0);
    // Only the first line is read, since --count 1 prints one pass.
    const std::optional<Json> line = parseJson(out.substr(0, out.find('\n')));
    ASSERT_TRUE(line) << out;
    EXPECT_TRUE((*line)["diagnostics"].isNull()) << out;
    const Json::Array& signals = (*line)["signals"].array();
    // The unit passes on its signals: LOCK_STATE must be among them while diagnostics are null.
    EXPECT_NE(std::find_if(signals.begin(), signals.end(), [](const Json& s) { return s.text() == "LOCK_STATE"; }),
              signals.end())
        << out;
}

// ---- send ----

struct SendCase {
    const char* name;
    void (*arrange)();
    std::vector<std::string> args;
    int status;
    std::string out;                  // exactly, when the status is 0
    // A sentCode of 0 skips the check on what was sent.
    uint8_t sentCode = 0;             // a command the device must have received, with this data
    std::vector<uint8_t> sentData = {};
};
void PrintTo(const SendCase& row, std::ostream* out)
{
    *out << row.name;
}

class CliSend : public CliLive, public testing::WithParamInterface<SendCase> {};

TEST_P(CliSend, PrintsTheReplyLineAsTheConsoleLogsIt)
{
    const SendCase& row = GetParam();
    simAddDevice();
    row.arrange();
    const CliRun run = runCliHere(row.args);
    EXPECT_EQ(run.status, row.status) << run.err;
    // A failed send must print nothing on standard output.
    if (row.status == 0)
        EXPECT_EQ(run.out, row.out);
    else
        EXPECT_EQ(run.out, "");
    if (row.sentCode) {
        // Checks the last data sent with the code, not the first.
        const auto sent = sentData(row.sentCode);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), row.sentData);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliSend,
    testing::Values(
        SendCase{"hardware variant", [] {}, {"send", "F4"}, 0, "01 - 0601 - \"??\"\n", 0xF4, {}},
        SendCase{"alarm memory read", [] {}, {"send", "05", "\\x80\\x03"}, 0,
                 "06 - 8003010C14 - \"?????\"\n", 0x05, {0x80, 0x03}},
        SendCase{"nothing comes back", [] {}, {"send", "77", "\\x41\\x42C"}, 1, "", 0x77, {0x41, 0x42, 0x43}},
        SendCase{"a lower case code", [] {}, {"send", "f4"}, 0, "01 - 0601 - \"??\"\n", 0xF4, {}},
        SendCase{"module tunnel",
                 [] {
                     simFitModule(SimModuleKind::Ble, simRomId(0xA1, 0x00000B5E3C91));
                     simSetModuleVersion("2.1.7");
                 },
                 {"send", "01B"}, 0, "01e02.1.7\n", 0x86, {0x30, 0xBB, 0x05, 0xFF, '0', '1', 'C', 'D', '\n'}},
        SendCase{"module tunnel without a BLE module",
                 [] { simFitModule(SimModuleKind::Rf, simRomId(0xA0, 0x00000B5E3C91)); }, {"send", "01B"}, 1, ""}),
    [](const testing::TestParamInfo<SendCase>& info) { return caseName(info.param.name); });

TEST_F(CliLive, SendRefusesABadCodeBeforeLookingForTheDevice)
{
    simAddDevice();
    // "1g" is not a hex code, so the run is a usage error and no command reaches the device.
    const CliRun run = runCliHere({"send", "1g"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(simCommands().empty());
}

}  // namespace
