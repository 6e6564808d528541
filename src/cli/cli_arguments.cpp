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

constexpr std::array<CommandName, 6> kCommands = {{
    {"identify", CliCommand::Identify, false},
    {"read", CliCommand::Read, true},
    {"write", CliCommand::Write, true},
    {"diff", CliCommand::Diff, true},
    {"flash", CliCommand::Flash, true},
    {"wait", CliCommand::Wait, false},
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
        } else if (arg == "--lang" || arg == "--station-log" || arg == "--timeout") {
            const auto given = value();
            if (!given || given->empty())
                return failure(std::string(arg) + " needs a value");
            if (arg == "--lang") {
                options.language = std::string(*given);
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
           "                  [--all] [--no-backup] COMMAND [ARGUMENT]\n"
           "commands: identify | read FILE.cfg | write FILE.cfg | diff FILE.cfg | flash FILE.bin | wait\n"
           "       kvprog-cli --version\n";
}
