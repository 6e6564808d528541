// Ctrl+C and SIGTERM for the command line. A command that runs until it is
// stopped (monitor) catches Ctrl+C and ends at its next step, instead of being
// killed half-way through an exchange or a line of output. A command that
// must leave the unit working however it is asked to end (the radio
// commands) guards against both: nothing ends the program while it runs.
#pragma once

// From here on the first Ctrl+C (SIGINT) is only noted; a second one ends the
// program at once, as usual.
void platformCatchInterrupt();
// True once Ctrl+C was pressed after platformCatchInterrupt or platformGuardInterrupts.
bool platformInterrupted();
// Ctrl+C and SIGTERM end the program again, and the notes are cleared.
void platformReleaseInterrupt();

// What the user asked of a guarded command.
enum class EndRequest {
    None,
    Finish,  // one Ctrl+C: finish the command, then end
    Stop,    // a second Ctrl+C, or SIGTERM (on Windows also Ctrl+Break): end at the next safe point
};

// From here on no Ctrl+C and no SIGTERM ends the program. The first Ctrl+C
// asks for Finish and writes `finishNotice` to standard error at once; a
// further one, or SIGTERM, asks for Stop and writes `stopNotice` (once). The
// texts are not copied: they must live until the release.
void platformGuardInterrupts(const char* finishNotice, const char* stopNotice);
EndRequest platformEndRequest();

// Ctrl+C noted for the length of a scope, then ending the program again.
class InterruptCatch {
public:
    InterruptCatch() { platformCatchInterrupt(); }
    ~InterruptCatch() { platformReleaseInterrupt(); }
    InterruptCatch(const InterruptCatch&) = delete;
    InterruptCatch& operator=(const InterruptCatch&) = delete;
};

// Ctrl+C and SIGTERM held off for the length of a scope.
class InterruptGuard {
public:
    InterruptGuard(const char* finishNotice, const char* stopNotice)
    {
        platformGuardInterrupts(finishNotice, stopNotice);
    }
    ~InterruptGuard() { platformReleaseInterrupt(); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
};
