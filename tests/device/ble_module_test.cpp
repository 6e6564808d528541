// The BLE module's operations against a simulated BLE module, without a
// window: what each returns, what it leaves in the module, and what it sends.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/link/commands.h"
#include "platform/clock.h"
#include "device/radio/ble_module.h"
#include "sim/sim_ble_devices.h"
#include "sim/sim_radio_control.h"
#include "support/case_names.h"
#include "support/sim_fixture.h"

namespace {

// Rows follow the vector's order, so row 3 is "Remote 1": the single-row cases expect that name
// with type 3, and removing row 3 leaves the other four.
const std::vector<SimBleDevice> kFivePaired{
    {2, 1, "Pixel 7"}, {3, 1, "iPhone Anna"}, {0, 2, "Joker"}, {0, 3, "Remote 1"}, {0, 4, "Speaker"}};

// Every status "6" answer costs one of the tunnel's attempts: this many make one request fail.
constexpr int kFailOneRequest = kTunnelAttempts;

// Each test starts with a BLE module fitted, these five devices paired and the traffic forgotten,
// so the command checks see only what the test body sends.
class BleModule : public SimDeviceTest {
protected:
    void SetUp() override
    {
        SimDeviceTest::SetUp();
        simFitModule(SimModuleKind::Ble, simRomId(0xA1, 0x00000B5E3C91));
        simBleSetDevices(kFivePaired);
        // Forgotten last, after fitting and pairing, so nothing the setup caused is counted.
        forgetTraffic();
    }

    // The module keeps every line it got: only the lines from here on count.
    void forgetTraffic()
    {
        simClearTraffic();
        // Remembering the current count marks where this test's lines begin; moduleLines slices
        // from this mark.
        linesBefore_ = simModuleLines().size();
    }

    // Returns only the lines after linesBefore_; it assumes the module's list has not shrunk below
    // that mark since forgetTraffic.
    std::vector<std::string> moduleLines() const
    {
        const std::vector<std::string>& all = simModuleLines();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(linesBefore_), all.end());
    }

    // The module commands the module received, by their two-digit code, in order.
    std::vector<std::string> moduleCommands() const
    {
        std::vector<std::string> codes;
        // Each line starts with its code, so the "1203" sent by removeDevice(3) gives "12".
        for (const std::string& line : moduleLines())
            codes.push_back(line.substr(0, 2));
        return codes;
    }

    // Counts every line with the code, retries included: a request refused on all its tunnel
    // attempts counts kTunnelAttempts times.
    size_t requestsOf(const std::string& code) const
    {
        size_t count = 0;
        for (const std::string& c : moduleCommands())
            count += c == code;
        return count;
    }

    // The rows GetDevice asked for, once each.
    std::vector<std::string> rowsAsked() const
    {
        std::vector<std::string> rows;
        // Takes characters 2 and 3 of each "07" line and drops one only when it equals the row
        // just before it, so "0700", "0700", "0701" gives {"00", "01"}; a row asked again after
        // another row would appear twice.
        for (const std::string& line : moduleLines())
            if (line.compare(0, 2, "07") == 0 && (rows.empty() || rows.back() != line.substr(2, 2)))
                rows.push_back(line.substr(2, 2));
        return rows;
    }

private:
    // Index into simModuleLines, set by forgetTraffic and zero until then.
    size_t linesBefore_ = 0;
};

// ---- identity ----

TEST_F(BleModule, IdentityIsTheMacThenTheId)
{
    simSetModuleVersion("2.1.7");
    simBleSetMacAndId("C47F510B5E3C", "0B5E3C91");
    EXPECT_EQ(readModuleVersion(), std::optional<std::string>("2.1.7"));
    const std::optional<ModuleIdentity> identity = readModuleIdentity();
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->mac, "C47F510B5E3C");
    EXPECT_EQ(identity->id, "0B5E3C91");
    // Version first, then the MAC before the ID, one request each when nothing is refused.
    EXPECT_EQ(moduleCommands(), (std::vector<std::string>{"01", "03", "04"}));
}

// One identity command made to fail, with the number of GetId ("04") requests that should follow.
struct IdentityFaultCase {
    const char* name;
    int command;
    size_t idRequests;  // GetId requests made
};

// A refused MAC ends the read before any ID request; a refused ID shows all its kFailOneRequest
// attempts.
const IdentityFaultCase kIdentityFaults[] = {
    {"MAC refused asks no ID", module_cmd::GetMac, 0},
    {"ID refused", module_cmd::GetId, kFailOneRequest},
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const IdentityFaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class BleModuleIdentityFault : public BleModule, public testing::WithParamInterface<IdentityFaultCase> {};

TEST_P(BleModuleIdentityFault, NoIdentityWhenEitherCommandFails)
{
    // Exactly enough refusals to sink one request; a later request of that command would be
    // answered.
    simBleFailCommand(GetParam().command, kFailOneRequest);
    EXPECT_FALSE(readModuleIdentity());
    EXPECT_EQ(requestsOf("04"), GetParam().idRequests);
}

// Test names come from each case's name through caseName.
INSTANTIATE_TEST_SUITE_P(Identity, BleModuleIdentityFault, testing::ValuesIn(kIdentityFaults),
                         [](const auto& info) { return caseName(info.param.name); });

// ---- the device list ----

struct ListCase {
    const char* name;
    std::vector<SimBleDevice> paired;
    std::string moduleName;
    // Runs after the devices and name are set and before the read, to make commands fail.
    void (*inject)();
    ListRead outcome;
    std::string nameRead;
    std::vector<std::string> rowNames;  // "" for a row not read
    std::vector<std::string> rowsAsked;
};

// With 2 * kFailOneRequest refusals the first two tries at row 00 fail and the third succeeds; 3 *
// kFailOneRequest use up all three, leaving row 00 empty while row 01 still reads. Retries of one
// row show once in rowsAsked. A refused summary or name fails the whole read with no row asked and
// an empty name, and "Garage   " reads back as "Garage".
const ListCase kLists[] = {
    {"five devices",
     kFivePaired,
     "KV512 BLE",
     [] {},
     ListRead::Read,
     "KV512 BLE",
     {"Pixel 7", "iPhone Anna", "Joker", "Remote 1", "Speaker"},
     {"00", "01", "02", "03", "04"}},
    {"no device reads no record", {}, "KV512 BLE", [] {}, ListRead::Read, "KV512 BLE", {}, {}},
    {"trailing blanks of the name dropped", {{0, 3, "Remote 1"}}, "Garage   ", [] {}, ListRead::Read, "Garage",
     {"Remote 1"}, {"00"}},
    {"a record read on its third try",
     {{0, 3, "Remote 1"}, {0, 4, "Speaker"}},
     "KV512 BLE",
     [] { simBleFailCommand(module_cmd::GetDevice, 2 * kFailOneRequest); },
     ListRead::Read,
     "KV512 BLE",
     {"Remote 1", "Speaker"},
     {"00", "01"}},
    {"a row unread after three tries and the list goes on",
     {{0, 3, "Remote 1"}, {0, 4, "Speaker"}},
     "KV512 BLE",
     [] { simBleFailCommand(module_cmd::GetDevice, 3 * kFailOneRequest); },
     ListRead::Read,
     "KV512 BLE",
     {"", "Speaker"},
     {"00", "01"}},
    {"summary refused",
     kFivePaired,
     "KV512 BLE",
     [] { simBleFailCommand(module_cmd::GetDeviceSummary, kFailOneRequest); },
     ListRead::Failed,
     "",
     {},
     {}},
    {"name refused reads no record",
     kFivePaired,
     "KV512 BLE",
     [] { simBleFailCommand(module_cmd::GetName, kFailOneRequest); },
     ListRead::Failed,
     "",
     {},
     {}},
};

void PrintTo(const ListCase& c, std::ostream* out)
{
    *out << c.name;
}

class BleModuleList : public BleModule, public testing::WithParamInterface<ListCase> {};

TEST_P(BleModuleList, ReadsSummaryNameAndEveryRow)
{
    const ListCase& c = GetParam();
    simBleSetDevices(c.paired);
    simBleSetModuleName(c.moduleName);
    // Injected last so the refusals hit the read itself, not the setup.
    c.inject();
    std::vector<int> shown;
    DeviceListSteps steps;
    // Records every row handed to the caller, to compare with the rows stored in the list.
    steps.row = [&shown](int row, const DeviceRecord&) { shown.push_back(row); };
    const DeviceList list = readDeviceList(steps);

    EXPECT_EQ(list.outcome, c.outcome);
    EXPECT_EQ(list.name, c.nameRead);
    std::vector<int> read;
    for (int row = 0; row < kDeviceRows; ++row) {
        // Rows past the case's rowNames must stay empty.
        const std::string expected = row < static_cast<int>(c.rowNames.size()) ? c.rowNames[row] : "";
        EXPECT_EQ(list.rows[row] ? list.rows[row]->name : "", expected) << "row " << row;
        if (list.rows[row])
            read.push_back(row);
    }
    // The callback must fire for exactly the rows that hold a record, in row order.
    EXPECT_EQ(shown, read);
    EXPECT_EQ(rowsAsked(), c.rowsAsked);
    // Count and capacity are checked only when the read succeeded; capacity 10 comes from the
    // module as fitted, since this test sets none.
    if (c.outcome == ListRead::Read) {
        EXPECT_EQ(list.summary.count, static_cast<int>(c.paired.size()));
        EXPECT_EQ(list.summary.capacity, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(List, BleModuleList, testing::ValuesIn(kLists),
                         [](const auto& info) { return caseName(info.param.name); });

// The module reports twelve paired devices with room for twelve, yet only ten rows, 00 to 09, are
// asked, and row 9 holds "Remote 9".
TEST_F(BleModule, ListOfMoreThanTenDevicesReadsTenRows)
{
    std::vector<SimBleDevice> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back({0, 3, "Remote " + std::to_string(i)});
    simBleSetCapacity(12);
    simBleSetDevices(twelve);
    // Empty steps: nothing stops the read.
    const DeviceList list = readDeviceList({});
    EXPECT_EQ(list.outcome, ListRead::Read);
    EXPECT_EQ(list.summary.count, 12);
    EXPECT_EQ(rowsAsked(), (std::vector<std::string>{"00", "01", "02", "03", "04", "05", "06", "07", "08", "09"}));
    EXPECT_EQ(list.rows[9]->name, "Remote 9");
}

// Where the caller's steps cut the read short, and the codes the module should have received up to
// that point.
struct StopCase {
    const char* name;
    bool stopAtSummary;
    bool stopAtName;
    int stopAfterRecord;  // -1: never
    std::vector<std::string> commands;
};

// Codes in order: "08" for the summary, "06" for the name, one "07" per record. Stopping after the
// second record still sends both "07" requests.
const StopCase kStops[] = {
    {"after the summary", true, false, -1, {"08"}},
    {"after the name", false, true, -1, {"08", "06"}},
    {"after the second record", false, false, 1, {"08", "06", "07", "07"}},
};

void PrintTo(const StopCase& c, std::ostream* out)
{
    *out << c.name;
}

class BleModuleListStop : public BleModule, public testing::WithParamInterface<StopCase> {};

// The caller's window went between two commands: nothing more is sent and no
// further row is handed over.
TEST_P(BleModuleListStop, SendsNothingAfterTheStop)
{
    const StopCase& c = GetParam();
    int records = 0;
    std::vector<int> shown;
    DeviceListSteps steps;
    steps.summary = [&c](const DeviceSummary&) { return !c.stopAtSummary; };
    steps.name = [&c](const std::string&) { return !c.stopAtName; };
    // Counts calls: the first sees records 0 and goes on, the second sees 1, equal to
    // stopAfterRecord, and stops.
    steps.afterRecord = [&c, &records] { return records++ != c.stopAfterRecord; };
    steps.row = [&shown](int row, const DeviceRecord&) { shown.push_back(row); };
    const DeviceList list = readDeviceList(steps);
    EXPECT_EQ(list.outcome, ListRead::Stopped);
    EXPECT_EQ(moduleCommands(), c.commands);
    // Builds stopAfterRecord zeros, so for the second-record stop exactly {0}: row 0 was handed
    // over, row 1 was not.
    EXPECT_EQ(shown, std::vector<int>(c.stopAfterRecord < 0 ? 0 : c.stopAfterRecord));
    if (c.stopAfterRecord >= 0) {
        // The record read just before the stop is not kept in rows.
        EXPECT_FALSE(list.rows[c.stopAfterRecord]);
    }
}

INSTANTIATE_TEST_SUITE_P(Stop, BleModuleListStop, testing::ValuesIn(kStops),
                         [](const auto& info) { return caseName(info.param.name); });

// One readDeviceRow call: which row, how many "07" requests are refused, and the outcome and
// request count expected.
struct RowCase {
    const char* name;
    int row;
    int failures;  // GetDevice requests answered with status "6"
    RowRead outcome;
    size_t requests;
};

// 2 * kFailOneRequest refusals plus one answered request make 2 * kFailOneRequest + 1 lines; 3 *
// kFailOneRequest exhaust the three tries with no extra request. Rows at kDeviceRows or below zero
// are refused before anything is sent. Row 3 of kFivePaired is "Remote 1".
const RowCase kRows[] = {
    {"read at once", 3, 0, RowRead::Read, 1},
    {"read on the third try", 3, 2 * kFailOneRequest, RowRead::Read, 2 * kFailOneRequest + 1},
    {"unreadable after three tries", 3, 3 * kFailOneRequest, RowRead::Unreadable, 3 * kFailOneRequest},
    {"a row past the window sends nothing", kDeviceRows, 0, RowRead::Unreadable, 0},
    {"a negative row sends nothing", -1, 0, RowRead::Unreadable, 0},
};

void PrintTo(const RowCase& c, std::ostream* out)
{
    *out << c.name;
}

class BleModuleRow : public BleModule, public testing::WithParamInterface<RowCase> {};

TEST_P(BleModuleRow, TriesThreeTimes)
{
    const RowCase& c = GetParam();
    simBleFailCommand(module_cmd::GetDevice, c.failures);
    int pauses = 0;
    // The callback always returns true; pauses counts how often readDeviceRow calls it.
    const DeviceRow read = readDeviceRow(c.row, [&pauses] { return ++pauses > 0; });
    EXPECT_EQ(read.outcome, c.outcome);
    EXPECT_EQ(requestsOf("07"), c.requests);
    // One call when the row is read, whatever tries failed before it; none when it is not.
    EXPECT_EQ(pauses, c.outcome == RowRead::Read ? 1 : 0);
    if (c.outcome == RowRead::Read) {
        EXPECT_EQ(read.record.name, "Remote 1");
        EXPECT_EQ(read.record.type, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Row, BleModuleRow, testing::ValuesIn(kRows),
                         [](const auto& info) { return caseName(info.param.name); });

// ---- status and activity ----

TEST_F(BleModule, StatusAndActivityReports)
{
    // The value set in the simulator comes back unchanged.
    simBleSetStatusRows(0x85);
    EXPECT_EQ(readStatusRows(), std::optional<unsigned>(0x85));

    // Fields checked below: pressed 0x02, index 3, battery 1500, signal 42.
    simBleQueueActivity({0x02, 0, 3, 1500, 42});
    const ActivityRead pressed = readActivity();
    EXPECT_FALSE(pressed.failed);
    ASSERT_TRUE(pressed.activity);
    EXPECT_EQ(pressed.activity->pressed, 0x02);
    EXPECT_EQ(pressed.activity->index, 3);
    EXPECT_EQ(pressed.activity->battery, 1500);
    EXPECT_EQ(pressed.activity->signal, 42);

    // With the queue used up the read still succeeds and reports nothing pressed, so a quiet read
    // differs from a failed one.
    const ActivityRead quiet = readActivity();
    ASSERT_TRUE(quiet.activity);
    EXPECT_EQ(quiet.activity->pressed, 0);

    simBleFailCommand(module_cmd::GetStatus, kFailOneRequest);
    EXPECT_FALSE(readStatusRows());
    simBleFailCommand(module_cmd::GetActivity, kFailOneRequest);
    const ActivityRead failed = readActivity();
    // A refused GetActivity sets failed and leaves no activity.
    EXPECT_TRUE(failed.failed);
    EXPECT_FALSE(failed.activity);
}

// ---- registration ----

struct RegisterCase {
    const char* name;
    // Capacity put in the summary given to toggleRegistration.
    int capacity;
    // Whether registration is already running; it picks between stop ("11") and start ("10").
    bool registering;
    int failures;
    RegisterStep step;
    std::vector<std::string> commands;
};

// With five devices in the summary, a capacity of 5 is full: toggleRegistration answers Full and
// sends nothing, whether starting or stopping. A refused start shows all its kFailOneRequest "10"
// attempts.
const RegisterCase kRegisters[] = {
    {"start", 10, false, 0, RegisterStep::Started, {"10"}},
    {"stop", 10, true, 0, RegisterStep::Stopped, {"11"}},
    {"full module sends nothing", 5, false, 0, RegisterStep::Full, {}},
    {"full module refused while registering", 5, true, 0, RegisterStep::Full, {}},
    {"start refused", 10, false, kFailOneRequest, RegisterStep::Failed,
     std::vector<std::string>(kFailOneRequest, "10")},
};

void PrintTo(const RegisterCase& c, std::ostream* out)
{
    *out << c.name;
}

class BleModuleRegister : public BleModule, public testing::WithParamInterface<RegisterCase> {};

TEST_P(BleModuleRegister, FullCheckedFirstThenStartOrStop)
{
    const RegisterCase& c = GetParam();
    if (c.registering) {
        // Starts for real first so the simulator is registering, then drops that traffic so only
        // the step under test counts.
        ASSERT_EQ(toggleRegistration({0, 5, 10}, false), RegisterStep::Started);
        forgetTraffic();
    }
    // Refuses whichever command this step would send.
    simBleFailCommand(c.registering ? module_cmd::StopRegistering : module_cmd::StartRegistering, c.failures);
    EXPECT_EQ(toggleRegistration({0, 5, c.capacity}, c.registering), c.step);
    EXPECT_EQ(moduleCommands(), c.commands);
    // Running after a start, and still running when a stop was wanted but never sent, as in the
    // full case while registering.
    EXPECT_EQ(simBleRegistering(), c.step == RegisterStep::Started || (c.registering && c.step != RegisterStep::Stopped));
}

INSTANTIATE_TEST_SUITE_P(Register, BleModuleRegister, testing::ValuesIn(kRegisters),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(BleModule, RegistrationPollSeesItEndWithTheNewDevicePaired)
{
    // The simulator ends registration on the third poll and pairs the queued device, which then
    // appears last in the list.
    simBleSetRegistrationPolls(3);
    simBleSetNextRegistered({0, 3, "New remote"});
    ASSERT_EQ(toggleRegistration({0, 5, 10}, false), RegisterStep::Started);
    EXPECT_EQ(pollRegistration(), RegistrationPoll::Running);
    EXPECT_EQ(pollRegistration(), RegistrationPoll::Running);
    EXPECT_EQ(pollRegistration(), RegistrationPoll::Ended);
    EXPECT_EQ(simBleDevices().back().name, "New remote");

    // The poll fails once the summary is refused, so each poll depends on GetDeviceSummary.
    simBleFailCommand(module_cmd::GetDeviceSummary, kFailOneRequest);
    EXPECT_EQ(pollRegistration(), RegistrationPoll::Failed);
}

// ---- removal ----

struct RemoveCase {
    const char* name;
    // The removal to run, returning whether it was acknowledged.
    bool (*remove)();
    bool acknowledged;
    std::vector<std::string> left;
    std::vector<std::string> lines;  // as the module took them
    size_t writes;                   // module writes on the wire
};

// "1203" removes row 3, "Remote 1"; "13" clears all. A row at kDeviceRows sends nothing. An
// unacknowledged write goes out once, reaches no module line and is not retried.
const RemoveCase kRemovals[] = {
    {"row 3 of 5", [] { return removeDevice(3); }, true, {"Pixel 7", "iPhone Anna", "Joker", "Speaker"}, {"1203"}, 1},
    {"all", [] { return removeAllDevices(); }, true, {}, {"13"}, 1},
    {"a row past the window sends nothing", [] { return removeDevice(kDeviceRows); }, false,
     {"Pixel 7", "iPhone Anna", "Joker", "Remote 1", "Speaker"}, {}, 0},
    {"unacknowledged once is not repeated",
     [] {
         // Only the next write goes unacknowledged.
         simModuleNoAck(1);
         return removeDevice(0);
     },
     false, {"Pixel 7", "iPhone Anna", "Joker", "Remote 1", "Speaker"}, {}, 1},
};

void PrintTo(const RemoveCase& c, std::ostream* out)
{
    *out << c.name;
}

class BleModuleRemove : public BleModule, public testing::WithParamInterface<RemoveCase> {};

TEST_P(BleModuleRemove, RemovesWhatWasAskedOnce)
{
    const RemoveCase& c = GetParam();
    EXPECT_EQ(c.remove(), c.acknowledged);
    std::vector<std::string> left;
    for (const SimBleDevice& d : simBleDevices())
        left.push_back(d.name);
    // The remaining list is checked only when the removal was acknowledged.
    if (c.acknowledged) {
        EXPECT_EQ(left, c.left);
    }
    std::vector<std::string> lines;
    for (const std::string& line : moduleLines())
        lines.push_back(line.substr(0, line.size() - 3));  // without the CRC and line feed
    EXPECT_EQ(lines, c.lines);
    size_t writes = 0;
    // Writes on the wire are counted apart from the lines the module took, so a write that went
    // out but was never taken shows only here.
    for (const SimCommand& sent : simCommands())
        writes += sent.code == command::ModuleWrite;
    EXPECT_EQ(writes, c.writes);
}

INSTANTIATE_TEST_SUITE_P(Remove, BleModuleRemove, testing::ValuesIn(kRemovals),
                         [](const auto& info) { return caseName(info.param.name); });

// ---- the module name ----

struct NameCase {
    const char* name;
    std::string newName;
    int failures;
    NameChange change;
    std::string moduleNameAfter;
};

// The limit passed to changeModuleName is 20: 20 bytes are sent, 21 or 0 are turned away before
// sending and the name stays "KV512 BLE"; a refused SetName leaves it as well.
const NameCase kNames[] = {
    {"exactly the limit", std::string(20, 'n'), 0, NameChange::Changed, std::string(20, 'n')},
    {"one byte over the limit sends nothing", std::string(21, 'n'), 0, NameChange::TooLong, "KV512 BLE"},
    {"empty sends nothing", "", 0, NameChange::Empty, "KV512 BLE"},
    {"refused by the module", "Garage", kFailOneRequest, NameChange::Failed, "KV512 BLE"},
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.name;
}

class BleModuleNaming : public BleModule, public testing::WithParamInterface<NameCase> {};

TEST_P(BleModuleNaming, CheckedBeforeItIsSent)
{
    const NameCase& c = GetParam();
    simBleSetModuleName("KV512 BLE");
    simBleFailCommand(module_cmd::SetName, c.failures);
    EXPECT_EQ(changeModuleName(c.newName, 20), c.change);
    EXPECT_EQ(simBleModuleName(), c.moduleNameAfter);
    // SetName ("09") goes out only for Changed and Failed.
    const bool sent = c.change == NameChange::Changed || c.change == NameChange::Failed;
    EXPECT_EQ(requestsOf("09") > 0, sent);
}

INSTANTIATE_TEST_SUITE_P(Name, BleModuleNaming, testing::ValuesIn(kNames),
                         [](const auto& info) { return caseName(info.param.name); });

// Restoring sends SetName, then reads the name back with "06"; the name is returned as the module
// sends it, trailing blanks kept, unlike the list's name.
TEST_F(BleModule, DefaultNameComesBackAsTheModuleSendsIt)
{
    simBleSetModuleName("Garage");
    simBleSetDefaultName("KV512-5E3C91  ");
    EXPECT_EQ(restoreDefaultName(), std::optional<std::string>("KV512-5E3C91  "));
    EXPECT_EQ(moduleCommands(), (std::vector<std::string>{"09", "06"}));

    forgetTraffic();
    simBleFailCommand(module_cmd::SetName, kFailOneRequest);
    // A refused SetName returns nothing and no read-back "06" follows.
    EXPECT_FALSE(restoreDefaultName());
    EXPECT_EQ(requestsOf("06"), 0u);
}

// ---- the reset ----

TEST_F(BleModule, ResetSendsFiveRequestsThenWaitsForTheRestart)
{
    uint64_t pausedAt = 0;
    size_t requestsAtPause = 0;
    // Records when the pause came and how many commands had gone out by then.
    resetBleModule([&] {
        pausedAt = platformMonotonicMilliseconds();
        requestsAtPause = simCommands().size();
        return true;
    });
    const uint64_t end = platformMonotonicMilliseconds();
    std::vector<std::vector<uint8_t>> writes;
    for (const SimCommand& c : simCommands())
        if (c.code == command::ModuleWrite)
            writes.push_back(c.data);
    // Five identical writes, counted apart from module lines.
    EXPECT_EQ(writes, std::vector<std::vector<uint8_t>>(5, {0x30, 0xC0, 0x00, 0xFF}));
    // Nothing is sent after the pause.
    EXPECT_EQ(requestsAtPause, simCommands().size());
    // On the simulated clock the pause lasts exactly kAfterResetMs.
    EXPECT_EQ(end - pausedAt, kAfterResetMs);
    // None of the reset's writes shows as a module line.
    EXPECT_TRUE(moduleLines().empty());
}

}  // namespace
