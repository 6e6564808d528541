// The unit a kvprog-cli command works on: found, identified and held for the
// run (device/session/unit_connect.h), and what the command line says of it.
// A station may have several units on one hub and several kvprog-cli runs side
// by side, one per unit: each run opens only its own unit and holds a lock on
// it, so that no other run (a list, a search by serial number) sends it a
// frame meanwhile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/cli_report.h"
#include "cli/cli_result.h"
#include "core/link/identity.h"
#include "device/session/unit_connect.h"

struct Device {
    DeviceIdentity identity;
    std::optional<int32_t> serial;
    bool inBootloader = false;
    std::string identifier;  // "KV512-0428", empty for a bootloader
    ListedUnit unit;         // where it was found: its path, and its port unless the system tells none
};

// Finds the unit --device names by path, port or serial number (or, without
// it, the only one connected: several connected are refused with exit 2 and
// the list), holds it and leaves it open in the link. Searches until it
// answers or the time is up (none: no limit). A unit whose port the system
// does not tell is followed by its path.
std::variant<Device, CliResult> findChosenDevice(const CliDeviceChoice& choice, std::optional<int> timeoutSeconds,
                                               OnBootloader onBootloader);
// Says on standard error that the unit is followed by its path, when it is:
// such a unit may come back from a restart under another path, and another
// unit under this one.
void noteWhenFollowedByPath(const Device& device);

// Searches again for the unit found before (after a flash restarted it).
std::variant<Device, CliResult> findDeviceAgain(std::optional<int> timeoutSeconds, OnBootloader onBootloader);

// Lets the unit go: the link closed, its lock released.
void releaseDevice();

// Every connected unit of ours as list shows it; a unit another program
// holds is reported busy and not opened.
std::vector<UnitSummary> listUnits();
