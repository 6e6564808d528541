// What kvprog-cli's station shows as its units go: on a terminal one live
// line per port, rewritten in place; otherwise a plain line per event, or a
// JSON object per event (--json). All of it on standard output.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_station_unit.h"

struct StationEvent {
    enum class Kind { Identified, Step, Progress, Passed, Failed, Unplugged };
    Kind kind = Kind::Step;
    std::string port;  // the unit's USB port, or its path where the system tells none
    StationStep step = StationStep::Connecting;
    int perMille = 0;
    std::string identifier;  // Identified: empty for a unit in its bootloader
    std::optional<int32_t> serial;
    std::string reason;  // Failed
};

struct StationSummary {
    int passed = 0;
    int failed = 0;
};

class StationView {
public:
    virtual ~StationView() = default;
    virtual void show(const StationEvent& event) = 0;
    virtual void summary(const StationSummary& summary) = 0;
};

std::unique_ptr<StationView> liveLinesView(std::FILE* out);
std::unique_ptr<StationView> eventLinesView(std::FILE* out);
std::unique_ptr<StationView> jsonEventsView(std::FILE* out);
