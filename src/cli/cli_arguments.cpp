#include "cli/cli_arguments.h"

#include <array>
#include <charconv>
#include <vector>

namespace {

struct CommandName {
    std::string_view name;
    CliCommand command;
    bool takesFile;
};

constexpr std::array<CommandName, 7> kCommands = {{
    {"identify", CliCommand::Identify, false},
    {"read", CliCommand::Read, true},
    {"write", CliCommand::Write, true},
    {"diff", CliCommand::Diff, true},
    {"flash", CliCommand::Flash, true},
    {"wait", CliCommand::Wait, false},
    {"list", CliCommand::List, false},
}};

CliParse failure(std::string text)
{
    return CliParse{std::nullopt, std::move(text)};
}

std::optional<int> secondsOf(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > kCliMaxTimeoutSeconds)
        return std::nullopt;
    return value;
}

// "serial:N" (N a serial number, 0 to 2^31-1) or a path as the system lists it.
std::optional<CliDeviceChoice> deviceOf(std::string_view text)
{
    constexpr std::string_view kSerial = "serial:";
    if (text.substr(0, kSerial.size()) != kSerial)
        return CliDeviceChoice{CliDevicePath{std::string(text)}};
    const std::string_view digits = text.substr(kSerial.size());
    int32_t serial = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), serial);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || serial < 0)
        return std::nullopt;
    return CliDeviceChoice{CliDeviceSerial{serial}};
}

}  // namespace

CliParse parseCliArguments(int argc, const char* const* argv)
{
    CliOptions options;
    std::vector<std::string_view> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg.size() > kCliMaxArgumentBytes)
            return failure("argument too long");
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
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--all") {
            options.all = true;
        } else if (arg == "--no-backup") {
            options.noBackup = true;
        } else if (arg == "--lang" || arg == "--station-log" || arg == "--timeout" || arg == "--device") {
            const auto given = value();
            if (!given || given->empty())
                return failure(std::string(arg) + " needs a value");
            if (arg == "--lang") {
                options.language = std::string(*given);
            } else if (arg == "--device") {
                const auto device = deviceOf(*given);
                if (!device)
                    return failure("--device takes a path or serial:N");
                options.device = *device;
            } else if (arg == "--station-log") {
                options.stationLog = std::string(*given);
            } else {
                options.timeoutSeconds = secondsOf(*given);
                if (!options.timeoutSeconds)
                    return failure("--timeout takes whole seconds, 0 to " + std::to_string(kCliMaxTimeoutSeconds));
            }
        } else if (arg.size() > 1 && arg.front() == '-') {
            return failure("unknown option " + std::string(arg));
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty())
        return failure("no command");
    const CommandName* found = nullptr;
    for (const CommandName& command : kCommands) {
        if (command.name == positional.front())
            found = &command;
    }
    if (!found)
        return failure("unknown command " + std::string(positional.front()));
    const size_t wanted = found->takesFile ? 2 : 1;
    if (positional.size() != wanted)
        return failure(std::string(found->name) + (found->takesFile ? " takes one file" : " takes no argument"));
    options.command = found->command;
    if (found->takesFile)
        options.argument = std::string(positional[1]);
    return CliParse{options, {}};
}

std::string_view cliUsage()
{
    return "usage: kvprog-cli [--lang CODE] [--json] [--station-log FILE.csv] [--timeout SECONDS]\n"
           "                  [--device PATH|serial:N] [--all] [--no-backup] COMMAND [ARGUMENT]\n"
           "commands: identify | read FILE.cfg | write FILE.cfg | diff FILE.cfg | flash FILE.bin | wait | list\n"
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
           "  list                every connected device: path, application or\n"
           "                      bootloader, model, firmware and serial number\n"
           "\n"
           "Options:\n"
           "  --device PATH       the device at this path (as list shows it)\n"
           "  --device serial:N   the device with this serial number\n"
           "                      without --device a command takes the only device,\n"
           "                      and refuses (exit 2) when there are several\n"
           "  --json              JSON output (identify, diff, list)\n"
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
