// The program's one log: console traffic and the text messages the device
// sends, kept in memory for the whole run, copied to a log file while logging
// is on, and shown by the console's view while that is open. No window here:
// a view follows the log through the listener.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/console/log_text.h"
#include "platform/clock.h"

// Appends one entry (a console line, or the data of a device text message)
// stamped with the log clock, writes it to the log file when one is open and
// tells the listener.
void appendLogEntry(const uint8_t* bytes, size_t count, LogDirection direction);

// Everything logged so far (valid until the next append or clear).
std::string_view logText();
// Empties the log (the log file keeps what it has) and tells the listener. A
// line that was open stays open: the next received text goes on without a timestamp.
void clearLog();

// The clock that stamps new lines; platformLocalTime unless a test fixes the time.
using LogClock = WallTime (*)();
void setLogClock(LogClock clock);

// Creates the log file anew and writes the whole log into it; from then on
// every entry goes to it as well. False (and no logging) when the file cannot
// be created. A log file already open is closed first.
bool startLogFile(const std::string& path);
void stopLogFile();
bool logFileOpen();

// What a view needs after an append or a clear.
struct LogViewUpdate {
    std::string_view appended;  // the new text at the end
    bool reload = false;        // the text changed as a whole: show logText() instead
};
// One listener (the console's view) or none.
using LogListener = void (*)(const LogViewUpdate& update);
void setLogListener(LogListener listener);
