// One unit at kvprog-cli's station: the recipe run on it, start to end, on a
// thread of the station's with a session of the unit's own. What it does is
// told through `report` as it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/config/cfg_file.h"
#include "core/firmware/image.h"
#include "device/link/discovery.h"

// The steps of the recipe, in their order.
enum class StationStep { Connecting, Flashing, Writing, Checking, InputCheck };
const char* stationStepName(StationStep step);

// What the station gives every unit, read once before the first.
struct StationInputs {
    std::optional<FirmwareImage> image;          // --flash
    std::optional<std::vector<CfgLine>> lines;   // --write
    std::optional<int> signal;                   // --expect-signal
};

// What a unit reports while it runs.
struct UnitReport {
    enum class Kind { Identified, Step, Progress } kind = Kind::Step;
    StationStep step = StationStep::Connecting;
    int perMille = 0;            // Progress
    std::string identifier;      // Identified: "KV512-0428", or empty for a unit in its bootloader
    std::optional<int32_t> serial;

    static UnitReport stepTo(StationStep step)
    {
        UnitReport report;
        report.step = step;
        return report;
    }
    static UnitReport progressOf(StationStep step, int perMille)
    {
        UnitReport report = stepTo(step);
        report.kind = Kind::Progress;
        report.perMille = perMille;
        return report;
    }
};
using UnitReporter = std::function<void(const UnitReport&)>;

struct UnitOutcome {
    bool passed = false;
    std::string reason;  // why it failed
    std::optional<int32_t> serial;
    std::string firmwareBefore;  // as found; empty for a unit found in its bootloader
    std::string firmwareAfter;   // as it came back from its flash (none when it did not), else as found
    std::optional<uint32_t> crc;  // of the configuration written
};

// Connects the unit, then flashes, writes and checks it as the inputs say,
// and lets it go. The device's text messages are dropped: the program's log
// belongs to no unit.
UnitOutcome programUnit(const ListedUnit& unit, const StationInputs& inputs, const UnitReporter& report);
