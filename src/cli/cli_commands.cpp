#include "cli/cli_commands.h"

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
#include "cli/cli_report.h"
#include "core/config/cfg_file.h"
#include "core/config/cfg_values.h"
#include "device/config/configuration_transfer.h"
#include "device/firmware/flash_procedure.h"
#include "core/firmware/image.h"
#include "core/i18n/language.h"
#include "core/i18n/messages.h"
#include "device/link/device_query.h"
#include "device/link/discovery.h"
#include "device/link/hid_library.h"
#include "core/link/identity.h"
#include "device/link/link.h"
#include "core/link/link_state.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/state_folder.h"
#include "platform/stdio_file.h"
#include "platform/terminal.h"
#include "core/settings/settings.h"
#include "core/ui/format.h"
#include "core/vehicles/vehicle_selection.h"
#include "core/vehicles/vehicle_table.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// How long a command other than wait looks for a device without --timeout.
constexpr int kDefaultTimeoutSeconds = 10;
// After flashing, how long the restarted application is waited for.
constexpr int kAfterFlashTimeoutSeconds = 30;
constexpr unsigned kSearchPauseMs = 100;
constexpr unsigned kPassPauseMs = 5;
// Probing passes before a device that never tells its identity is let go.
constexpr int kProbePasses = 400;

struct Device {
    DeviceIdentity identity;
    std::optional<int32_t> serial;
    bool inBootloader = false;
    std::string identifier;  // "KV512-0428", empty for a bootloader
};

struct Outcome {
    int status = kExitOk;
    std::string message;  // on standard error when it failed
};

Outcome failedWith(const std::string& message)
{
    return Outcome{kExitFailure, message};
}

// Where the run stands, for the station log line.
struct CommandRun {
    CliOptions options;
    std::optional<Device> device;
    std::string firmwareAfter;
    std::optional<uint32_t> crc;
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

std::string deviceIdentifier(const DeviceIdentity& id)
{
    return firmwareIdentifier(id.model_code, id.firmware_major, id.firmware_minor);
}

// The application that answered the probe: its identity, hardware variant and serial number.
std::optional<Outcome> identifyApplication(Device& device)
{
    const Identification identified = identifyDevice();
    device.identity = deviceIdentity();
    const DeviceIdentity& id = device.identity;
    if (identified == Identification::Unsupported)
        return failedWith(formatText(msg(FirmwareVersionNotSupported), id.model_code, id.firmware_major,
                                 id.firmware_minor, id.hardware_family, id.hardware_variant));
    if (identified == Identification::NoVariantReply)
        return failedWith(msg(ConfigurationReadError));
    const std::optional<int32_t> serial = querySerialNumber();
    if (serial && *serial != kNoSerialNumber)
        device.serial = serial;
    device.identifier = deviceIdentifier(id);
    setLinkState(Connected);
    return std::nullopt;
}

// Probes the programmer just found until it tells its identity.
bool probeIdentity()
{
    linkExchange();  // whatever was waiting in the device is stale
    setLinkState(Probing);
    for (int pass = 0; pass < kProbePasses && linkIsOpen(); ++pass) {
        if (probeReceive())
            return true;
        probeSend();
        platformSleepMilliseconds(kPassPauseMs);
    }
    return false;
}

// What a search does with a device found in its bootloader.
enum class OnBootloader {
    Take,
    Refuse,
    WaitPast,  // let it go and keep looking for the application until the time is up
};

// Searches until a device answers or the time is up (none: no limit).
std::variant<Device, Outcome> findDevice(std::optional<int> timeoutSeconds, OnBootloader onBootloader)
{
    const uint64_t start = platformMonotonicMilliseconds();
    const auto timeUp = [&] {
        return timeoutSeconds &&
               platformMonotonicMilliseconds() - start >= static_cast<uint64_t>(*timeoutSeconds) * 1000u;
    };
    // What the last attempt met: a device that refused its open while it
    // re-enumerated and then went away is reported as gone.
    std::string lastProblem = msg(SearchingForDevice);
    for (;;) {
        linkClose();
        setLinkState(Searching);
        switch (linkDiscover()) {
        case ProgrammerFound:
            if (probeIdentity()) {
                Device device;
                if (const auto refused = identifyApplication(device))
                    return *refused;
                return device;
            }
            lastProblem = msg(SearchingForDevice);
            break;
        case BootloaderFound:
            if (onBootloader == OnBootloader::Take) {
                Device device;
                device.inBootloader = true;
                return device;
            }
            linkClose();
            if (onBootloader == OnBootloader::Refuse)
                return failedWith(msg(DeviceNotProgrammedProperly));
            lastProblem = msg(DeviceNotProgrammedProperly);
            break;
        case DeviceNotPermitted: lastProblem = msg(DevicePermissionDenied); break;
        case NothingFound: lastProblem = msg(SearchingForDevice); break;
        }
        if (timeUp())
            return failedWith(lastProblem);
        platformSleepMilliseconds(kSearchPauseMs);
    }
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

std::optional<Outcome> readDevice(const Device& device, ConfigurationValues& values)
{
    const ConfigurationTransferResult result =
        readConfiguration(variantOf(device), ConfigurationSource::Device, values);
    if (!result.ok())
        return failedWith(describeOperationResult(result.outcome));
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

std::optional<Outcome> saveCfg(const std::string& path, const ConfigurationValues& values, const DeviceVariant& variant)
{
    if (!writeCfgFile(path, cfgLinesInTableOrder(cfgValuesOf(values, variant))))
        return failedWith(std::string(msg(CannotOpenFile)) + ": " + path);
    return std::nullopt;
}

// The device's configuration with the file's lines applied over it.
std::variant<ConfigurationEdit, Outcome> deviceWithFile(const Device& device, const std::string& path)
{
    const auto lines = readCfgFile(path);
    if (!lines)
        return failedWith(std::string(msg(CannotOpenFile)) + ": " + path);
    ConfigurationValues values;
    if (auto problem = readDevice(device, values))
        return *problem;
    ConfigurationEdit edit = configurationEditOf(values);
    for (const CfgLine& line : *lines)
        applyCfgLine(edit, line, variantOf(device));
    return edit;
}

Outcome commandIdentify(const Device& device)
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

Outcome commandRead(const Device& device)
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

Outcome commandWrite(const Device& device)
{
    auto edited = deviceWithFile(device, currentRun().options.argument);
    if (auto* problem = std::get_if<Outcome>(&edited))
        return *problem;
    ConfigurationEdit& edit = std::get<ConfigurationEdit>(edited);
    const DeviceVariant variant = variantOf(device);
    const WriteCheckInput input = writeCheckInputOf(edit, variant, false);
    const WriteCheckResult checked = runWriteChecks(input);
    if (!checked.passed) {
        if (checked.failedMessage == WrongTelephoneNumber)
            return failedWith(formatText(msg(WrongTelephoneNumber), checked.failedPhone));
        return failedWith(msg(checked.failedMessage));
    }
    ConfigurationValues values = edit.values;
    takeCheckedValues(values, checked, input.phoneCount);
    const ConfigurationTransferResult result = writeConfigurationBlocks(variant, values, false);
    if (!result.ok())
        return failedWith(describeOperationResult(result.outcome));
    currentRun().crc = configurationCrc(values, variant);
    std::cout << msg(result.outcome.message) << "\n";
    return {};
}

Outcome commandDiff(const Device& device)
{
    auto edited = deviceWithFile(device, currentRun().options.argument);
    if (auto* problem = std::get_if<Outcome>(&edited))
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
    for (const CfgKeyEntry& entry : kCfgKeyTable) {
        const size_t i = cfgKeyIndex(entry.id);
        if (currentRun().options.all || onDevice[i] != inFile[i])
            std::cout << entry.key << "\t" << cfgKeyLabel(entry) << "\t" << onDevice[i] << "\t" << inFile[i]
                      << "\t" << byDefault[i] << "\n";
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

std::optional<Outcome> backUp(const Device& device)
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

void showProgressLine(const OperationProgress& progress)
{
    // The bar's text (the percentage while writing), over the line before.
    std::fprintf(stderr, "\r%-60.60s", progress.step.c_str());
    if (progress.stage == OperationStage::Done)
        std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

// The image is checked before any device is looked for.
std::optional<Outcome> loadImage(FirmwareImage& image)
{
    const ImageCheck check = loadFirmwareImage(currentRun().options.argument, &image);
    if (check != ImageCheck::Usable)
        return failedWith(msg(imageCheckMessage(check)));
    return std::nullopt;
}

Outcome commandFlash(const Device& device, const FirmwareImage& image)
{
    if (!device.inBootloader && !currentRun().options.noBackup) {
        if (auto problem = backUp(device))
            return *problem;
    }
    const FlashStart start = device.inBootloader ? FlashStart::InBootloader : FlashStart::FromApplication;
    const ProgressListener progress =
        platformStandardErrorIsTerminal() ? ProgressListener(showProgressLine) : ProgressListener();
    const OperationResult result = runFlashProcedure(image, start, progress);
    if (!result.ok)
        return failedWith(describeOperationResult(result));
    // Only the restarted application shows the new firmware runs; it names
    // the firmware now on the device. The bootloader may still be on the bus
    // for a moment after the restart, so it is waited past, not taken as the answer.
    auto after = findDevice(kAfterFlashTimeoutSeconds, OnBootloader::WaitPast);
    if (const Outcome* problem = std::get_if<Outcome>(&after))
        return failedWith(problem->message +
                      formatText(" (flashed, but not back as a supported application within %d s)",
                                 kAfterFlashTimeoutSeconds));
    currentRun().firmwareAfter = std::get<Device>(after).identifier;
    std::cout << msg(result.message) << "\n";
    return {};
}

Outcome commandWait(const Device& device)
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
    }
    return "";
}

// One line appended; the header first when the file is new or empty.
bool appendStationLog(const std::string& path, const Outcome& outcome)
{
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
    record.result = outcome.status == kExitOk ? std::string("ok") : outcome.message;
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

Outcome runCommand()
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
    auto found = findDevice(timeout, onBootloader);
    if (auto* problem = std::get_if<Outcome>(&found))
        return *problem;
    currentRun().device = std::get<Device>(found);
    const Device& device = *currentRun().device;
    if (device.inBootloader && options.command != CliCommand::Flash && options.command != CliCommand::Wait)
        return failedWith(msg(DeviceNotProgrammedProperly));
    switch (options.command) {
    case CliCommand::Identify: return commandIdentify(device);
    case CliCommand::Read: return commandRead(device);
    case CliCommand::Write: return commandWrite(device);
    case CliCommand::Diff: return commandDiff(device);
    case CliCommand::Flash: return commandFlash(device, image);
    case CliCommand::Wait: return commandWait(device);
    }
    return {};
}

}  // namespace

int runCli(int argc, const char* const* argv)
{
    const CliParse parsed = parseCliArguments(argc, argv);
    if (!parsed.options) {
        std::cerr << "kvprog-cli: " << parsed.error << "\n" << cliUsage();
        return kExitUsage;
    }
    if (parsed.options->version) {
        std::cout << "kvprog-cli " << kVersionMajor << "." << kVersionMinor << "." << kVersionPatch << "\n";
        return kExitOk;
    }
    currentRun() = CommandRun{};
    currentRun().options = *parsed.options;
    chooseUiLanguage(currentRun().options, argc > 0 && argv[0] ? argv[0] : "kvprog-cli");
    const HidLibrary hid;
    if (!hid.ready()) {
        std::cerr << "hid_init\n";
        return kExitFailure;
    }
    const Outcome outcome = runCommand();
    linkClose();
    if (outcome.status != kExitOk)
        std::cerr << outcome.message << "\n";
    if (currentRun().options.stationLog && !appendStationLog(*currentRun().options.stationLog, outcome)) {
        std::cerr << msg(CannotOpenFile) << ": " << *currentRun().options.stationLog << "\n";
        return kExitFailure;
    }
    return outcome.status;
}
