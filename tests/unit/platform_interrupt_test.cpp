// Ctrl+C while a command catches it: noted, not fatal, and fatal again after.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/interrupt.h"

namespace {

TEST(PlatformInterrupt, NotedWhileCaughtAndClearedAfter)
{
    {
        const InterruptCatch caught;
        EXPECT_FALSE(platformInterrupted());
        ASSERT_EQ(std::raise(SIGINT), 0);  // would end the test program if it were not caught
        EXPECT_TRUE(platformInterrupted());
    }
    EXPECT_FALSE(platformInterrupted());
    EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);  // released: Ctrl+C ends the program again
}

}  // namespace
