// The command line of kvprog-cli, parsed without touching a device:
//   kvprog-cli [--lang CODE] [--json] [--station-log FILE.csv] [--timeout SECONDS]
//              [--all] [--no-backup] COMMAND [ARGUMENT]
//   kvprog-cli --version
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class CliCommand { Identify, Read, Write, Diff, Flash, Wait };

// The longest wait --timeout accepts: a day.
constexpr int kCliMaxTimeoutSeconds = 24 * 60 * 60;
// Options and arguments longer than this are refused (paths included).
constexpr size_t kCliMaxArgumentBytes = 4096;

struct CliOptions {
    CliCommand command = CliCommand::Identify;
    std::string argument;                   // the file of read, write, diff and flash
    std::optional<std::string> language;    // --lang
    bool json = false;                      // --json (identify)
    bool all = false;                       // --all (diff)
    bool noBackup = false;                  // --no-backup (flash)
    std::optional<std::string> stationLog;  // --station-log
    std::optional<int> timeoutSeconds;      // --timeout; none: wait's forever, the others' kCliDefaultTimeout
    bool version = false;                   // --version: print the version, no command run
};

struct CliParse {
    std::optional<CliOptions> options;
    std::string error;  // what was wrong, in English, when options is empty
};

// Options may come before or after the command. Every command takes exactly
// the argument its synopsis names.
CliParse parseCliArguments(int argc, const char* const* argv);

// The synopsis printed with a usage error.
std::string_view cliUsage();
