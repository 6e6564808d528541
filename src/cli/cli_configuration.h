// The steps of kvprog-cli's commands on a unit's configuration and firmware,
// for one command at a time and for the station's recipe: reading the
// configuration, a file's lines over it, writing it with the window's checks,
// the fields that differ, and a flash followed by the restarted application.
// They act on the current session's unit; what they print is the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/cli_device.h"
#include "cli/cli_report.h"
#include "cli/cli_result.h"
#include "core/config/cfg_file.h"
#include "core/config/cfg_values.h"
#include "core/firmware/image.h"
#include "core/link/operation_progress.h"

// After flashing, how long the restarted application is waited for.
constexpr int kAfterFlashTimeoutSeconds = 30;

DeviceVariant variantOf(const Device& device);
// CRC-32 over the blocks a write writes (all but the SIM PIN's), for the station log.
uint32_t configurationCrc(const ConfigurationValues& values, const DeviceVariant& variant);

std::optional<CliResult> readDevice(const Device& device, ConfigurationValues& values);
// The values as the window shows them once read: the car number is the one
// the vehicle lists select for it (0 when none fits), as its saved files hold.
ConfigurationValues shownValues(const Device& device, ConfigurationValues values);
std::optional<CliResult> saveCfg(const std::string& path, const ConfigurationValues& values,
                                 const DeviceVariant& variant);

// The file's lines, or what went wrong reading it.
std::variant<std::vector<CfgLine>, CliResult> cfgLinesOf(const std::string& path);
// The device's configuration with the lines applied over it.
std::variant<ConfigurationEdit, CliResult> deviceWithLines(const Device& device, const std::vector<CfgLine>& lines);

// The window's write checks, then the blocks; the CRC of what was written.
std::variant<uint32_t, CliResult> writeEdit(const Device& device, const ConfigurationEdit& edit);

// The fields of the device and the edit (`all`: every field, else those that differ).
struct Differences {
    std::vector<DiffRow> rows;
    bool differ = false;
};
std::variant<Differences, CliResult> differences(const Device& device, const ConfigurationEdit& edit, bool all);

// Flashes the image into the unit, then waits for its restarted application,
// which is the device from then on. `progress` follows the flash.
std::variant<Device, CliResult> flashAndReconnect(const Device& device, const FirmwareImage& image,
                                                  const ProgressListener& progress);
