#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/frame.h"

TEST(FrameText, ProbeFrameIsEightCharacters)
{
    char text[kFrameTextCapacity];
    ASSERT_EQ(encodeFrameText(0x01, nullptr, 0, text), 8u);
    EXPECT_STREQ(text, "!0101AC#");
}
