/*
 * Runs one parsed command against a device and turns its outcome into the process exit status.
 * runCli parses argv, answers --help and --version at once, resets the shared CommandRun, picks
 * the interface language and opens the HID library, then calls runCommand, releases the device and
 * appends a station log line when asked. runCommand checks a firmware or BLE image before any
 * device search, answers list and station with no device chosen, and otherwise finds the chosen
 * device and dispatches by command. Command functions leave the device, CRC, post-flash identifier
 * and diff's verdict in currentRun, which stationRecordOf and diffStatus read afterwards.
 */
#include "cli/cli_commands.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/version.h"
#include "cli/cli_arguments.h"
#include "cli/cli_configuration.h"
#include "cli/cli_device.h"
#include "cli/cli_live.h"
#include "cli/cli_progress.h"
#include "cli/cli_report.h"
#include "cli/cli_station.h"
#include "cli/cli_station_log.h"
#include "core/link/crc32.h"
#include "core/config/cfg_file.h"
#include "core/config/cfg_values.h"
#include "device/config/configuration_transfer.h"
#include "device/firmware/flash_procedure.h"
#include "core/firmware/image.h"
#include "core/i18n/language.h"
#include "core/i18n/messages.h"
#include "device/link/device_query.h"
#include "device/link/discovery.h"
#include "core/link/identity.h"
#include "device/link/link.h"
#include "core/link/link_state.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file_lock.h"
#include "platform/state_folder.h"
#include "platform/stdio_file.h"
#include "platform/terminal.h"
#include "core/settings/settings.h"
#include "device/link/hid_library.h"
#include "core/ui/format.h"
#include "core/vehicles/vehicle_selection.h"
#include "core/vehicles/vehicle_table.h"

namespace {

// How long a command other than wait looks for a device without --timeout.
constexpr int kDefaultTimeoutSeconds = 10;

// Where the run stands, for the station log line.
struct CommandRun {
    // A copy of the parsed options; the command functions read their argument and flags here
    // rather than taking them as parameters.
    CliOptions options;
    // Set once a device is found; it stays empty for list, station and runs that fail earlier, and
    // the log line then has no serial or firmware.
    std::optional<Device> device;
    // The device's identifier after flashing; the log reads it only for flash.
    std::string firmwareAfter;
    // Configuration CRC after a read or a write; empty for every other command.
    std::optional<uint32_t> crc;
    bool differs = false;  // diff found a field that differs
};

// A function-local static shared by everything here; runCli assigns a fresh CommandRun at the
// start of each run so nothing from an earlier call remains.
CommandRun& currentRun()
{
    static CommandRun state;
    return state;
}

CliResult commandIdentify(const Device& device)
{
    const DeviceIdentity& id = device.identity;
    const VariantInfo info = variantInfo(id.hardware_family, id.hardware_variant);
    // The variant's name comes from its message when variantInfo has one, otherwise it is the bare
    // variant number as text.
    IdentitySummary summary{id.model_code, id.firmware_major, id.firmware_minor, id.hardware_family,
                            id.hardware_variant,
                            info.nameMessage ? std::string(msg(*info.nameMessage))
                                             : std::to_string(id.hardware_variant),
                            device.serial};
    // JSON output gets a line feed added here; identityText's text is written as returned.
    std::cout << (currentRun().options.json ? identityJson(summary) + "\n" : identityText(summary));
    return {};
}

CliResult commandRead(const Device& device)
{
    ConfigurationValues values;
    if (auto problem = readDevice(device, values))
        return *problem;
    // The CRC is recorded before saving, so a failed save still leaves it for the log line.
    currentRun().crc = configurationCrc(values, variantOf(device));
    if (auto problem = saveCfg(currentRun().options.argument, shownValues(device, values), variantOf(device)))
        return *problem;
    std::cout << msg(MessageId::ConfigurationReadSuccessfully) << "\n";
    return {};
}

// The device's configuration with the file's lines applied over it.
std::variant<ConfigurationEdit, CliResult> deviceWithFile(const Device& device, const std::string& path)
{
    // cfgLinesOf gives either the file's lines or a CliResult saying why they could not be had;
    // the problem is passed up unchanged.
    auto lines = cfgLinesOf(path);
    if (auto* problem = std::get_if<CliResult>(&lines))
        return *problem;
    return deviceWithLines(device, std::get<std::vector<CfgLine>>(lines));
}

CliResult commandWrite(const Device& device)
{
    auto edited = deviceWithFile(device, currentRun().options.argument);
    if (auto* problem = std::get_if<CliResult>(&edited))
        return *problem;
    const auto written = writeEdit(device, std::get<ConfigurationEdit>(edited));
    if (auto* problem = std::get_if<CliResult>(&written))
        return *problem;
    // writeEdit gives the CRC of what was written when it succeeds.
    currentRun().crc = std::get<uint32_t>(written);
    std::cout << msg(MessageId::ConfigurationWritten) << "\n";
    return {};
}

// As diff(1): the exit status says whether anything differs (runCli maps it).
CliResult commandDiff(const Device& device)
{
    auto edited = deviceWithFile(device, currentRun().options.argument);
    if (auto* problem = std::get_if<CliResult>(&edited))
        return *problem;
    const auto compared = differences(device, std::get<ConfigurationEdit>(edited), currentRun().options.all);
    if (auto* problem = std::get_if<CliResult>(&compared))
        return *problem;
    const std::vector<DiffRow>& rows = std::get<Differences>(compared).rows;
    // Kept in currentRun because the exit status is computed later, by diffStatus, from this flag
    // and the returned result.
    currentRun().differs = std::get<Differences>(compared).differ;
    if (currentRun().options.json) {
        std::cout << diffJson(rows, currentRun().differs);
    } else {
        std::cout << diffHeader();
        for (const DiffRow& row : rows)
            std::cout << diffLine(row);
    }
    return {};
}

std::string backupFolder()
{
    return platformJoinPath(platformStateFolder(), "backups");
}

std::string backupName(const Device& device)
{
    // The name is the serial, or "noserial" without one, then the local time to the second: serial
    // 1234 gives "1234-YYYYMMDDTHHMMSS.cfg".
    const WallTime t = platformLocalTime();
    return formatText("%s-%04d%02d%02dT%02d%02d%02d.cfg",
                      device.serial ? std::to_string(*device.serial).c_str() : "noserial", t.year, t.month, t.day,
                      t.hour, t.minute, t.second);
}

std::optional<CliResult> backUp(const Device& device)
{
    ConfigurationValues values;
    if (auto problem = readDevice(device, values))
        return *problem;
    const std::string folder = backupFolder();
    platformCreateFolders(folder);  // when it fails, saving says so
    const std::string path = platformJoinPath(folder, backupName(device));
    if (auto problem = saveCfg(path, shownValues(device, values), variantOf(device)))
        return *problem;
    // The backup's path goes to standard output before the flash starts.
    std::cout << path << "\n";
    return std::nullopt;
}

// The image is checked before any device is looked for.
std::optional<CliResult> loadImage(FirmwareImage& image)
{
    // Anything but ImageCheck::Usable fails with that check's message, before a device is looked
    // for.
    const ImageCheck check = loadFirmwareImage(currentRun().options.argument, &image);
    if (check != ImageCheck::Usable)
        return cliFailure(msg(imageCheckMessage(check)));
    return std::nullopt;
}

CliResult commandFlash(const Device& device, const FirmwareImage& image)
{
    // The backup is skipped for a device already in its bootloader or under --no-backup; a failed
    // backup stops the flash.
    if (!device.inBootloader && !currentRun().options.noBackup) {
        if (auto problem = backUp(device))
            return *problem;
    }
    const auto after = flashAndReconnect(device, image, cliProgressLine());
    if (auto* problem = std::get_if<CliResult>(&after))
        return *problem;
    // Remembered for the log line's firmware-after column.
    currentRun().firmwareAfter = std::get<Device>(after).identifier;
    std::cout << msg(MessageId::SuccessfullyProgrammedDevice) << "\n";
    return {};
}

CliResult commandList()
{
    const std::vector<UnitSummary> units = listUnits();
    if (currentRun().options.json) {
        std::cout << unitListJson(units);
    } else {
        for (const UnitSummary& unit : units)
            std::cout << unitLine(unit);
    }
    return {};
}

CliResult commandWait(const Device& device)
{
    // A device in its bootloader prints "bootloader"; any other prints its identifier.
    std::cout << (device.inBootloader ? std::string("bootloader") : device.identifier) << "\n";
    return {};
}

// The names are the words typed on the command line, ble subcommands joined by a space; the final
// return covers only a value outside the enumeration.
const char* operationName(CliCommand command)
{
    switch (command) {
    case CliCommand::Identify: return "identify";
    case CliCommand::Read: return "read";
    case CliCommand::Write: return "write";
    case CliCommand::Diff: return "diff";
    case CliCommand::Flash: return "flash";
    case CliCommand::Wait: return "wait";
    case CliCommand::List: return "list";
    case CliCommand::Monitor: return "monitor";
    case CliCommand::Send: return "send";
    case CliCommand::Radio: return "radio";
    case CliCommand::BleList: return "ble list";
    case CliCommand::BleRemove: return "ble remove";
    case CliCommand::BleName: return "ble name";
    case CliCommand::BleFlash: return "ble flash";
    case CliCommand::Station: return "station";
    }
    return "";
}

// The run's line in the station log.
StationRecord stationRecordOf(const CliResult& outcome)
{
    StationRecord record;
    record.time = platformLocalTime();
    record.operation = operationName(currentRun().options.command);
    if (currentRun().device) {
        record.serial = currentRun().device->serial;
        record.firmwareBefore = currentRun().device->identifier;
    }
    // Only flash changes the firmware, so for every other command the after column repeats the
    // before one.
    record.firmwareAfter = currentRun().options.command == CliCommand::Flash ? currentRun().firmwareAfter : record.firmwareBefore;
    record.crc = currentRun().crc;
    // A failure logs its message; a success logs "differs" when diff found a difference, otherwise
    // "ok".
    record.result = outcome.status != kCliExitOk ? outcome.message : currentRun().differs ? std::string("differs") : std::string("ok");
    return record;
}

void chooseUiLanguage(const CliOptions& options, const char* programName)
{
    loadSettings();
    // A small argv holding the program name and, when given, "--lang CODE", so chooseLanguage sees
    // the command-line choice ahead of the saved and system languages; the pointers refer to
    // options, which outlives the call.
    std::vector<const char*> args = {programName};
    if (options.language) {
        args.push_back("--lang");
        args.push_back(options.language->c_str());
    }
    chooseLanguage(static_cast<int>(args.size()), args.data(), savedLanguage(), platformSystemLanguage());
}

CliResult runCommand()
{
    const CliOptions& options = currentRun().options;
    // Without --timeout, wait gets none (search with no limit) and every other command 10 seconds;
    // an explicit --timeout 0 is kept as 0.
    const std::optional<int> timeout =
        options.timeoutSeconds ? options.timeoutSeconds
                               : (options.command == CliCommand::Wait ? std::nullopt
                                                                      : std::optional<int>(kDefaultTimeoutSeconds));
    // Only flash and wait take a unit answering from its bootloader; the search refuses one for
    // the others.
    const OnBootloader onBootloader = options.command == CliCommand::Flash || options.command == CliCommand::Wait
                                          ? OnBootloader::Take
                                          : OnBootloader::Refuse;
    FirmwareImage image;
    // The image is loaded before any device search, so a bad file fails without touching a unit.
    if (options.command == CliCommand::Flash) {
        if (auto problem = loadImage(image))
            return *problem;
    }
    // list and station return before the device search, so neither sets currentRun().device.
    if (options.command == CliCommand::List)
        return commandList();
    if (options.command == CliCommand::Station)
        return runStation(options);
    BleImage bleImage;
    if (options.command == CliCommand::BleFlash) {
        if (const CliResult loaded = loadBleImageFile(options, bleImage); loaded.status != kCliExitOk)
            return loaded;
    }
    auto found = findChosenDevice(options.device, timeout, onBootloader);
    if (auto* problem = std::get_if<CliResult>(&found))
        return *problem;
    // The device is stored in currentRun before use, so the log line has its serial and firmware
    // even when the command fails.
    noteWhenFollowedByPath(std::get<Device>(found));
    currentRun().device = std::get<Device>(found);
    const Device& device = *currentRun().device;
    // Any command other than flash and wait that still ends up with a bootloader device fails
    // here.
    if (device.inBootloader && options.command != CliCommand::Flash && options.command != CliCommand::Wait)
        return cliFailure(msg(MessageId::DeviceNotProgrammedProperly));
    switch (options.command) {
    case CliCommand::Identify: return commandIdentify(device);
    case CliCommand::Read: return commandRead(device);
    case CliCommand::Write: return commandWrite(device);
    case CliCommand::Diff: return commandDiff(device);
    case CliCommand::Flash: return commandFlash(device, image);
    case CliCommand::Wait: return commandWait(device);
    case CliCommand::Monitor: return runMonitor(options);
    case CliCommand::Send: return runSend(options);
    case CliCommand::Radio: return runRadio(options);
    case CliCommand::BleList:
    case CliCommand::BleRemove:
    case CliCommand::BleName: return runBleCommand(options);
    case CliCommand::BleFlash: return runBleFlash(bleImage);
    case CliCommand::List:
    case CliCommand::Station: break;  // answered above, with no device chosen
    }
    return {};
}

// diff's exit status is diff(1)'s: 0 nothing differs, 1 something does, 2
// trouble (a usage error, or the device or the file failing), so that a
// station never takes a unit it could not read for one that differs.
int diffStatus(const CliResult& outcome)
{
    // Any failure, from a device, a file or the log, maps to 2, keeping 1 for a diff that
    // succeeded and found something.
    if (outcome.status != kCliExitOk)
        return kCliExitUsage;
    return currentRun().differs ? kCliExitFailure : kCliExitOk;
}

}  // namespace

int runCli(int argc, const char* const* argv)
{
    const CliParse parsed = parseCliArguments(argc, argv);
    if (!parsed.options) {
        // The parser's error and the usage both go to standard error, with exit status 2.
        std::cerr << "kvprog-cli: " << parsed.error << "\n" << cliUsage();
        return kCliExitUsage;
    }
    if (parsed.options->help) {
        std::cout << cliHelp();
        return kCliExitOk;
    }
    if (parsed.options->version) {
        std::cout << "kvprog-cli " << kVersionMajor << "." << kVersionMinor << "." << kVersionPatch << "\n";
        return kCliExitOk;
    }
    // Resetting before copying the options drops any device, CRC or verdict left by an earlier
    // runCli call in the same process.
    currentRun() = CommandRun{};
    currentRun().options = *parsed.options;
    chooseUiLanguage(currentRun().options, argc > 0 && argv[0] ? argv[0] : "kvprog-cli");
    // hid is a local object, so it stays in scope through runCommand and releaseDevice until
    // runCli returns.
    const HidLibrary hid;
    if (!hid.ready()) {
        std::cerr << "hid_init\n";
        return kCliExitFailure;
    }
    CliResult outcome = runCommand();
    // The device is released before the log line is written and before any return that follows.
    releaseDevice();
    if (outcome.status != kCliExitOk)
        std::cerr << outcome.message << "\n";
    // A station logs each unit as it finishes, not the run.
    if (currentRun().options.stationLog && currentRun().options.command != CliCommand::Station &&
        !appendStationLog(*currentRun().options.stationLog, stationRecordOf(outcome))) {
        std::cerr << msg(MessageId::CannotOpenFile) << ": " << *currentRun().options.stationLog << "\n";
        // A log that cannot be written fails the run even when the command succeeded; diff reports
        // it as 2, like its other trouble.
        return currentRun().options.command == CliCommand::Diff ? kCliExitUsage : kCliExitFailure;
    }
    // diff's status comes from diffStatus instead of the result's own status, so that differences
    // give 1.
    if (currentRun().options.command == CliCommand::Diff)
        return diffStatus(outcome);
    return outcome.status;
}
