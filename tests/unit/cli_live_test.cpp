// kvprog-cli's commands for the live device and the radio, without a device:
// their arguments, checked before any device is looked for, and what they
// print, read back as JSON where the order of members is free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/cli_live_report.h"
#include "core/link/frame.h"
#include "core/radio/tunnel_line.h"
#include "support/case_names.h"
#include "support/json_reader.h"

namespace {

// args is taken by value, so inserting the program name as argv[0] does not change the caller's
// list. parseCliArguments then sees the usual argc/argv pair.
CliParse parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "kvprog-cli");
    return parseCliArguments(static_cast<int>(args.size()), args.data());
}

struct ArgumentCase {
    const char* name;
    std::vector<const char*> args;
    // Whether parsing must succeed.
    bool ok;
    // Compared only when ok is true. Refused cases leave it at its default.
    CliCommand command = CliCommand::Identify;  // when ok
};
void PrintTo(const ArgumentCase& row, std::ostream* out)
{
    *out << row.name;
}

class CliLiveArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(CliLiveArguments, AreJudgedBeforeAnyDevice)
{
    const CliParse parsed = parse(GetParam().args);
    // Success must yield options and failure must not. When they disagree, the parser's error is
    // printed.
    ASSERT_EQ(parsed.options.has_value(), GetParam().ok) << parsed.error;
    // An error text is set exactly when parsing fails.
    EXPECT_EQ(parsed.error.empty(), GetParam().ok);
    if (parsed.options) {
        EXPECT_EQ(parsed.options->command, GetParam().command);
    }
}

// These globals are defined before the case table, so the c_str() pointers stored in it stay valid
// while the tests run.
const std::string kFrameData(kMaxFrameData, 'a');
const std::string kLongFrameData(kMaxFrameData + 1, 'a');
// kMaxTunnelPayload limits data sent with a code ending in "B", the tunnel form.
const std::string kTunnelData(kMaxTunnelPayload, 'a');
const std::string kLongTunnelData(kMaxTunnelPayload + 1, 'a');  // fits a frame, not a module line
// Each escape is one byte: a frame's worth of them fits.
std::string escapedFrame()
{
    // The result is kMaxFrameData escapes of four characters each. The text is four times the
    // frame limit, yet it must pass as exactly one frame.
    std::string text;
    for (size_t i = 0; i < kMaxFrameData; ++i)
        text += "\\x41";
    return text;
}
// Built once, so its c_str() stays valid in the case table below.
const std::string kEscapedFrameData = escapedFrame();

// The cases show the rules. --count must be a decimal number, and both 0 and 1000000001 are
// refused. A send code is two hex digits in either case, optionally followed by "B". At most one
// data argument is allowed, checked against the frame or tunnel limit. "--" lets data or a row
// start with a dash. ble remove takes a row up to 9 or "all". ble name refuses an empty name,
// control characters and --default together with a name. --default is refused outside ble name.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliLiveArguments,
    testing::Values(
        ArgumentCase{"monitor alone", {"monitor"}, true, CliCommand::Monitor},
        ArgumentCase{"monitor with its options", {"--json", "monitor", "--count", "3", "--signals", "--alarms"}, true,
                     CliCommand::Monitor},
        ArgumentCase{"monitor takes no argument", {"monitor", "now"}, false},
        ArgumentCase{"count zero", {"monitor", "--count", "0"}, false},
        ArgumentCase{"count not a number", {"monitor", "--count", "3x"}, false},
        ArgumentCase{"count without value", {"monitor", "--count"}, false},
        ArgumentCase{"count too large", {"monitor", "--count", "1000000001"}, false},
        ArgumentCase{"send a code", {"send", "F4"}, true, CliCommand::Send},
        ArgumentCase{"send lower case code and data", {"send", "0a", "\\x41\\x42C"}, true, CliCommand::Send},
        ArgumentCase{"send through the tunnel", {"send", "01B"}, true, CliCommand::Send},
        ArgumentCase{"send a code with a non hex digit", {"send", "1g"}, false},
        ArgumentCase{"send a lone digit", {"send", "1"}, false},
        ArgumentCase{"send nothing", {"send"}, false},
        ArgumentCase{"send three arguments", {"send", "10", "a", "b"}, false},
        ArgumentCase{"send data beyond a frame", {"send", "10", kLongFrameData.c_str()}, false},
        ArgumentCase{"send tunnel data beyond a module line", {"send", "10B", kLongTunnelData.c_str()}, false},
        ArgumentCase{"send data of a whole frame", {"send", "10", kFrameData.c_str()}, true, CliCommand::Send},
        ArgumentCase{"send escapes counted as bytes", {"send", "10", kEscapedFrameData.c_str()}, true,
                     CliCommand::Send},
        ArgumentCase{"send tunnel data of a whole module line", {"send", "10B", kTunnelData.c_str()}, true,
                     CliCommand::Send},
        ArgumentCase{"send data starting with a dash", {"send", "10", "--", "-x"}, true, CliCommand::Send},
        ArgumentCase{"radio", {"--json", "radio"}, true, CliCommand::Radio},
        ArgumentCase{"radio takes no argument", {"radio", "rf"}, false},
        ArgumentCase{"ble alone", {"ble"}, false},
        ArgumentCase{"ble unknown", {"ble", "pair"}, false},
        ArgumentCase{"ble list", {"ble", "list", "--json"}, true, CliCommand::BleList},
        ArgumentCase{"ble list takes no argument", {"ble", "list", "3"}, false},
        ArgumentCase{"ble remove a row", {"ble", "remove", "3"}, true, CliCommand::BleRemove},
        ArgumentCase{"ble remove all", {"ble", "remove", "all"}, true, CliCommand::BleRemove},
        ArgumentCase{"ble remove the last row", {"ble", "remove", "9"}, true, CliCommand::BleRemove},
        ArgumentCase{"ble remove past the rows", {"ble", "remove", "10"}, false},
        ArgumentCase{"ble remove a negative row", {"ble", "remove", "--", "-1"}, false},
        ArgumentCase{"ble remove a word", {"ble", "remove", "first"}, false},
        ArgumentCase{"ble remove nothing", {"ble", "remove"}, false},
        ArgumentCase{"ble name", {"ble", "name", "Car 7"}, true, CliCommand::BleName},
        ArgumentCase{"ble name default", {"ble", "name", "--default"}, true, CliCommand::BleName},
        ArgumentCase{"ble name empty", {"ble", "name", ""}, false},
        ArgumentCase{"ble name without a name", {"ble", "name"}, false},
        ArgumentCase{"ble name and default", {"ble", "name", "Car", "--default"}, false},
        // A control character would split or spoil the module's tunnel line.
        ArgumentCase{"ble name with a line feed", {"ble", "name", "Car\n7"}, false},
        ArgumentCase{"ble name with a carriage return", {"ble", "name", "Car 7\r"}, false},
        ArgumentCase{"ble name with a tab", {"ble", "name", "Car\t7"}, false},
        ArgumentCase{"ble name with a delete", {"ble", "name", "Car\x7f"}, false},
        ArgumentCase{"ble name in Polish", {"ble", "name", "Auto Łódź"}, true, CliCommand::BleName},
        ArgumentCase{"default elsewhere", {"--default", "radio"}, false},
        ArgumentCase{"ble flash", {"ble", "flash", "module.ble"}, true, CliCommand::BleFlash},
        ArgumentCase{"ble flash without a file", {"ble", "flash"}, false}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return caseName(info.param.name); });

TEST(CliLiveArguments, KeepWhatTheCommandsNeed)
{
    // The code keeps its "B" suffix, and the data is kept as typed, with its escape still written
    // out.
    const CliParse send = parse({"send", "10B", "\\x41"});
    ASSERT_TRUE(send.options) << send.error;
    EXPECT_EQ(send.options->argument, "10B");
    EXPECT_EQ(send.options->data, "\\x41");

    // Only --diagnostics is named, so only that watch flag is set and the count is stored as a
    // number.
    const CliParse monitor = parse({"monitor", "--diagnostics", "--count", "7"});
    ASSERT_TRUE(monitor.options) << monitor.error;
    EXPECT_EQ(monitor.options->count, 7);
    EXPECT_FALSE(monitor.options->watch.signals);
    EXPECT_TRUE(monitor.options->watch.diagnostics);
    EXPECT_FALSE(monitor.options->watch.alarms);

    // row holds the row number, and is empty for "all".
    EXPECT_EQ(parse({"ble", "remove", "4"}).options->row, 4);
    EXPECT_FALSE(parse({"ble", "remove", "all"}).options->row.has_value());
    EXPECT_EQ(parse({"ble", "name", "Car 7"}).options->argument, "Car 7");
    // --default sets defaultName in place of a name argument.
    EXPECT_TRUE(parse({"ble", "name", "--default"}).options->defaultName);
}

// ---- monitor lines ----

constexpr MonitorSelection kAll{true, true, true};

// Fills all three parts as if the device had answered, whatever the selection. Only watch decides
// what is printed.
MonitorValues answered(const MonitorSelection& watch)
{
    MonitorValues values;
    values.watch = watch;
    values.signals = SignalBits{0x01, 0, 0, 0, 0, 0x10, 0, 0, 0, 0x80};  // LOCK, #44, STATUS2-
    DiagnosticReadings readings;
    // The readings are chosen around the ranges the text shows. CSQ 18 lies outside 20-31 and is
    // bad. HDOP 34 is under 35 and is good.
    readings.gsmRegistered = 1;
    readings.gsmCsq = 18;
    readings.gpsHdop = 34;
    readings.supplyVoltage = 12.345f;
    values.diagnostics = diagnosticRows(readings);
    // Code 1 has a name. Code 0 prints as "---". Code 21 has no name and prints as "Alarm no 21".
    values.alarms = AlarmCauses{1, 0, 21};
    return values;
}

TEST(CliMonitorLine, JsonCarriesTheWindowsValues)
{
    // parseJson fails on output that is not valid JSON. Members are then looked up by name, since
    // their order is free.
    const std::optional<Json> line = parseJson(monitorJson(answered(kAll)));
    ASSERT_TRUE(line);
    const Json& signals = (*line)["signals"];
    ASSERT_EQ(signals.array().size(), 3u);
    EXPECT_EQ(signals[0].text(), "LOCK");
    EXPECT_EQ(signals[1].text(), "#44");  // a slot without a name is still told
    EXPECT_EQ(signals[2].text(), "STATUS2-");
    // Beside each signal's name, its slot number is given as a number.
    EXPECT_EQ((*line)["signal_numbers"][1].number(), 44);

    const Json& diagnostics = (*line)["diagnostics"];
    EXPECT_EQ(diagnostics["gsm_registered"]["value"].text(), "1");
    EXPECT_TRUE(diagnostics["gsm_registered"]["good"].boolean());
    EXPECT_FALSE(diagnostics["gsm_csq"]["good"].boolean());
    EXPECT_TRUE(diagnostics["gps_hdop"]["good"].boolean());
    // The voltage is printed with two decimals.
    EXPECT_EQ(diagnostics["supply_voltage"]["value"].text(), "12.35");
    // The supply voltage has no range, so it carries no "good" member.
    EXPECT_FALSE(diagnostics["supply_voltage"].has("good"));

    const Json& alarms = (*line)["alarms"];
    ASSERT_EQ(alarms.array().size(), 3u);
    EXPECT_EQ(alarms[0]["text"].text(), "FL door");
    EXPECT_EQ(alarms[1]["text"].text(), "---");
    EXPECT_EQ(alarms[2]["code"].number(), 21);
    EXPECT_EQ(alarms[2]["text"].text(), "Alarm no 21");
}

TEST(CliMonitorLine, TextNamesEachPart)
{
    // Parts are joined by "; " and list items by ", ". A diagnostic row with a range shows it in
    // its label and ends in "(ok)" or "(bad)". Unset GPS coordinates print as 0.000000.
    EXPECT_EQ(monitorText(answered(kAll)),
              "signals: LOCK, #44, STATUS2-; GSM Registered 0/1: 1 (ok); GSM CSQ [20-31 ok]: 18 (bad); "
              "GPS HDOP [<35 ok]: 34 (ok); GPS longitude: 0.000000; GPS latitude: 0.000000; Supply voltage: 12.35; "
              "alarms: FL door, ---, Alarm no 21");
    MonitorValues dark = answered({true, false, false});
    // An answer with no signal bits prints "signals: none", which differs from "signals: -" for no
    // answer at all.
    dark.signals = SignalBits{};
    EXPECT_EQ(monitorText(dark), "signals: none");
}

struct SelectionCase {
    const char* name;
    MonitorSelection watch;
};
void PrintTo(const SelectionCase& row, std::ostream* out)
{
    *out << row.name;
}

class CliMonitorSelection : public testing::TestWithParam<SelectionCase> {};

// A monitor not watched is left out; one watched but not yet answered is null.
TEST_P(CliMonitorSelection, LeavesOutWhatIsNotWatched)
{
    const MonitorSelection& watch = GetParam().watch;
    // The selection is set but no values are filled, as before the device answers.
    MonitorValues silent;
    silent.watch = watch;
    for (const MonitorValues& values : {answered(watch), silent}) {
        const std::optional<Json> line = parseJson(monitorJson(values));
        ASSERT_TRUE(line);
        // answered fills all three parts and silent fills none, so an empty signals part marks the
        // silent pass for every part.
        const bool quiet = !values.signals;
        // Each part's member is present exactly when it is watched.
        EXPECT_EQ(line->has("signals"), watch.signals);
        EXPECT_EQ(line->has("diagnostics"), watch.diagnostics);
        EXPECT_EQ(line->has("alarms"), watch.alarms);
        if (watch.signals) {
            // A watched part that has no answer yet is JSON null.
            EXPECT_EQ((*line)["signals"].isNull(), quiet);
        }
        if (watch.diagnostics) {
            EXPECT_EQ((*line)["diagnostics"].isNull(), quiet);
        }
        if (watch.alarms) {
            EXPECT_EQ((*line)["alarms"].isNull(), quiet);
        }
        const std::string text = monitorText(values);
        EXPECT_EQ(text.find("signals: ") != std::string::npos, watch.signals);
        EXPECT_EQ(text.find("Supply voltage: ") != std::string::npos, watch.diagnostics);
        EXPECT_EQ(text.find("alarms: ") != std::string::npos, watch.alarms);
        if (quiet && watch.signals) {
            // An unanswered part prints "-" in the text form.
            EXPECT_NE(text.find("signals: -"), std::string::npos) << text;
        }
        if (quiet && watch.alarms) {
            EXPECT_NE(text.find("alarms: -"), std::string::npos) << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Watched, CliMonitorSelection,
                         testing::Values(SelectionCase{"signals", {true, false, false}},
                                         SelectionCase{"diagnostics", {false, true, false}},
                                         SelectionCase{"alarms", {false, false, true}},
                                         SelectionCase{"signals and alarms", {true, false, true}},
                                         SelectionCase{"all three", kAll}),
                         [](const testing::TestParamInfo<SelectionCase>& info) { return caseName(info.param.name); });

// ---- the radio ----

TEST(CliRadioReport, KindIdAndANewModule)
{
    // The module kind, an 8-byte one-wire ID, and whether the module was newly recorded.
    const RadioSummary radio{FoundModule::Ble, {0xA1, 0x91, 0x3C, 0x5E, 0x0B, 0x00, 0x00, 0x6A}, true};
    const std::optional<Json> json = parseJson(radioJson(radio));
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["module"].text(), "BLE");
    // The ID prints as 16 uppercase hex digits, in byte order.
    EXPECT_EQ((*json)["onewire_id"].text(), "A1913C5E0B00006A");
    EXPECT_TRUE((*json)["new_module_recorded"].boolean());
    // Each text line ends in "\n". The "new module recorded" line appears only when the flag is
    // set.
    EXPECT_EQ(radioText(radio), "module: BLE\nonewire ID: A1913C5E0B00006A\nnew module recorded\n");
    // A one-byte ID is padded with zero bytes to 16 digits. With the flag false, the recorded line
    // is left out.
    EXPECT_EQ(radioText(RadioSummary{FoundModule::Rf, {0xA0}, false}),
              "module: RF\nonewire ID: A000000000000000\n");
}

// Names and texts come from the module: whatever bytes they hold, the list
// stays one line per device and valid JSON.
TEST(CliBleList, ModuleTextsCannotBreakTheOutput)
{
    BleListSummary list;
    // The module texts include a control byte, which must not break either output.
    list.module = BleModuleInfo{"2.1\x01", "C47F510B5E3C", "0B5E3C91", {0xA1}};
    // The name holds a tab, quotes and a byte that is not valid UTF-8.
    list.name = "Car\t\"7\"\xFF";
    list.count = 2;
    list.capacity = 10;
    // Row 0 has a record whose name holds LF, CR and a stray high byte, plus the two numbers read
    // back below.
    list.rows.push_back({0, DeviceRecord{2, 1, "Pix\nel\r\x80"}, 1500, 42});
    // Row 1 could not be read, so every optional part is empty.
    list.rows.push_back({1, std::nullopt, std::nullopt, std::nullopt});

    // The output still parses, so quotes and control bytes in names are escaped in the JSON.
    const std::optional<Json> json = parseJson(bleListJson(list));
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["count"].number(), 2);
    const Json& first = (*json)["devices"][0];
    EXPECT_EQ(first["type"].text(), "phone");
    EXPECT_EQ(first["battery_level"].number(), 2);
    EXPECT_EQ(first["signal_level"].number(), 2);
    EXPECT_EQ(first["signal"].number(), 42);
    // The JSON keeps LF and CR in the name. Only the first 7 characters are compared, since the
    // form of the invalid byte after them is not checked.
    EXPECT_EQ(first["name"].text().substr(0, 7), "Pix\nel\r");
    // A row without a record is marked "readable": false.
    EXPECT_FALSE((*json)["devices"][1]["readable"].boolean());

    const std::string text = bleListText(list);
    std::vector<std::string> lines;
    // The loop splits on '\n'. Text after the last '\n' would not be collected, so every line must
    // end in one.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // Five lines means the LF and CR inside the device name did not start new lines.
    ASSERT_EQ(lines.size(), 5u) << text;  // module, name, count, two rows
    // The name line holds no tab, so a tab in a name cannot add a column.
    EXPECT_EQ(lines[1].find('\t'), std::string::npos) << lines[1];
    // rfind with position 0 tests for a prefix. The LF and CR in the name show as '?'.
    EXPECT_EQ(lines[3].rfind("0\tphone\tPix?el?", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find("\tbattery 2\tsignal 2 (42)"), std::string::npos) << lines[3];
    // An unreadable row prints its number and a fixed note.
    EXPECT_EQ(lines[4], "1\t(could not be read)");
}

}  // namespace
