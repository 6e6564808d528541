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
#include "cli/cli_device.h"
#include "cli/cli_live.h"
#include "cli/cli_progress.h"
#include "cli/cli_report.h"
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
// After flashing, how long the restarted application is waited for.
constexpr int kAfterFlashTimeoutSeconds = 30;

// Where the run stands, for the station log line.
struct CommandRun {
    CliOptions options;
    std::optional<Device> device;
    std::string firmwareAfter;
    std::optional<uint32_t> crc;
    bool differs = false;  // diff found a field that differs
};

CommandRun& currentRun()
{
    static CommandRun state;
    return state;
}

DeviceVariant variantOf(const Device& device)
{
    return DeviceVariant{static_cast<uint16_t>(device.identity.model_code),
                         static_cast<uint16_t>(device.identity.firmware_version_number)};
}

uint32_t configurationCrc(const ConfigurationValues& values, const DeviceVariant& variant)
{
    const ParameterImages images = encodeImages(values, variant);
    uint32_t crc = 0;
    for (const BlockId block : kBlockOrder) {
        if (block != BlockId::SimPin)  // never written from here
            crc = crc32Update(crc, images[blockIndex(block)].view());
    }
    return crc;
}

std::optional<CliResult> readDevice(const Device& device, ConfigurationValues& values)
{
    const ConfigurationTransferResult result =
        readConfiguration(variantOf(device), ConfigurationSource::Device, values);
    if (!result.ok())
        return cliFailure(describeOperationResult(result.outcome));
    return std::nullopt;
}

// The values as the window shows them once read: the car number is the one
// the vehicle lists select for it (0 when none fits), as its saved files hold.
ConfigurationValues shownValues(const Device& device, ConfigurationValues values)
{
    const uint32_t version =
        vehicleFilterVersion(static_cast<uint32_t>(device.identity.firmware_version_number),
                             device.identity.all_vehicles_mode);
    values[FieldId::CarNumber] =
        shownCarNumber(vehicleMakers(), version, values[FieldId::CanLevel], values[FieldId::CarNumber]);
    return values;
}

std::optional<CliResult> saveCfg(const std::string& path, const ConfigurationValues& values, const DeviceVariant& variant)
{
    if (!writeCfgFile(path, cfgLinesInTableOrder(cfgValuesOf(values, variant))))
        return cliFailure(std::string(msg(CannotOpenFile)) + ": " + path);
    return std::nullopt;
}

// The device's configuration with the file's lines applied over it.
std::variant<ConfigurationEdit, CliResult> deviceWithFile(const Device& device, const std::string& path)
{
    const auto lines = readCfgFile(path);
    if (!lines)
        return cliFailure(std::string(msg(CannotOpenFile)) + ": " + path);
    ConfigurationValues values;
    if (auto problem = readDevice(device, values))
        return *problem;
    ConfigurationEdit edit = configurationEditOf(values);
    for (const CfgLine& line : *lines)
        applyCfgLine(edit, line, variantOf(device));
    return edit;
}

CliResult commandIdentify(const Device& device)
{
    const DeviceIdentity& id = device.identity;
    const VariantInfo info = variantInfo(id.hardware_family, id.hardware_variant);
    IdentitySummary summary{id.model_code, id.firmware_major, id.firmware_minor, id.hardware_family,
                            id.hardware_variant,
                            info.nameMessage >= 0 ? std::string(msg(info.nameMessage))
                                                  : std::to_string(id.hardware_variant),
                            device.serial};
    std::cout << (currentRun().options.json ? identityJson(summary) + "\n" : identityText(summary));
    return {};
}

CliResult commandRead(const Device& device)
{
    ConfigurationValues values;
    if (auto problem = readDevice(device, values))
        return *problem;
    currentRun().crc = configurationCrc(values, variantOf(device));
    if (auto problem = saveCfg(currentRun().options.argument, shownValues(device, values), variantOf(device)))
        return *problem;
    std::cout << msg(ConfigurationReadSuccessfully) << "\n";
    return {};
}

CliResult commandWrite(const Device& device)
{
    auto edited = deviceWithFile(device, currentRun().options.argument);
    if (auto* problem = std::get_if<CliResult>(&edited))
        return *problem;
    ConfigurationEdit& edit = std::get<ConfigurationEdit>(edited);
    const DeviceVariant variant = variantOf(device);
    const WriteCheckInput input = writeCheckInputOf(edit, variant, SimPinBlock::Leave);
    const WriteCheckResult checked = runWriteChecks(input);
    if (!checked.passed) {
        if (checked.failedMessage == WrongTelephoneNumber)
            return cliFailure(formatText(msg(WrongTelephoneNumber), checked.failedPhone));
        return cliFailure(msg(checked.failedMessage));
    }
    ConfigurationValues values = edit.values;
    takeCheckedValues(values, checked, input.phoneCount);
    const ConfigurationTransferResult result = writeConfigurationBlocks(variant, values, SimPinBlock::Leave);
    if (!result.ok())
        return cliFailure(describeOperationResult(result.outcome));
    currentRun().crc = configurationCrc(values, variant);
    std::cout << msg(result.outcome.message) << "\n";
    return {};
}

// The vehicle a car number names in the lists this device shows, or "" for none.
std::string vehicleName(const Device& device, const std::string& carNumber)
{
    int number = 0;
    const auto [end, error] = std::from_chars(carNumber.data(), carNumber.data() + carNumber.size(), number);
    if (error != std::errc() || end != carNumber.data() + carNumber.size() || number <= 0)
        return {};
    const uint32_t version =
        vehicleFilterVersion(static_cast<uint32_t>(device.identity.firmware_version_number),
                             device.identity.all_vehicles_mode);
    const VehicleChoice choice = findVehicle(vehicleMakers(), version, 0, number);
    const VehicleMaker* maker = vehicleMakerAt(vehicleMakers(), choice.maker);
    if (!choice.found() || !maker)
        return {};
    std::string name = std::string(maker->name) + " " + modelListText(*choice.row, msg(Year));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// As diff(1): the exit status says whether anything differs (runCli maps it).
CliResult commandDiff(const Device& device)
{
    auto edited = deviceWithFile(device, currentRun().options.argument);
    if (auto* problem = std::get_if<CliResult>(&edited))
        return *problem;
    const DeviceVariant variant = variantOf(device);
    ConfigurationValues deviceValues;
    if (auto problem = readDevice(device, deviceValues))
        return *problem;
    ConfigurationValues defaults;
    readConfiguration(variant, ConfigurationSource::Defaults, defaults);
    const CfgValues onDevice = cfgValuesOf(deviceValues, variant);
    const CfgValues inFile = cfgValuesOf(std::get<ConfigurationEdit>(edited).values, variant);
    const CfgValues byDefault = cfgValuesOf(defaults, variant);
    std::vector<DiffRow> rows;
    for (const CfgKeyEntry& entry : kCfgKeyTable) {
        const size_t i = cfgKeyIndex(entry.id);
        const bool differs = onDevice[i] != inFile[i];
        currentRun().differs = currentRun().differs || differs;
        if (!currentRun().options.all && !differs)
            continue;
        DiffRow row{std::string(entry.key), cfgKeyLabel(entry), onDevice[i], inFile[i], byDefault[i], {}, {}, {}};
        if (entry.id == CfgKey::CarNumber) {
            row.deviceName = vehicleName(device, row.device);
            row.fileName = vehicleName(device, row.file);
            row.defaultName = vehicleName(device, row.byDefault);
        }
        rows.push_back(row);
    }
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
    std::cout << path << "\n";
    return std::nullopt;
}

// The image is checked before any device is looked for.
std::optional<CliResult> loadImage(FirmwareImage& image)
{
    const ImageCheck check = loadFirmwareImage(currentRun().options.argument, &image);
    if (check != ImageCheck::Usable)
        return cliFailure(msg(imageCheckMessage(check)));
    return std::nullopt;
}

CliResult commandFlash(const Device& device, const FirmwareImage& image)
{
    if (!device.inBootloader && !currentRun().options.noBackup) {
        if (auto problem = backUp(device))
            return *problem;
    }
    const FlashStart start = device.inBootloader ? FlashStart::InBootloader : FlashStart::FromApplication;
    const OperationResult result = runFlashProcedure(image, start, cliProgressLine());
    if (!result.ok)
        return cliFailure(describeOperationResult(result));
    // Only the restarted application shows the new firmware runs; it names
    // the firmware now on the device. The bootloader may still be on the bus
    // for a moment after the restart, so it is waited past, not taken as the answer.
    auto after = findDeviceAgain(kAfterFlashTimeoutSeconds, OnBootloader::WaitPast);
    if (const CliResult* problem = std::get_if<CliResult>(&after))
        return cliFailure(problem->message +
                      formatText(" (flashed, but not back as a supported application within %d s)",
                                 kAfterFlashTimeoutSeconds));
    currentRun().firmwareAfter = std::get<Device>(after).identifier;
    std::cout << msg(result.message) << "\n";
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
    std::cout << (device.inBootloader ? std::string("bootloader") : device.identifier) << "\n";
    return {};
}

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
    }
    return "";
}

// One line appended; the header first when the file is new or empty. Runs
// for several units may share one log: each appends under the file's lock,
// so that only the first writes the header and no two lines interleave.
bool appendStationLog(const std::string& path, const CliResult& outcome)
{
    const FileLock lock = platformLockFile(path, WhenLocked::Wait);
    if (!lock.held())
        return false;
    const StdioFile file = platformOpenStdioFile(path, "ab");
    if (!file)
        return false;
    std::fseek(file.get(), 0, SEEK_END);
    std::string text = std::ftell(file.get()) == 0 ? stationLogHeader() : std::string();
    StationRecord record;
    record.time = platformLocalTime();
    record.operation = operationName(currentRun().options.command);
    if (currentRun().device) {
        record.serial = currentRun().device->serial;
        record.firmwareBefore = currentRun().device->identifier;
    }
    record.firmwareAfter = currentRun().options.command == CliCommand::Flash ? currentRun().firmwareAfter : record.firmwareBefore;
    record.crc = currentRun().crc;
    record.result = outcome.status != kCliExitOk ? outcome.message : currentRun().differs ? std::string("differs") : std::string("ok");
    text += stationLogLine(record);
    return std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() && std::fflush(file.get()) == 0;
}

void chooseUiLanguage(const CliOptions& options, const char* programName)
{
    loadSettings();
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
    const std::optional<int> timeout =
        options.timeoutSeconds ? options.timeoutSeconds
                               : (options.command == CliCommand::Wait ? std::nullopt
                                                                      : std::optional<int>(kDefaultTimeoutSeconds));
    const OnBootloader onBootloader = options.command == CliCommand::Flash || options.command == CliCommand::Wait
                                          ? OnBootloader::Take
                                          : OnBootloader::Refuse;
    FirmwareImage image;
    if (options.command == CliCommand::Flash) {
        if (auto problem = loadImage(image))
            return *problem;
    }
    if (options.command == CliCommand::List)
        return commandList();
    BleImage bleImage;
    if (options.command == CliCommand::BleFlash) {
        if (const CliResult loaded = loadBleImageFile(options, bleImage); loaded.status != kCliExitOk)
            return loaded;
    }
    auto found = findChosenDevice(options.device, timeout, onBootloader);
    if (auto* problem = std::get_if<CliResult>(&found))
        return *problem;
    currentRun().device = std::get<Device>(found);
    const Device& device = *currentRun().device;
    if (device.inBootloader && options.command != CliCommand::Flash && options.command != CliCommand::Wait)
        return cliFailure(msg(DeviceNotProgrammedProperly));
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
    case CliCommand::List: break;  // answered above, with no device chosen
    }
    return {};
}

// diff's exit status is diff(1)'s: 0 nothing differs, 1 something does, 2
// trouble (a usage error, or the device or the file failing), so that a
// station never takes a unit it could not read for one that differs.
int diffStatus(const CliResult& outcome)
{
    if (outcome.status != kCliExitOk)
        return kCliExitUsage;
    return currentRun().differs ? kCliExitFailure : kCliExitOk;
}

}  // namespace

int runCli(int argc, const char* const* argv)
{
    const CliParse parsed = parseCliArguments(argc, argv);
    if (!parsed.options) {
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
    currentRun() = CommandRun{};
    currentRun().options = *parsed.options;
    chooseUiLanguage(currentRun().options, argc > 0 && argv[0] ? argv[0] : "kvprog-cli");
    const HidLibrary hid;
    if (!hid.ready()) {
        std::cerr << "hid_init\n";
        return kCliExitFailure;
    }
    CliResult outcome = runCommand();
    releaseDevice();
    if (outcome.status != kCliExitOk)
        std::cerr << outcome.message << "\n";
    if (currentRun().options.stationLog && !appendStationLog(*currentRun().options.stationLog, outcome)) {
        std::cerr << msg(CannotOpenFile) << ": " << *currentRun().options.stationLog << "\n";
        return currentRun().options.command == CliCommand::Diff ? kCliExitUsage : kCliExitFailure;
    }
    if (currentRun().options.command == CliCommand::Diff)
        return diffStatus(outcome);
    return outcome.status;
}
