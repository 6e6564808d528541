// How long the program gave the radio module to prepare each reply, on the
// clock the program and the simulated device share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/link/commands.h"
#include "sim/sim_control.h"

// For every module read asked since the traffic was cleared: the time from
// the last report the program took before it (the module's acknowledgement
// of the request) to the read.
inline std::vector<uint64_t> moduleReplyWaits()
{
    std::vector<uint64_t> waits;
    const std::vector<uint64_t>& handedOver = simInputReportTimes();
    for (const SimCommand& c : simCommands()) {
        if (c.code != command::ModuleRead)
            continue;
        const auto after = std::lower_bound(handedOver.begin(), handedOver.end(), c.timeMs);
        waits.push_back(after == handedOver.begin() ? c.timeMs : c.timeMs - *(after - 1));
    }
    return waits;
}
