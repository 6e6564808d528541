// Ctrl+C for the command line: a command that runs until it is stopped
// catches it and ends at its next step, instead of being killed half-way
// through an exchange or a line of output.
#pragma once

// From here on the first Ctrl+C (SIGINT) is only noted; a second one ends the
// program at once, as usual.
void platformCatchInterrupt();
// True once Ctrl+C was pressed after platformCatchInterrupt.
bool platformInterrupted();
// Ctrl+C ends the program again, and the note is cleared.
void platformReleaseInterrupt();

// Ctrl+C noted for the length of a scope, then ending the program again.
class InterruptCatch {
public:
    InterruptCatch() { platformCatchInterrupt(); }
    ~InterruptCatch() { platformReleaseInterrupt(); }
    InterruptCatch(const InterruptCatch&) = delete;
    InterruptCatch& operator=(const InterruptCatch&) = delete;
};
