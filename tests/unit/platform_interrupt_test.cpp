// Ctrl+C and SIGTERM while a command catches or guards against them: noted,
// not fatal, told at once where a guard says so, and fatal again after.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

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

struct GuardCase {
    const char* name;
    std::vector<int> signals;  // raised in this order
    EndRequest request;
    std::string told;  // on standard error, at once
};

TEST(PlatformInterrupt, GuardedCommandsAreAskedToFinishThenToStop)
{
    const GuardCase cases[] = {
        {"nothing", {}, EndRequest::None, ""},
        {"one Ctrl+C", {SIGINT}, EndRequest::Finish, "finishing\n"},
        {"Ctrl+C twice", {SIGINT, SIGINT}, EndRequest::Stop, "finishing\nstopping\n"},
        {"Ctrl+C four times", {SIGINT, SIGINT, SIGINT, SIGINT}, EndRequest::Stop, "finishing\nstopping\n"},
        {"SIGTERM", {SIGTERM}, EndRequest::Stop, "stopping\n"},
        {"SIGTERM, then Ctrl+C", {SIGTERM, SIGINT}, EndRequest::Stop, "stopping\n"},
    };
    for (const GuardCase& row : cases) {
        SCOPED_TRACE(row.name);
        testing::internal::CaptureStderr();
        {
            const InterruptGuard guard("finishing\n", "stopping\n");
            for (const int signal : row.signals)
                ASSERT_EQ(std::raise(signal), 0);  // each would end the test program if it were not held off
            EXPECT_EQ(platformEndRequest(), row.request);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.told);
        EXPECT_EQ(platformEndRequest(), EndRequest::None);
        EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);
        EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_DFL);
    }
}

// A signal the program was started with ignored (a background job's Ctrl+C)
// is not taken over, and stays ignored after the command.
TEST(PlatformInterrupt, AnIgnoredSignalStaysIgnored)
{
    std::signal(SIGINT, SIG_IGN);
    {
        const InterruptGuard guard("finishing\n", "stopping\n");
        ASSERT_EQ(std::raise(SIGINT), 0);
        EXPECT_EQ(platformEndRequest(), EndRequest::None);
    }
    EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_IGN);
}

}  // namespace
