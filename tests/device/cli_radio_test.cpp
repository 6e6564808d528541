// kvprog-cli radio and ble against the simulated device with an RF or a BLE
// module: what each prints and changes in the module, and that the radio is
// back at its normal work after every one of them, whichever way it ended.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "core/i18n/messages.h"
#include "core/link/commands.h"
#include "device/link/link.h"
#include "core/radio/ble_devices.h"
#include "device/radio/radio_state.h"
#include "sim/sim_ble_bootloader.h"
#include "sim/sim_ble_devices.h"
#include "sim/sim_control.h"
#include "sim/sim_radio_control.h"
#include "support/case_names.h"
#include "support/cli_run.h"
#include "support/json_reader.h"
#include "support/scratch_folder.h"
#include "support/sim_commands.h"

namespace {

// Both module IDs are built with the same second argument and differ only in the first; tests use
// kRfModule with an RF module fitted and kBleModule with a BLE one.
const SimRomId kRfModule = simRomId(0xA0, 0x00000B5E3C91);
const SimRomId kBleModule = simRomId(0xA1, 0x00000B5E3C91);
// Address in simulated device memory where fit() stores the module ID, and where
// RadioRecordsANewModuleAndSaysSo reads it back.
constexpr int kOnewireIdAt = 612;
// Five paired entries in rows 0 to 4; the default "ble list" reports them as "5 of 10", so the
// module has ten rows and rows 5 to 9 stay empty.
const std::vector<SimBleDevice> kFivePaired{
    {2, 1, "Pixel 7"}, {3, 1, "iPhone Anna"}, {0, 2, "Joker"}, {0, 3, "Remote 1"}, {0, 4, "Speaker"}};
// expectRadioResumed compares this byte sequence with the last RadioLink data; a run whose final
// radio word is this closing link also counts as resumed.
const std::vector<uint8_t> kRfClosing{0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// Data of the RadioServiceMode command that puts the radio back to work; kResumeCommand below is
// this byte behind the command code.
const std::vector<uint8_t> kResume{0x01};

// Fits the simulated module and, unless recorded is false, also stores its ID at kOnewireIdAt, so
// the CLI sees a module it already knows.
void fit(SimModuleKind kind, const SimRomId& id, bool recorded = true)
{
    // simReset in SetUp clears the fitted module, so each test and each signal rerun calls this
    // again.
    simFitModule(kind, id);
    if (recorded)
        simWriteMemory(kOnewireIdAt, id.data(), id.size());
}

void fitRf()
{
    // Fitted and recorded, so "radio" prints no new-module note for it.
    fit(SimModuleKind::Rf, kRfModule);
}

void fitBle()
{
    fit(SimModuleKind::Ble, kBleModule);
    // Without this, the simulated BLE module would hold whatever simReset leaves, not the five
    // rows the list and remove cases count on.
    simBleSetDevices(kFivePaired);
}

// Every status "6" answer costs one of the tunnel's attempts: this many make a request fail.
constexpr int kFailOneRequest = 10;

// Base fixture for all radio tests: one simulated unit and a scratch home, with helpers for
// checking the radio state afterwards.
class CliRadio : public testing::Test {
protected:
    void SetUp() override
    {
        // Closes any link left open before the simulator is reset, so no test starts on a link to
        // a device from an earlier one.
        linkClose();
        simReset();
        // The single default unit that every radio command in this file talks to, and whose
        // traffic simCommands() returns.
        simAddDevice();
    }
    void TearDown() override { linkClose(); }

    // The simulated radio works normally again, and the last word it got said so.
    static void expectRadioResumed()
    {
        // Both sides must agree: the simulated radio and the CLI's own suspended flag must each be
        // clear.
        EXPECT_FALSE(simRadioSuspended());
        EXPECT_FALSE(radioSuspended());
        // Data of every RadioServiceMode command sent, in order; the first must be the 0x00 word
        // and the last either kResume or followed by the RF closing link.
        const auto modes = sentData(command::RadioServiceMode);
        if (modes.empty())
            return;  // nothing was suspended
        EXPECT_EQ(modes.front(), std::vector<uint8_t>{0x00});
        const auto links = sentData(command::RadioLink);
        // Closing the RF link is the other accepted ending, so a run need not send kResume after
        // it.
        const bool rfClosed = !links.empty() && links.back() == kRfClosing;
        EXPECT_TRUE(modes.back() == kResume || rfClosed);
    }

    ScratchFolder folder;
    // HOME and XDG_STATE_HOME point into the scratch folder, so files the CLI keeps land there and
    // disappear with the test.
    EnvironmentOverride home{"HOME", folder.path()};
    EnvironmentOverride state{"XDG_STATE_HOME", folder.file("state")};
};

// ---- every radio command, every way out ----

struct RadioCommandCase {
    const char* name;
    // Sets up the simulated module (and files, through the folder) before the run; it receives the
    // folder because ble flash cases write their image into it.
    std::function<void(const ScratchFolder&)> arrange;
    std::vector<std::string> args;
    // Expected exit status: 0 success, 1 failure, 2 usage error.
    int status;
    std::string said;  // found on standard output (success) or standard error (failure)
};
void PrintTo(const RadioCommandCase& row, std::ostream* out)
{
    *out << row.name;
}

class CliRadioCommand : public CliRadio, public testing::WithParamInterface<RadioCommandCase> {};

TEST_P(CliRadioCommand, LeavesTheRadioResumed)
{
    const RadioCommandCase& row = GetParam();
    // Arranging happens after SetUp's reset and default device, so it only adds the module and
    // faults.
    row.arrange(folder);
    std::vector<std::string> args = row.args;
    // An argument written "@name" becomes the path of that file in the scratch folder, since the
    // folder path is not known when the table is built.
    for (std::string& arg : args)
        if (arg.rfind("@", 0) == 0)
            arg = folder.file(arg.substr(1));
    const CliRun run = runCliHere(args);
    EXPECT_EQ(run.status, row.status) << run.err;
    // Success text is looked for on standard output, failure text on standard error.
    const std::string& said = row.status == 0 ? run.out : run.err;
    EXPECT_NE(said.find(row.said), std::string::npos) << said;
    // Every case, including failures, must leave the radio resumed.
    expectRadioResumed();
}

// Builds a module image file: the eight-character header followed by payload bytes i*7 cut to a
// char, e.g. byte 3 is 21 and byte 40 is 280 mod 256, i.e. 24.
std::string bleFile(size_t payload)
{
    std::string file = "BLERADIo";
    for (size_t i = 0; i < payload; ++i)
        file += static_cast<char>(i * 7);
    return file;
}

// Shared expected text for every case where the module stops answering or never gets ready.
const std::string kCommunicationError = "BLE module communication error.";

INSTANTIATE_TEST_SUITE_P(
    Paths, CliRadioCommand,
    testing::Values(
        RadioCommandCase{"radio finds the RF module", [](auto&) { fitRf(); }, {"radio"}, 0, "module: RF\n"},
        RadioCommandCase{"radio finds the BLE module", [](auto&) { fitBle(); }, {"radio"}, 0, "module: BLE\n"},
        RadioCommandCase{"radio without a module", [](auto&) { fit(SimModuleKind::None, kRfModule); }, {"radio"}, 1,
                         "Locking/RF module not present"},
        RadioCommandCase{"radio without a service mode answer",
                         [](auto&) {
                             fitRf();
                             // The device never answers the service mode request, so "radio" fails
                             // with a message naming the service mode.
                             simAnswerServiceMode(false);
                         },
                         {"radio"}, 1, "service mode"},
        RadioCommandCase{"ble list", [](auto&) { fitBle(); }, {"ble", "list"}, 0, "devices: 5 of 10\n"},
        RadioCommandCase{"ble list on an RF module", [](auto&) { fitRf(); }, {"ble", "list"}, 1, "not a BLE module"},
        RadioCommandCase{"ble list without a module", [](auto&) { fit(SimModuleKind::None, kRfModule); },
                         {"ble", "list"}, 1, "Locking/RF module not present"},
        RadioCommandCase{"ble list with a module that stops answering",
                         [](auto&) {
                             fitBle();
                             // GetMac fails kFailOneRequest times in a row, enough for the tunnel
                             // to give up on that request.
                             simBleFailCommand(module_cmd::GetMac, kFailOneRequest);
                         },
                         {"ble", "list"}, 1, kCommunicationError},
        RadioCommandCase{"ble remove a row", [](auto&) { fitBle(); }, {"ble", "remove", "3"}, 0, "devices: 4 of 10\n"},
        RadioCommandCase{"ble remove a row nobody is paired in", [](auto&) { fitBle(); }, {"ble", "remove", "5"}, 1,
                         "row 5 holds no paired device"},
        RadioCommandCase{"ble remove all", [](auto&) { fitBle(); }, {"ble", "remove", "all"}, 0, "devices: 0 of 10\n"},
        RadioCommandCase{"ble remove all with nothing paired",
                         [](auto&) {
                             fitBle();
                             // An empty list: "remove all" succeeds and only says that nothing is
                             // paired.
                             simBleSetDevices({});
                         },
                         {"ble", "remove", "all"}, 0, "no paired devices"},
        RadioCommandCase{"ble remove with a module that stops answering",
                         [](auto&) {
                             fitBle();
                             simModuleFaultsFromLine(0);
                             // GetDeviceSummary fails often enough to end "remove all" in the
                             // communication error.
                             simBleFailCommand(module_cmd::GetDeviceSummary, kFailOneRequest);
                         },
                         {"ble", "remove", "all"}, 1, kCommunicationError},
        RadioCommandCase{"ble name", [](auto&) { fitBle(); }, {"ble", "name", "Car 7"}, 0, "name: Car 7\n"},
        RadioCommandCase{"ble name too long", [](auto&) { fitBle(); }, {"ble", "name", std::string(21, 'n')}, 1,
                         "Name too long."},
        RadioCommandCase{"ble name default", [](auto&) { fitBle(); }, {"ble", "name", "--default"}, 0,
                         "name: KV512-5E3C91\n"},
        RadioCommandCase{"ble name refused by the module",
                         [](auto&) {
                             fitBle();
                             simBleFailCommand(module_cmd::SetName, kFailOneRequest);
                         },
                         {"ble", "name", "Car 7"}, 1, kCommunicationError},
        RadioCommandCase{"ble flash", [](const ScratchFolder& f) {
                             fitBle();
                             // 100 payload bytes behind the header.
                             f.write("module.ble", bleFile(100));
                         },
                         {"ble", "flash", "@module.ble"}, 0, "BLE module firmware updated.\n"},
        RadioCommandCase{"ble flash into a module that never gets ready",
                         [](const ScratchFolder& f) {
                             fitBle();
                             // The module never reports ready for the update, so ble flash ends in
                             // the communication error.
                             simBleNeverReady(true);
                             f.write("module.ble", bleFile(100));
                         },
                         {"ble", "flash", "@module.ble"}, 1, kCommunicationError}),
    [](const testing::TestParamInfo<RadioCommandCase>& info) { return caseName(info.param.name); });

// ---- what they change ----

TEST_F(CliRadio, RadioRecordsANewModuleAndSaysSo)
{
    // Fitted but not recorded, so the CLI must store the ID itself and report new_module_recorded.
    fit(SimModuleKind::Ble, kBleModule, false);
    const CliRun run = runCliHere({"--json", "radio"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::optional<Json> json = parseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    EXPECT_EQ((*json)["module"].text(), "BLE");
    EXPECT_EQ((*json)["onewire_id"].text(), onewireIdText(kBleModule));
    EXPECT_TRUE((*json)["new_module_recorded"].boolean());
    SimRomId stored{};
    // The ID must now be in device memory, byte for byte.
    simReadMemory(kOnewireIdAt, stored.data(), stored.size());
    EXPECT_EQ(stored, kBleModule);

    // A second run finds the ID already stored, so its plain output is only the module and ID
    // lines, with no new-module note.
    const CliRun again = runCliHere({"radio"});
    EXPECT_EQ(again.out, "module: BLE\nonewire ID: " + onewireIdText(kBleModule) + "\n");
}

TEST_F(CliRadio, BleListAsJsonWithTheReportedDevicesLevels)
{
    fitBle();
    simBleQueueActivity({0x02, 0, 3, 1500, 42});
    const CliRun run = runCliHere({"--json", "ble", "list"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::optional<Json> json = parseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    EXPECT_EQ((*json)["module"]["mac"].text(), "C47F510B5E3C");
    EXPECT_EQ((*json)["name"].text(), "KV512 BLE");
    const Json::Array& devices = (*json)["devices"].array();
    // One JSON entry per paired row, in row order.
    ASSERT_EQ(devices.size(), kFivePaired.size());
    for (size_t row = 0; row < devices.size(); ++row) {
        EXPECT_EQ(devices[row]["row"].number(), static_cast<double>(row));
        EXPECT_EQ(devices[row]["name"].text(), kFivePaired[row].name);
        EXPECT_EQ(devices[row]["type_code"].number(), kFivePaired[row].type);
        // Of the five rows only row 3 is expected to carry battery data, after the activity queued
        // above.
        EXPECT_EQ(devices[row]["battery"].isNull(), row != 3);
    }
    EXPECT_EQ(devices[2]["type"].text(), "joker");
    EXPECT_EQ(devices[3]["battery_level"].number(), 2);
    EXPECT_EQ(devices[3]["signal_level"].number(), 2);
    EXPECT_EQ(devices[3]["signal"].number(), 42);
}

TEST_F(CliRadio, BleRemoveTakesTheRowOutOfTheModule)
{
    fitBle();
    // Removing row 3 moves the rows after it up, so "Speaker" from row 4 becomes row 3.
    const CliRun run = runCliHere({"ble", "remove", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<SimBleDevice> left = simBleDevices();
    ASSERT_EQ(left.size(), 4u);
    EXPECT_EQ(left[3].name, "Speaker");
    // The printed list is the one after removal, so row 3 now shows Speaker.
    EXPECT_NE(run.out.find("3\tloudspeaker\tSpeaker"), std::string::npos) << run.out;
}

TEST_F(CliRadio, BleRemoveOfAnEmptyRowSendsNoRemoval)
{
    fitBle();
    // Only the module lines added by this run are checked, from this count on.
    const size_t before = simModuleLines().size();
    // Row 7 is empty (only rows 0 to 4 are paired), so the run fails before any removal is sent.
    EXPECT_EQ(runCliHere({"ble", "remove", "7"}).status, 1);
    EXPECT_EQ(simBleDevices().size(), kFivePaired.size());
    for (size_t i = before; i < simModuleLines().size(); ++i) {
        EXPECT_NE(simModuleLines()[i].substr(0, 2), "12");
        EXPECT_NE(simModuleLines()[i].substr(0, 2), "13");
    }
}

TEST_F(CliRadio, BleNameChangesTheModulesNameWithinItsLimit)
{
    fitBle();
    // The module accepts names of at most eight characters.
    simBleSetNameLimit(8);
    EXPECT_EQ(runCliHere({"ble", "name", "12345678"}).status, 0);
    EXPECT_EQ(simBleModuleName(), "12345678");
    const CliRun tooLong = runCliHere({"ble", "name", "123456789"});
    // Nine characters are refused and the eight-character name stays.
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_NE(tooLong.err.find(msg(MessageId::NameTooLong)), std::string::npos) << tooLong.err;
    EXPECT_EQ(simBleModuleName(), "12345678");
    // --default brings back the default name, on the module and in the JSON output alike.
    const CliRun restored = runCliHere({"--json", "ble", "name", "--default"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(simBleModuleName(), "KV512-5E3C91");
    const std::optional<Json> json = parseJson(restored.out);
    ASSERT_TRUE(json) << restored.out;
    EXPECT_EQ((*json)["name"].text(), "KV512-5E3C91");
}

// A line feed would end the tunnel line early and the module would refuse
// the rest ten times over: such a name is refused before anything is sent.
TEST_F(CliRadio, BleNameWithAControlCharacterSendsNothing)
{
    fitBle();
    // Line feed, carriage return, tab, escape and DEL each count as a control character.
    for (const char* name : {"Car\n7", "Car 7\r", "Car\t7", "\x1b[2J", "Car\x7f"}) {
        SCOPED_TRACE(name);
        // Traffic is cleared per name, so the empty-commands check sees only this name's run.
        simClearTraffic();
        const CliRun run = runCliHere({"ble", "name", name});
        // Refused as a usage error, before the device is opened.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("control characters"), std::string::npos) << run.err;
        EXPECT_TRUE(simCommands().empty());
    }
    // The module keeps its name from before the loop.
    EXPECT_EQ(simBleModuleName(), "KV512 BLE");
}

TEST_F(CliRadio, BleFlashWritesTheImageAndAChecksFileFirst)
{
    fitBle();
    folder.write("module.ble", bleFile(100));
    const CliRun run = runCliHere({"ble", "flash", folder.file("module.ble")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The success line is the whole of standard output.
    EXPECT_EQ(run.out, std::string(msg(MessageId::BleModuleFirmwareUpdated)) + "\n");  // the success, and nothing else
    EXPECT_EQ(run.err, "");
    const std::string file = bleFile(100);
    const std::vector<uint8_t>& image = simBleModuleImage();
    ASSERT_GE(image.size(), 100u);
    // The module gets the file without its eight-character header: the first 100 image bytes equal
    // the payload.
    EXPECT_EQ(std::string(image.begin(), image.begin() + 100), file.substr(8));

    simClearTraffic();
    // The header differs from "BLERADIo", so the file is refused as corrupted.
    folder.write("other.ble", "BLURADIo and more");
    const CliRun corrupted = runCliHere({"ble", "flash", folder.file("other.ble")});
    EXPECT_EQ(corrupted.status, 1);
    EXPECT_NE(corrupted.err.find(msg(MessageId::FileCorrupted)), std::string::npos) << corrupted.err;
    EXPECT_TRUE(simCommands().empty());  // no device is even looked at for a bad file
    // A missing file also fails with status 1 and no device traffic.
    EXPECT_EQ(runCliHere({"ble", "flash", folder.file("missing.ble")}).status, 1);
    EXPECT_TRUE(simCommands().empty());
}

TEST_F(CliRadio, StationLogNamesEachRadioCommand)
{
    fitBle();
    const std::string log = folder.file("station.csv");
    EXPECT_EQ(runCliHere({"--station-log", log, "ble", "list"}).status, 0);
    EXPECT_EQ(runCliHere({"--station-log", log, "ble", "name", std::string(21, 'n')}).status, 1);
    const std::vector<std::string> lines = linesOf(folder.read("station.csv"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find(",1234,ble list,KV512-0428,KV512-0428,,ok\r"), std::string::npos) << lines[1];
    // The failed run's line has no "ok" at its end; the refusal message stands there instead.
    EXPECT_NE(lines[2].find(",1234,ble name,KV512-0428,KV512-0428,,"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find(msg(MessageId::NameTooLong)), std::string::npos) << lines[2];
}

// ---- Ctrl+C and SIGTERM ----

// Signals raised as the device takes a chosen command, as if the user pressed
// Ctrl+C (or a supervisor sent SIGTERM) at that exchange. Uncaught, one would
// end this test program.
struct SignalCase {
    const char* name;
    // A plain function pointer, so arrange can take no captures; "@" arguments are turned into
    // folder paths as in LeavesTheRadioResumed.
    void (*arrange)(const ScratchFolder&);
    std::vector<std::string> args;
    uint8_t atCode;                // the signals come as the device takes this command ...
    int atTime;                    // ... for this time (1: the first)
    std::vector<int> signals;      // raised one after the other there
    bool finishes;                 // the command runs to its end and succeeds
    std::vector<MessageId> err;    // the lines on standard error, in order
    std::vector<std::vector<uint8_t>> afterwards;  // every command the device takes after that one
};
void PrintTo(const SignalCase& row, std::ostream* out)
{
    *out << row.name;
}

class CliRadioSignal : public CliRadio, public testing::WithParamInterface<SignalCase> {};

TEST_P(CliRadioSignal, LeavesTheUnitWorking)
{
    const SignalCase& row = GetParam();
    // The first run, with no signals, must succeed; its output is what a run that finishes despite
    // a signal must print too.
    row.arrange(folder);
    std::vector<std::string> args = row.args;
    for (std::string& arg : args)
        if (arg.rfind("@", 0) == 0)
            arg = folder.file(arg.substr(1));
    const CliRun undisturbed = runCliHere(args);
    ASSERT_EQ(undisturbed.status, 0) << undisturbed.err;

    // Reset and arrange again, so the signalled run starts from the same device and module state
    // as the undisturbed one.
    simReset();
    simAddDevice();
    row.arrange(folder);
    int seen = 0;
    size_t signalledAt = 0;
    // Counts each command with code atCode; at its atTime-th arrival it notes how many commands
    // the device has taken so far and raises the signals, e.g. atCode ModuleWrite and atTime 3
    // fire on the third module line.
    simWhenCommand([&](const SimCommand& command) {
        if (command.code != row.atCode || ++seen != row.atTime)
            return;
        signalledAt = simCommands().size();
        for (const int signal : row.signals)
            std::raise(signal);
    });
    const CliRun run = runCliHere(args);
    // Removes the hook so later simulator calls raise nothing.
    simWhenCommand({});
    // Zero means the chosen command never reached the device, so the case tested nothing.
    ASSERT_NE(signalledAt, 0u) << "the command never came";

    std::string err;
    // Standard error must be exactly these messages, one per line, in this order.
    for (const MessageId line : row.err)
        err += std::string(msg(line)) + "\n";
    EXPECT_EQ(run.err, err);
    if (row.finishes) {
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, undisturbed.out);
    } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        std::vector<std::vector<uint8_t>> afterwards;
        // Each command from the noted count on is taken as its code followed by its data, so the
        // list compares directly with kResumeCommand entries.
        for (size_t i = signalledAt; i < simCommands().size(); ++i) {
            std::vector<uint8_t> command{simCommands()[i].code};
            command.insert(command.end(), simCommands()[i].data.begin(), simCommands()[i].data.end());
            afterwards.push_back(command);
        }
        EXPECT_EQ(afterwards, row.afterwards);
    }
    expectRadioResumed();
    // std::signal returns the handler it replaces; getting SIG_DFL back shows the CLI restored the
    // default handlers for both signals.
    EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);  // let go again once the command ended
    EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_DFL);
}

// The RadioServiceMode command with kResume data, as it appears in a case's afterwards list.
const std::vector<uint8_t> kResumeCommand{command::RadioServiceMode, 0x01};

void arrangeBle(const ScratchFolder&)
{
    fitBle();
}
void arrangeRf(const ScratchFolder&)
{
    fitRf();
}
void arrangeBleImage(const ScratchFolder& f)
{
    fitBle();
    f.write("module.ble", bleFile(200));
}

// One SIGINT lets the command finish with a notice; a second one, or a SIGTERM, stops it, after
// which only kResumeCommand is sent. During a BLE transfer SIGTERM lets the update finish, and
// before the bootloader it leads to two resume commands.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliRadioSignal,
    testing::Values(
        SignalCase{"radio, one Ctrl+C while scanning",
                   arrangeRf, {"radio"}, command::BusScan, 1, {SIGINT}, true, {MessageId::FinishingCommandNotice}, {}},
        SignalCase{"radio, Ctrl+C twice while scanning",
                   arrangeRf,
                   {"radio"},
                   command::BusScan,
                   1,
                   {SIGINT, SIGINT},
                   false,
                   {MessageId::FinishingCommandNotice, MessageId::StoppingCommandNotice, MessageId::CommandStopped},
                   {kResumeCommand}},
        SignalCase{"radio, SIGTERM as the radio is suspended",
                   arrangeBle,
                   {"radio"},
                   command::RadioServiceMode,
                   1,
                   {SIGTERM},
                   false,
                   {MessageId::StoppingCommandNotice, MessageId::CommandStopped},
                   {kResumeCommand}},
        SignalCase{"ble list, one Ctrl+C at the third module line",
                   arrangeBle,
                   {"ble", "list"},
                   command::ModuleWrite,
                   3,
                   {SIGINT},
                   true,
                   {MessageId::FinishingCommandNotice},
                   {}},
        SignalCase{"ble list, SIGTERM at the third module line",
                   arrangeBle,
                   {"ble", "list"},
                   command::ModuleWrite,
                   3,
                   {SIGTERM},
                   false,
                   {MessageId::StoppingCommandNotice, MessageId::CommandStopped},
                   {kResumeCommand}},
        SignalCase{"ble remove, Ctrl+C twice before the removal",
                   arrangeBle,
                   {"ble", "remove", "all"},
                   command::ModuleWrite,
                   1,
                   {SIGINT, SIGINT},
                   false,
                   {MessageId::FinishingCommandNotice, MessageId::StoppingCommandNotice, MessageId::CommandStopped},
                   {kResumeCommand}},
        SignalCase{"ble name, SIGTERM before the name goes",
                   arrangeBle,
                   {"ble", "name", "Car 7"},
                   command::ModuleWrite,
                   1,
                   {SIGTERM},
                   false,
                   {MessageId::StoppingCommandNotice, MessageId::CommandStopped},
                   {kResumeCommand}},
        SignalCase{"ble flash, one Ctrl+C in the transfer",
                   arrangeBleImage,
                   {"ble", "flash", "@module.ble"},
                   command::ModuleWrite,
                   3,
                   {SIGINT},
                   true,
                   {MessageId::FinishingCommandNotice},
                   {}},
        SignalCase{"ble flash, SIGTERM in the transfer finishes it",
                   arrangeBleImage,
                   {"ble", "flash", "@module.ble"},
                   command::ModuleWrite,
                   3,
                   {SIGTERM},
                   true,
                   {MessageId::StoppingBleUpdateNotice},
                   {}},
        SignalCase{"ble flash, SIGTERM before the bootloader",
                   arrangeBleImage,
                   {"ble", "flash", "@module.ble"},
                   command::RadioServiceMode,
                   1,
                   {SIGTERM},
                   false,
                   {MessageId::StoppingBleUpdateNotice, MessageId::CommandStopped},
                   {kResumeCommand, kResumeCommand}}),
    [](const testing::TestParamInfo<SignalCase>& info) { return caseName(info.param.name); });

// ---- the device going in the middle ----

struct GoneCase {
    // Each case names a command run twice: once whole, to count its writes, then with the device
    // unplugged partway.
    const char* name;
    void (*arrange)();
    std::vector<std::string> args;
};
void PrintTo(const GoneCase& row, std::ostream* out)
{
    *out << row.name;
}

class CliRadioDeviceGone : public CliRadio, public testing::WithParamInterface<GoneCase> {};

// The writes a whole run takes are counted first; then the device goes at
// three quarters of them, inside the radio's part of the run.
TEST_P(CliRadioDeviceGone, EndsInAFailureWithoutWaitingOnIt)
{
    const GoneCase& row = GetParam();
    row.arrange();
    // The whole run must succeed first, or the write count would not be that of a complete run.
    ASSERT_EQ(runCliHere(row.args).status, 0);
    const size_t writes = simOutputReports().size();

    simReset();
    simAddDevice();
    row.arrange();
    // Unplugs after three quarters of the counted writes, e.g. 40 writes in the whole run unplug
    // after the 30th.
    simUnplugAfterWrites(static_cast<int>(writes * 3 / 4));
    const CliRun run = runCliHere(row.args);
    EXPECT_EQ(run.status, 1);
    // The run must end with status 1 and say the device went away.
    EXPECT_NE(run.err.find("the device went away"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliRadioDeviceGone,
    testing::Values(GoneCase{"radio while scanning",
                             [] {
                                 fitRf();
                                 simEmptyBusScans(60);
                             },
                             {"radio"}},
                    GoneCase{"ble list", fitBle, {"ble", "list"}},
                    GoneCase{"ble remove", fitBle, {"ble", "remove", "all"}},
                    GoneCase{"ble name", fitBle, {"ble", "name", "--default"}}),
    [](const testing::TestParamInfo<GoneCase>& info) { return caseName(info.param.name); });

}  // namespace
