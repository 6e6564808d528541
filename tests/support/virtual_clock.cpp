// The virtual clock: platformSleepMilliseconds adds to a counter instead of
// waiting, and the monotonic and wall clocks read that counter. The wall
// clock starts at the real time of start-up, so that files written by the
// tests have sensible times; the tests that compare file times with "now"
// stamp their files from platformWallClock.
#include "support/virtual_clock.h"

#include <atomic>
#include <ctime>

#include "platform/clock.h"

namespace {

// Far from zero, so that a difference that went below it would show.
constexpr uint64_t kMonotonicStartMs = 1000000;
constexpr uint64_t kNanosecondsPerMs = 1000000;
constexpr uint64_t kNanosecondsPerSecond = 1000000000;

struct VirtualClock {
    std::atomic<uint64_t> elapsedMs{0};
    const timespec wallAtStart = [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return now;
    }();
};

VirtualClock& virtualClock()
{
    static VirtualClock clock;
    return clock;
}

}  // namespace

void platformSleepMilliseconds(unsigned milliseconds)
{
    virtualClock().elapsedMs += milliseconds;
}

uint64_t platformMonotonicMilliseconds()
{
    return kMonotonicStartMs + virtualClock().elapsedMs;
}

timespec platformWallClock()
{
    const VirtualClock& clock = virtualClock();
    const uint64_t nanoseconds =
        static_cast<uint64_t>(clock.wallAtStart.tv_nsec) + clock.elapsedMs.load() * kNanosecondsPerMs;
    return timespec{clock.wallAtStart.tv_sec + static_cast<time_t>(nanoseconds / kNanosecondsPerSecond),
                    static_cast<long>(nanoseconds % kNanosecondsPerSecond)};
}

uint64_t virtualMillisecondsSinceStart()
{
    return virtualClock().elapsedMs;
}
