// The command line of kvprog-cli, parsed without touching a device:
//   kvprog-cli [--lang CODE] [--json] [--station-log FILE.csv] [--timeout SECONDS]
//              [--device PATH|port:PORT|serial:N] [--all] [--no-backup] COMMAND [ARGUMENT]
//   kvprog-cli [options] monitor [--count N] [--signals] [--diagnostics] [--alarms]
//   kvprog-cli [options] send CODE [DATA]
//   kvprog-cli [options] radio | ble list | ble remove ROW|all | ble name TEXT|--default | ble flash FILE.ble
//   kvprog-cli [options] station [--flash FILE.bin] [--write FILE.cfg] [--expect-signal NAME] [--count N]
//   kvprog-cli --version | --help
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "device/session/unit_connect.h"

enum class CliCommand {
    Identify,
    Read,
    Write,
    Diff,
    Flash,
    Wait,
    List,
    Monitor,
    Send,
    Radio,
    BleList,
    BleRemove,
    BleName,
    BleFlash,
    Station,
};

// The longest wait --timeout accepts: a day.
constexpr int kCliMaxTimeoutSeconds = 24 * 60 * 60;
// Options and arguments longer than this are refused (paths included).
constexpr size_t kCliMaxArgumentBytes = 4096;
// The most lines monitor --count asks for.
constexpr int kCliMaxMonitorCount = 1000000000;

// What monitor watches; none chosen means all three.
struct MonitorSelection {
    bool signals = false;
    bool diagnostics = false;
    bool alarms = false;
};

// --device: the path the system lists the unit under, its USB port, or its serial number.
using CliDevicePath = UnitPath;
using CliDevicePort = UnitPort;
using CliDeviceSerial = UnitSerial;
using CliDeviceChoice = UnitChoice;

// station: what each unit plugged in gets, in this order; at least one is given.
struct StationRecipe {
    std::optional<std::string> flash;         // --flash FILE.bin
    std::optional<std::string> write;         // --write FILE.cfg, then a diff that must find nothing
    std::optional<int> expectSignal;          // --expect-signal NAME: this signal lit in one pass of the live values
};

struct CliOptions {
    CliCommand command = CliCommand::Identify;
    std::string argument;                   // the file of read, write, diff, flash and ble flash; send's
                                            // command code; ble name's text
    std::string data;                       // send's data text, escapes unresolved
    std::optional<int> row;                 // ble remove: the row; none for all
    bool defaultName = false;               // ble name --default
    std::optional<int> count;               // monitor --count (lines), station --count (units); none: until Ctrl+C
    MonitorSelection watch;                 // monitor: all three when none was chosen
    std::optional<std::string> language;    // --lang
    bool json = false;                      // --json (identify, monitor, radio, ble list)
    bool all = false;                       // --all (diff)
    bool noBackup = false;                  // --no-backup (flash)
    std::optional<std::string> stationLog;  // --station-log
    std::optional<int> timeoutSeconds;      // --timeout; none: wait's forever, the others' kCliDefaultTimeout
    CliDeviceChoice device;                 // --device; monostate: the only device connected
    StationRecipe station;                  // station's recipe
    bool version = false;                   // --version: print the version, no command run
    bool help = false;                      // --help: print the synopsis and commands, no command run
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
// --help: the synopsis, each command and option in a line or two.
std::string_view cliHelp();
