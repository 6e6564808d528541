// The program's log emptied and standing at the start of a line, whatever the
// test before left open: clearing alone keeps an open device line open.
#pragma once

#include "core/console/log.h"

inline void startFreshLog()
{
    // A sent entry starts a line of its own; the clear then drops its line feed.
    appendLogEntry(nullptr, 0, LogDirection::Sent);
    clearLog();
}
