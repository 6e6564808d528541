// The simulated device's diagnostics frames, pinned to fixed bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/sim_monitors.h"

namespace {

TEST(SimDiagnostics, FloatsGoOutLittleEndian)
{
    // Pinned bytes: the program's decoder is checked against the same figures.
    const std::vector<uint8_t> data = simDiagnosticsData({1, 23, 9, 21.0122f, 52.2297f, 12.345f});
    const std::vector<uint8_t> expected{1,    23,   9,    0,    0xFC, 0x18, 0xA8, 0x41,
                                        0x36, 0xEB, 0x50, 0x42, 0x1F, 0x85, 0x45, 0x41};
    EXPECT_EQ(data, expected);
}

}  // namespace
