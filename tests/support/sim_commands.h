// What the simulated device received, picked out by command code.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/sim_control.h"

// The data of every command with this code, in the order they came.
inline std::vector<std::vector<uint8_t>> sentData(uint8_t code)
{
    std::vector<std::vector<uint8_t>> found;
    for (const SimCommand& c : simCommands())
        if (c.code == code)
            found.push_back(c.data);
    return found;
}
