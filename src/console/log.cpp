/*
 * Keeps the log as one growing string in a function-local static; entries are appended as raw
 * bytes, with no separator, and their direction is ignored.
 */
#include "console/log.h"

namespace {

struct LogState {
    std::string text;
};

LogState& logState()
{
    static LogState state;
    return state;
}

}  // namespace

void appendLogEntry(const uint8_t* bytes, size_t count, LogDirection /*direction*/)
{
    logState().text.append(reinterpret_cast<const char*>(bytes), count);
}

const std::string& logText()
{
    return logState().text;
}

void clearLog()
{
    logState().text.clear();
}
