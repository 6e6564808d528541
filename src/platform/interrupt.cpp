#include "platform/interrupt.h"

#include <atomic>
#include <csignal>

#include "platform/terminal.h"

namespace {

using Handler = void (*)(int);

// The signals a guard holds off: Windows has no SIGTERM from outside, its
// console sends Ctrl+Break instead.
constexpr int kGuardedSignals[] = {
    SIGINT,
    SIGTERM,
#ifdef SIGBREAK
    SIGBREAK,
#endif
};
constexpr int kSignalSlots = sizeof kGuardedSignals / sizeof kGuardedSignals[0];

// Set from the signal handlers (on Windows from the console's own thread):
// lock-free atomics are safe in both.
struct InterruptState {
    std::atomic<bool> interrupted{false};
    std::atomic<int> request{static_cast<int>(EndRequest::None)};
    std::atomic<const char*> finishNotice{nullptr};
    std::atomic<const char*> stopNotice{nullptr};
    Handler before[kSignalSlots] = {};  // what each signal did before: restored at the release
    bool taken[kSignalSlots] = {};
};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<const char*>::is_always_lock_free);

InterruptState state;

void writeNotice(const std::atomic<const char*>& notice)
{
    if (const char* text = notice.load())
        platformWriteStandardErrorNow(text);
}

void noteInterrupt(int)
{
    state.interrupted = true;
    std::signal(SIGINT, SIG_DFL);
}

void noteEndRequest(int signal)
{
    std::signal(signal, noteEndRequest);  // Windows puts the default back before it calls a handler
    if (signal == SIGINT)
        state.interrupted = true;
    int none = static_cast<int>(EndRequest::None);
    if (signal == SIGINT && state.request.compare_exchange_strong(none, static_cast<int>(EndRequest::Finish))) {
        writeNotice(state.finishNotice);
        return;
    }
    if (state.request.exchange(static_cast<int>(EndRequest::Stop)) != static_cast<int>(EndRequest::Stop))
        writeNotice(state.stopNotice);
}

// A signal the program was started with ignored (a background job's Ctrl+C)
// stays ignored.
void take(int slot, Handler handler)
{
    const Handler before = std::signal(kGuardedSignals[slot], handler);
    if (before == SIG_IGN) {
        std::signal(kGuardedSignals[slot], SIG_IGN);
        return;
    }
    if (!state.taken[slot]) {
        state.before[slot] = before == SIG_ERR ? SIG_DFL : before;
        state.taken[slot] = true;
    }
}

void clearNotes()
{
    state.interrupted = false;
    state.request = static_cast<int>(EndRequest::None);
}

}  // namespace

void platformCatchInterrupt()
{
    clearNotes();
    take(0, noteInterrupt);
}

bool platformInterrupted()
{
    return state.interrupted;
}

void platformGuardInterrupts(const char* finishNotice, const char* stopNotice)
{
    clearNotes();
    state.finishNotice = finishNotice;
    state.stopNotice = stopNotice;
    for (int slot = 0; slot < kSignalSlots; ++slot)
        take(slot, noteEndRequest);
}

EndRequest platformEndRequest()
{
    return static_cast<EndRequest>(state.request.load());
}

void platformReleaseInterrupt()
{
    for (int slot = 0; slot < kSignalSlots; ++slot) {
        if (!state.taken[slot])
            continue;
        std::signal(kGuardedSignals[slot], state.before[slot]);
        state.taken[slot] = false;
    }
    state.finishNotice = nullptr;
    state.stopNotice = nullptr;
    clearNotes();
}
