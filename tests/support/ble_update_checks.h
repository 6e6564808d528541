// What the BLE module firmware update tests share, with the procedure alone
// and through its menu item: the module, test payloads, and the radio resumed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/link/commands.h"
#include "device/radio/radio_state.h"
#include "sim/sim_radio_control.h"
#include "support/sim_commands.h"

inline const SimRomId kBleModule = simRomId(0xA1, 0x00000B5E3C91);

// A payload of varied bytes, a 0xFF among them.
inline std::vector<uint8_t> payloadOf(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    if (size > 5)
        bytes[5] = 0xFF;
    return bytes;
}

// Suspended first; resumed twice at the end, and by nothing else.
inline void expectRadioResumedTwice()
{
    using Bytes = std::vector<uint8_t>;
    const auto modes = sentData(command::RadioServiceMode);
    ASSERT_GE(modes.size(), 3u);
    EXPECT_EQ(modes.front(), Bytes{0x00});
    EXPECT_EQ(std::count(modes.begin(), modes.end(), Bytes{0x01}), 2);
    EXPECT_EQ(modes[modes.size() - 1], Bytes{0x01});
    EXPECT_EQ(modes[modes.size() - 2], Bytes{0x01});
    EXPECT_FALSE(simRadioSuspended());
    EXPECT_FALSE(radioSuspended());
}
