// The terminal the command line writes to.
#pragma once

// Makes the terminal show the program's UTF-8 output as text (nothing to do
// where terminals take UTF-8 already).
void platformUseUtf8Terminal();

// Whether standard output goes to a terminal (the station's live lines).
bool platformStandardOutputIsTerminal();

// Whether standard error goes to a terminal (a progress line that rewrites
// itself only makes sense there).
bool platformStandardErrorIsTerminal();

// Writes the text to standard error at once, past stdio's buffer and lock, so
// that a signal handler may call it. A line feed ends a line as the system's
// consoles expect.
void platformWriteStandardErrorNow(const char* text);
