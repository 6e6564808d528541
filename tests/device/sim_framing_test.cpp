// The simulated device's own framing, pinned to the protocol's fixed sequences
// (the program's codec is pinned to the same ones in the unit tests).
#include <gtest/gtest.h>

#include "sim/sim_framing.h"

namespace {

TEST(SimFraming, FixedSequences)
{
    EXPECT_EQ(simFrameText(0x01, {}), "!0101AC#");
    EXPECT_EQ(simFrameText(0x05, {0x34, 0x10}), "!03053410A0#");

    const auto reports = simInputReports("!0101AC#");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], (std::vector<uint8_t>{0x6E, '!', '0', '1', '0', '1', 'A', 'C'}));  // 7 characters, more follow
    EXPECT_EQ(reports[1], (std::vector<uint8_t>{0x42, '#', 0, 0, 0, 0, 0, 0}));

    const auto frame = simParseFrame("!03053410A0#");
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->code, 0x05);
    EXPECT_EQ(frame->data, (std::vector<uint8_t>{0x34, 0x10}));
    EXPECT_FALSE(simParseFrame("!03053410A1#").has_value());
    EXPECT_FALSE(simParseFrame("!0101AC").has_value());
}

// The device refuses what is not upper-case hex, so its stand-in must too:
// each of these would read as a valid frame with a lenient digit parser.
TEST(SimFraming, OnlyUpperCaseHexDigitsAreTaken)
{
    const struct {
        const char* why;
        const char* text;
    } refused[] = {
        {"lower-case checksum", "!0101ac#"},
        {"lower-case data", "!03053410a0#"},
        {"a digit pair ending in a non-digit", "!02011g03#"},
        {"a blank before a digit", "!0201 103#"},
        {"a sign before a digit", "!0201+103#"},
    };
    ASSERT_TRUE(simParseFrame("!02010103#").has_value());  // the same frame written properly
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(simParseFrame(c.text).has_value());
    }
}

}  // namespace
