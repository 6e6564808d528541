/*
 * Implements the configuration and firmware steps of the command-line commands on top of the
 * configuration transfer and the flash procedure. Each step returns either its value or a
 * CliResult failure made from a message, and the caller prints whichever it gets. The unit's model
 * code and firmware version number make the DeviceVariant that every read, encode and write is
 * keyed by. A file's lines are applied over a fresh read of the device, and writeEdit runs the
 * write checks before writing the blocks and returning a CRC of what was written. The differences
 * step puts the device, file and default values into the same cfg key order, so one index picks
 * the same field in all three.
 */
#include "cli/cli_configuration.h"

#include <charconv>

#include "core/config/checks.h"
#include "core/i18n/messages.h"
#include "core/link/crc32.h"
#include "core/ui/format.h"
#include "core/vehicles/vehicle_selection.h"
#include "core/vehicles/vehicle_table.h"
#include "device/config/configuration_transfer.h"
#include "device/firmware/flash_procedure.h"

namespace {

// The vehicle a car number names in the lists this device shows, or "" for none.
std::string vehicleName(const Device& device, const std::string& carNumber)
{
    // The whole string must parse as a positive number. For example, "12a" stops before the end
    // and "0" is not above zero, so both give no name.
    int number = 0;
    const auto [end, error] = std::from_chars(carNumber.data(), carNumber.data() + carNumber.size(), number);
    if (error != std::errc() || end != carNumber.data() + carNumber.size() || number <= 0)
        return {};
    // This is the same version filter that shownValues uses, built from the firmware version
    // number and the all-vehicles mode, so names match the lists the device shows.
    const uint32_t version =
        vehicleFilterVersion(static_cast<uint32_t>(device.identity.firmware_version_number),
                             device.identity.all_vehicles_mode);
    const VehicleChoice choice = findVehicle(vehicleMakers(), version, 0, number);
    const VehicleMaker* maker = vehicleMakerAt(vehicleMakers(), choice.maker);
    if (!choice.found() || !maker)
        return {};
    // Trailing spaces are trimmed so that an empty model text does not leave the separator behind.
    // For example, "Maker " becomes "Maker".
    std::string name = std::string(maker->name) + " " + modelListText(*choice.row, msg(MessageId::Year));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

}  // namespace

DeviceVariant variantOf(const Device& device)
{
    return DeviceVariant{static_cast<uint16_t>(device.identity.model_code),
                         static_cast<uint16_t>(device.identity.firmware_version_number)};
}

// The CRC is chained across the blocks in kBlockOrder, starting from 0, so it depends on that
// order. The SIM PIN block is skipped because writeEdit writes with SimPinBlock::Leave.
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

// Returns nothing on success, with `values` filled from the device. Otherwise it returns the
// failure that describes the transfer outcome.
std::optional<CliResult> readDevice(const Device& device, ConfigurationValues& values)
{
    const ConfigurationTransferResult result =
        readConfiguration(variantOf(device), ConfigurationSource::Device, values);
    if (!result.ok())
        return cliFailure(describeOperationResult(result.outcome));
    return std::nullopt;
}

// `values` is taken by copy, so the caller's read stays as the device holds it. Only the car
// number is replaced, based on the CAN level and the car number.
ConfigurationValues shownValues(const Device& device, ConfigurationValues values)
{
    const uint32_t version =
        vehicleFilterVersion(static_cast<uint32_t>(device.identity.firmware_version_number),
                             device.identity.all_vehicles_mode);
    values[FieldId::CarNumber] =
        shownCarNumber(vehicleMakers(), version, values[FieldId::CanLevel], values[FieldId::CarNumber]);
    return values;
}

std::optional<CliResult> saveCfg(const std::string& path, const ConfigurationValues& values,
                                 const DeviceVariant& variant)
{
    // Any failure to write the file is reported as the file not opening, followed by the path.
    if (!writeCfgFile(path, cfgLinesInTableOrder(cfgValuesOf(values, variant))))
        return cliFailure(std::string(msg(MessageId::CannotOpenFile)) + ": " + path);
    return std::nullopt;
}

std::variant<std::vector<CfgLine>, CliResult> cfgLinesOf(const std::string& path)
{
    auto lines = readCfgFile(path);
    if (!lines)
        return cliFailure(std::string(msg(MessageId::CannotOpenFile)) + ": " + path);
    return std::move(*lines);
}

// The edit starts from a fresh read of the device, so fields the file does not name keep the
// device's values. The lines are applied in file order.
std::variant<ConfigurationEdit, CliResult> deviceWithLines(const Device& device, const std::vector<CfgLine>& lines)
{
    ConfigurationValues values;
    if (auto problem = readDevice(device, values))
        return *problem;
    ConfigurationEdit edit = configurationEditOf(values);
    for (const CfgLine& line : lines)
        applyCfgLine(edit, line, variantOf(device));
    return edit;
}

std::variant<uint32_t, CliResult> writeEdit(const Device& device, const ConfigurationEdit& edit)
{
    const DeviceVariant variant = variantOf(device);
    // SimPinBlock::Leave keeps the SIM PIN block out of both the checks and the write, which
    // matches what configurationCrc covers.
    const WriteCheckInput input = writeCheckInputOf(edit, variant, SimPinBlock::Leave);
    const WriteCheckResult checked = runWriteChecks(input);
    if (!checked.passed) {
        // A wrong telephone number is formatted with the phone that failed. Any other failed check
        // reports its message alone.
        if (checked.failedMessage == MessageId::WrongTelephoneNumber)
            return cliFailure(formatText(msg(MessageId::WrongTelephoneNumber), checked.failedPhone));
        return cliFailure(msg(*checked.failedMessage));
    }
    // The checked values replace those of the edit before the write, so the returned CRC covers
    // exactly what the blocks received.
    ConfigurationValues values = edit.values;
    takeCheckedValues(values, checked, input.phoneCount);
    const ConfigurationTransferResult result = writeConfigurationBlocks(variant, values, SimPinBlock::Leave);
    if (!result.ok())
        return cliFailure(describeOperationResult(result.outcome));
    return configurationCrc(values, variant);
}

std::variant<Differences, CliResult> differences(const Device& device, const ConfigurationEdit& edit, bool all)
{
    const DeviceVariant variant = variantOf(device);
    ConfigurationValues deviceValues;
    if (auto problem = readDevice(device, deviceValues))
        return *problem;
    ConfigurationValues defaults;
    // The outcome of reading the defaults is not checked. These values only fill the rows' default
    // column.
    readConfiguration(variant, ConfigurationSource::Defaults, defaults);
    const CfgValues onDevice = cfgValuesOf(deviceValues, variant);
    const CfgValues inFile = cfgValuesOf(edit.values, variant);
    const CfgValues byDefault = cfgValuesOf(defaults, variant);
    Differences found;
    // Rows follow kCfgKeyTable order. `differ` is computed over every key, whether or not `all`
    // keeps only the differing rows.
    for (const CfgKeyEntry& entry : kCfgKeyTable) {
        const size_t i = cfgKeyIndex(entry.id);
        const bool differs = onDevice[i] != inFile[i];
        found.differ = found.differ || differs;
        if (!all && !differs)
            continue;
        DiffRow row{std::string(entry.key), cfgKeyLabel(entry), onDevice[i], inFile[i], byDefault[i], {}, {}, {}};
        // Only the car number gets vehicle names, one for each of the device, file and default
        // columns. The name fields of other rows stay empty.
        if (entry.id == CfgKey::CarNumber) {
            row.deviceName = vehicleName(device, row.device);
            row.fileName = vehicleName(device, row.file);
            row.defaultName = vehicleName(device, row.byDefault);
        }
        found.rows.push_back(row);
    }
    return found;
}

std::variant<Device, CliResult> flashAndReconnect(const Device& device, const FirmwareImage& image,
                                                  const ProgressListener& progress)
{
    // The flash starts from the bootloader only when the unit was found already in it.
    const FlashStart start = device.inBootloader ? FlashStart::InBootloader : FlashStart::FromApplication;
    const OperationResult result = runFlashProcedure(image, start, progress);
    if (!result.ok)
        return cliFailure(describeOperationResult(result));
    // Only the restarted application shows the new firmware runs; it names
    // the firmware now on the device. The bootloader may still be on the bus
    // for a moment after the restart, so it is waited past, not taken as the answer.
    auto after = findDeviceAgain(kAfterFlashTimeoutSeconds, OnBootloader::WaitPast);
    // The search failure keeps its message and adds that the flash itself succeeded. For example,
    // with 30 s the message ends "(flashed, but not back as a supported application within 30 s)".
    if (const CliResult* problem = std::get_if<CliResult>(&after))
        return cliFailure(problem->message +
                          formatText(" (flashed, but not back as a supported application within %d s)",
                                     kAfterFlashTimeoutSeconds));
    return std::get<Device>(after);
}
