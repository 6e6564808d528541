#include "platform/interrupt.h"

#include <atomic>
#include <csignal>

namespace {

// Set from the signal handler (on Windows from the console's own thread): a
// lock-free atomic is safe in both.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void noteInterrupt(int)
{
    interrupted = true;
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

void platformCatchInterrupt()
{
    interrupted = false;
    std::signal(SIGINT, noteInterrupt);
}

bool platformInterrupted()
{
    return interrupted;
}

void platformReleaseInterrupt()
{
    std::signal(SIGINT, SIG_DFL);
    interrupted = false;
}
