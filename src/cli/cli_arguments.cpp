/*
 * Turns argv into a CliOptions value, or into an English error, without opening any device.
 * parseCliArguments walks the words once: options and their values are taken wherever they appear,
 * every other word is kept as positional, and "--" makes all later words positional. The first
 * positional word is looked up in kCommands (or, after "ble", the next word in kBleCommands), and
 * the count of words after it is checked against that row's bounds. Then recipeProblem and
 * takeArguments check what belongs to station, send, ble remove and ble name. cliUsage and cliHelp
 * hold the fixed texts shown on a usage error and for --help.
 */
#include "cli/cli_arguments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <vector>

#include "core/console/console_text.h"
#include "device/console/console_tunnel.h"
#include "core/link/frame.h"
#include "core/monitors/signal_table.h"
#include "core/radio/ble_devices.h"
#include "platform/usb_port.h"

namespace {

// One row of a command table: the word typed, the command it selects, and the inclusive range of
// words allowed after it.
struct CommandName {
    std::string_view name;
    CliCommand command;
    // The bounds are inclusive. For example send allows 1 or 2 words, so "send 0A" and "send 0A
    // text" pass, while a bare "send" fails with "send takes a command code and optional data".
    size_t leastArguments;
    size_t mostArguments;
    std::string_view wanted;  // how the usage error names the arguments
};

// Top-level commands, searched by commandNamed. "ble" has no row here: parseCliArguments tests for
// it by hand, and its second word picks a row of kBleCommands.
constexpr std::array<CommandName, 11> kCommands = {{
    {"identify", CliCommand::Identify, 0, 0, "no argument"},
    {"read", CliCommand::Read, 1, 1, "one file"},
    {"write", CliCommand::Write, 1, 1, "one file"},
    {"diff", CliCommand::Diff, 1, 1, "one file"},
    {"flash", CliCommand::Flash, 1, 1, "one file"},
    {"wait", CliCommand::Wait, 0, 0, "no argument"},
    {"monitor", CliCommand::Monitor, 0, 0, "no argument"},
    {"send", CliCommand::Send, 1, 2, "a command code and optional data"},
    {"radio", CliCommand::Radio, 0, 0, "no argument"},
    {"list", CliCommand::List, 0, 0, "no argument"},
    {"station", CliCommand::Station, 0, 0, "no argument"},
}};

// "ble" is followed by one of these.
constexpr std::array<CommandName, 4> kBleCommands = {{
    {"list", CliCommand::BleList, 0, 0, "no argument"},
    {"remove", CliCommand::BleRemove, 1, 1, "a row or all"},
    {"name", CliCommand::BleName, 0, 1, "a name or --default"},
    {"flash", CliCommand::BleFlash, 1, 1, "one file"},
}};

// A CliParse with empty options is how callers recognise a failed parse; the text is printed above
// the usage.
CliParse failure(std::string text)
{
    return CliParse{std::nullopt, std::move(text)};
}

// Gives a value only when the whole text is a base-ten int (from_chars accepts a leading minus but
// no plus or blank) lying in [least, most]. With 1..1000000000, "7" gives 7, while "0", "", " 5"
// and "7x" give none.
std::optional<int> wholeNumber(std::string_view text, int least, int most)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // end must reach the end of the text, so trailing characters are refused rather than ignored;
    // an overflow reports result_out_of_range and is refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

// --timeout's value: whole seconds from 0 up to a day. A value of 0 passes this check.
std::optional<int> secondsOf(std::string_view text)
{
    return wholeNumber(text, 0, kCliMaxTimeoutSeconds);
}

// Exact, case-sensitive match. The pointer returned points into a namespace-scope table, so it
// stays valid; null means no row matched.
const CommandName* commandNamed(std::span<const CommandName> table, std::string_view name)
{
    for (const CommandName& command : table) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

// The cast keeps bytes from 0x80 up non-negative, so they pass and names written in UTF-8 are
// accepted; only bytes below space and DEL count.
bool hasControlCharacter(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

// send's texts are judged before a device is looked for, by the console's own rules.
std::optional<std::string> sendProblem(const CliOptions& options)
{
    // The parsed code is discarded: only whether parseConsoleCommand accepts options.argument
    // matters here.
    uint8_t command = 0;
    if (!parseConsoleCommand(options.argument, command))
        return "send takes a command code of two hex digits (a third character B for the module tunnel)";
    std::array<uint8_t, kMaxFrameData> data{};
    // When the code selects the module tunnel, only kConsoleTunnelMaxPayload bytes of the
    // frame-sized buffer are offered, so data that fits a frame can still be refused for the
    // tunnel.
    const size_t room = consoleTunnelSwitch(options.argument) ? kConsoleTunnelMaxPayload : kMaxFrameData;
    // A negative result means the converted data does not fit the span offered.
    if (convertConsoleData(options.data, std::span<uint8_t>(data.data(), room)) < 0)
        return "send's data does not fit one frame";
    return std::nullopt;
}

// The command's own arguments, checked as far as they can be without a device.
std::optional<std::string> takeArguments(CliOptions& options, std::span<const std::string_view> arguments)
{
    // Argument counts were already checked against the table, so arguments[0] exists in the send
    // and ble remove cases, whose least count is 1.
    switch (options.command) {
    case CliCommand::Send:
        options.argument = std::string(arguments[0]);
        if (arguments.size() > 1)
            options.data = std::string(arguments[1]);
        return sendProblem(options);
    case CliCommand::BleRemove:
        // "all" leaves options.row empty, which CliOptions reads as every row.
        if (arguments[0] == "all")
            return std::nullopt;
        // Rows count from 0, so the last one accepted is kDeviceRows - 1.
        options.row = wholeNumber(arguments[0], 0, kDeviceRows - 1);
        if (!options.row)
            return "ble remove takes a row from 0 to " + std::to_string(kDeviceRows - 1) + " or all";
        return std::nullopt;
    case CliCommand::BleName:
        // Exactly one of a name and --default is required: both given (true == true) or neither
        // (false == false) fail.
        if (options.defaultName == !arguments.empty())
            return "ble name takes a name or --default";
        if (!arguments.empty() && arguments[0].empty())
            return "ble name takes a name that is not empty";
        // The name travels inside one tunnel line: a line feed would end that
        // line early, and the module would never accept what is left.
        if (!arguments.empty() && hasControlCharacter(arguments[0]))
            return "ble name takes a name without line feeds, tabs or other control characters";
        if (!arguments.empty())
            options.argument = std::string(arguments[0]);
        return std::nullopt;
    default:
        // Every other command keeps its single argument, if any, as plain text; no file is opened
        // at this stage.
        if (!arguments.empty())
            options.argument = std::string(arguments[0]);
        return std::nullopt;
    }
}

// A port as list shows it: printable, no blank (a Windows location path has
// parentheses and '#', Linux's dots and dashes).
bool isPortName(std::string_view port)
{
    if (port.empty() || port.size() > kMaxUsbPortLength)
        return false;
    // Only printable ASCII other than space passes: any byte at or below ' ', and DEL or above (as
    // a plain char), fails.
    return std::all_of(port.begin(), port.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// "serial:N" (N a serial number, 0 to 2^31-1), "port:P" or a path as the system lists it.
std::optional<CliDeviceChoice> deviceOf(std::string_view text)
{
    constexpr std::string_view kSerial = "serial:";
    constexpr std::string_view kPort = "port:";
    // substr with position 0 never throws and clamps to the text, so a text shorter than the
    // prefix simply fails to match.
    if (text.substr(0, kPort.size()) == kPort) {
        const std::string_view port = text.substr(kPort.size());
        if (!isPortName(port))
            return std::nullopt;
        return CliDeviceChoice{CliDevicePort{std::string(port)}};
    }
    // A text with neither prefix is kept as a path, exactly as written.
    if (text.substr(0, kSerial.size()) != kSerial)
        return CliDeviceChoice{CliDevicePath{std::string(text)}};
    const std::string_view digits = text.substr(kSerial.size());
    // Starts negative so that only a parse reaching a non-negative value passes: "serial:42" gives
    // 42, "serial:-1" fails the sign test, "serial:2147483648" overflows int32_t and fails.
    int32_t serial = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), serial);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || serial < 0)
        return std::nullopt;
    return CliDeviceChoice{CliDeviceSerial{serial}};
}

// A signal as the signal monitor names it ("LOCK_STATE"), or none.
std::optional<int> signalNamed(std::string_view name)
{
    // Signals are numbered 0 to kSignalCount - 1; the first whose table name equals the text
    // exactly wins, and an empty text never matches.
    for (int signal = 0; signal < kSignalCount; ++signal)
        if (!name.empty() && name == signalInfo(signal).name)
            return signal;
    return std::nullopt;
}

// The station's options belong to it alone, and it needs at least one.
std::optional<std::string> recipeProblem(const CliOptions& options)
{
    const StationRecipe& recipe = options.station;
    // given is true when any one of the three station options appeared.
    const bool given = recipe.flash || recipe.write || recipe.expectSignal;
    // Any other command fails only when a station option was given.
    if (options.command != CliCommand::Station)
        return given ? std::optional<std::string>("--flash, --write and --expect-signal belong to station")
                     : std::nullopt;
    if (!given)
        return "station takes --flash FILE.bin, --write FILE.cfg or --expect-signal NAME";
    // device defaults to monostate, so any --device at all makes station fail.
    if (!std::holds_alternative<std::monostate>(options.device))
        return "station takes every unit plugged in: --device does not belong to it";
    return std::nullopt;
}

}  // namespace

CliParse parseCliArguments(int argc, const char* const* argv)
{
    CliOptions options;
    std::vector<std::string_view> positional;
    for (int i = 1; i < argc; ++i) {
        // A null argv entry is read as an empty word, which does not start with '-' and so becomes
        // positional.
        const std::string_view arg = argv[i] ? argv[i] : "";
        // The length limit is checked before the word is compared with any option.
        if (arg.size() > kCliMaxArgumentBytes)
            return failure("argument too long");
        // value takes the next word as this option's value and moves i past it. At the end of
        // argv, on a null entry or on an over-long word it gives none and i stays put. The next
        // word is taken whatever it is, so "--lang --json" sets the language to "--json".
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc || !argv[i + 1] || std::string_view(argv[i + 1]).size() > kCliMaxArgumentBytes)
                return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (arg == "--help") {
            // Answered whatever else is given, as GNU tools do.
            CliOptions help;
            help.help = true;
            return CliParse{help, {}};
        }
        if (arg == "--version") {
            // Asked alone, so that a station can tell which build it runs before anything else.
            if (argc != 2)
                return failure("--version takes no command");
            options.version = true;
            return CliParse{options, {}};
        }
        if (arg == "--") {
            // Everything after it is an argument, so that data or a name may start with "-".
            for (++i; i < argc; ++i) {
                const std::string_view rest = argv[i] ? argv[i] : "";
                if (rest.size() > kCliMaxArgumentBytes)
                    return failure("argument too long");
                positional.push_back(rest);
            }
            // The inner loop has used up argv, so break ends the option loop.
            break;
        }
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--signals") {
            options.watch.signals = true;
        } else if (arg == "--diagnostics") {
            options.watch.diagnostics = true;
        } else if (arg == "--alarms") {
            options.watch.alarms = true;
        } else if (arg == "--default") {
            options.defaultName = true;
        } else if (arg == "--count") {
            const auto given = value();
            // A missing value and a bad one give the same error; the range 1..kCliMaxMonitorCount
            // refuses --count 0. The same count serves monitor and station.
            options.count = given ? wholeNumber(*given, 1, kCliMaxMonitorCount) : std::nullopt;
            if (!options.count)
                return failure("--count takes a number, 1 to " + std::to_string(kCliMaxMonitorCount));
        } else if (arg == "--all") {
            options.all = true;
        } else if (arg == "--no-backup") {
            options.noBackup = true;
        } else if (arg == "--lang" || arg == "--station-log" || arg == "--timeout" || arg == "--device" ||
                   arg == "--flash" || arg == "--write" || arg == "--expect-signal") {
            const auto given = value();
            // Every option of this group fails with "<option> needs a value" when its value is
            // missing or empty, before its own parsing.
            if (!given || given->empty())
                return failure(std::string(arg) + " needs a value");
            if (arg == "--flash") {
                options.station.flash = std::string(*given);
            } else if (arg == "--write") {
                options.station.write = std::string(*given);
            } else if (arg == "--expect-signal") {
                options.station.expectSignal = signalNamed(*given);
                if (!options.station.expectSignal)
                    return failure("--expect-signal takes a signal's name as the signal monitor shows it");
            } else if (arg == "--lang") {
                options.language = std::string(*given);
            } else if (arg == "--device") {
                const auto device = deviceOf(*given);
                if (!device)
                    return failure("--device takes a path, port:PORT or serial:N");
                // A later --device replaces an earlier one, as a repeated option does for every
                // option stored here.
                options.device = *device;
            } else if (arg == "--station-log") {
                options.stationLog = std::string(*given);
            } else {
                // The last branch of this group is --timeout.
                options.timeoutSeconds = secondsOf(*given);
                if (!options.timeoutSeconds)
                    return failure("--timeout takes whole seconds, 0 to " + std::to_string(kCliMaxTimeoutSeconds));
            }
        } else if (arg.size() > 1 && arg.front() == '-') {
            // A lone "-" is not caught here (size 1) and so becomes a positional word.
            return failure("unknown option " + std::string(arg));
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty())
        return failure("no command");
    std::span<const std::string_view> words(positional);
    std::string name(words.front());
    // kCommands has no "ble" row, so for "ble" this gives null and is replaced just below.
    const CommandName* found = commandNamed(kCommands, words.front());
    if (words.front() == "ble") {
        if (words.size() < 2)
            return failure("ble takes list, remove, name or flash");
        found = commandNamed(kBleCommands, words[1]);
        if (!found)
            return failure("unknown command ble " + std::string(words[1]));
        name += " " + std::string(words[1]);
        // Dropping "ble" makes the subcommand the front word, so arguments starts after it in both
        // cases.
        words = words.subspan(1);
    }
    if (!found)
        return failure("unknown command " + std::string(positional.front()));
    // Every word after the command counts as an argument, words that followed "--" included.
    const std::span<const std::string_view> arguments = words.subspan(1);
    // For example "read a.cfg b.cfg" has 2 arguments against a range of 1..1 and fails with "read
    // takes one file".
    if (arguments.size() < found->leastArguments || arguments.size() > found->mostArguments)
        return failure(name + " takes " + std::string(found->wanted));
    options.command = found->command;
    if (options.defaultName && options.command != CliCommand::BleName)
        return failure("--default belongs to ble name");
    // Station option problems are reported before argument problems, so "send XY --flash f.bin"
    // fails on --flash, not on its code.
    if (const std::optional<std::string> problem = recipeProblem(options))
        return failure(*problem);
    // Runs last, on options whose command is already set, because its checks branch on
    // options.command.
    if (const std::optional<std::string> problem = takeArguments(options, arguments))
        return failure(*problem);
    return CliParse{options, {}};
}

// Both texts are string literals, so the views returned stay valid for the whole program.
std::string_view cliUsage()
{
    return "usage: kvprog-cli [--lang CODE] [--json] [--station-log FILE.csv] [--timeout SECONDS]\n"
           "                  [--device PATH|port:PORT|serial:N] [--all] [--no-backup] COMMAND [ARGUMENT]\n"
           "commands: identify | read FILE.cfg | write FILE.cfg | diff FILE.cfg | flash FILE.bin | wait | list\n"
           "          monitor [--count N] [--signals] [--diagnostics] [--alarms] | send CODE [DATA]\n"
           "          radio | ble list | ble remove ROW|all | ble name TEXT|--default | ble flash FILE.ble\n"
           "          station [--flash FILE.bin] [--write FILE.cfg] [--expect-signal NAME] [--count N]\n"
           "       kvprog-cli --version | --help\n";
}

std::string_view cliHelp()
{
    return "usage: kvprog-cli [OPTION]... COMMAND [ARGUMENT]\n"
           "Programs KV512/KV511 devices without a window, for production lines.\n"
           "\n"
           "Commands:\n"
           "  identify            model, firmware, hardware variant and serial number\n"
           "  read FILE.cfg       save the device's configuration to a file\n"
           "  write FILE.cfg      write the file over the device's configuration\n"
           "  diff FILE.cfg       the fields where the device and the file differ;\n"
           "                      exit 0 when none does, 1 when some do, 2 on trouble\n"
           "  flash FILE.bin      back the configuration up, then flash the firmware\n"
           "  wait                wait until a device is connected\n"
           "  list                every connected device: path, USB port, application\n"
           "                      or bootloader, model, firmware and serial number\n"
           "  monitor             the live signals, diagnostics and alarm causes, a\n"
           "                      line per pass (--signals, --diagnostics, --alarms\n"
           "                      choose; --count N stops after N lines)\n"
           "  send CODE [DATA]    one command as the console sends it; the reply line\n"
           "  radio               detect the radio module: its kind and ID\n"
           "  ble list            the BLE module's paired devices\n"
           "  ble remove ROW|all  remove one paired device, or all\n"
           "  ble name TEXT       name the BLE module (--default: its default name)\n"
           "  ble flash FILE.ble  flash the BLE module's firmware\n"
           "  station             program every unit plugged into the hub, side by side:\n"
           "                      --flash FILE.bin, --write FILE.cfg (then a diff that\n"
           "                      must find nothing), --expect-signal NAME (lit in one\n"
           "                      pass of the live values); a unit that is done waits to\n"
           "                      be unplugged; --count N stops after N units, Ctrl+C\n"
           "                      once the units under way are done\n"
           "\n"
           "Options:\n"
           "  --device PATH       the device at this path (as list shows it)\n"
           "  --device port:PORT  the device in this USB port (as list shows it)\n"
           "  --device serial:N   the device with this serial number\n"
           "                      a run follows its device by its port through\n"
           "                      restarts, and holds it against other runs\n"
           "                      without --device a command takes the only device,\n"
           "                      and refuses (exit 2) when there are several\n"
           "  --json              JSON output (identify, diff, list, monitor, radio, ble)\n"
           "  --all               diff: every field, not only those that differ\n"
           "  --no-backup         flash: no backup of the configuration first\n"
           "  --station-log FILE  append one CSV line per run\n"
           "  --timeout SECONDS   how long to look for the device (default 10; wait: forever)\n"
           "  --lang CODE         en, pl, de or ru\n"
           "  --help              this text\n"
           "  --version           the version\n"
           "\n"
           "Exit status: 0 success, 1 device, file or check failure, 2 usage error.\n";
}
