/*
 * Holds the run's log in a function-local static: the in-memory text, a clock, an optional output
 * file and a listener. appendLogEntry stamps each entry with the clock, appends it, mirrors the
 * appended text to the file and tells the listener. startLogFile writes the existing text first,
 * so the file holds the whole log.
 */
#include "core/console/log.h"

#include <optional>
#include <utility>

#include "platform/output_file.h"

namespace {

struct LogState {
    LogText text;
    LogClock clock = platformLocalTime;
    std::optional<OutputFile> file;
    LogListener listener = nullptr;
};

LogState& logState()
{
    static LogState state;
    return state;
}

}  // namespace

void appendLogEntry(const uint8_t* bytes, size_t count, LogDirection direction)
{
    LogState& state = logState();
    const LogText::Appended appended = state.text.append(bytes, count, direction, state.clock());
    if (state.file)
        state.file->write(appended.text);  // a failed write does not stop the log in memory
    if (state.listener)
        state.listener(LogViewUpdate{appended.text, appended.dropped});
}

std::string_view logText()
{
    return logState().text.text();
}

void clearLog()
{
    LogState& state = logState();
    state.text.clear();
    if (state.listener)
        state.listener(LogViewUpdate{{}, true});
}

void setLogClock(LogClock clock)
{
    // A null clock restores platformLocalTime, so state.clock() is never null.
    logState().clock = clock ? clock : platformLocalTime;
}

bool startLogFile(const std::string& path)
{
    LogState& state = logState();
    // The old file is closed first, so if create fails, no file is open.
    state.file.reset();
    std::optional<OutputFile> file = OutputFile::create(path);
    if (!file)
        return false;
    // Copies the entries logged so far, so the file starts with the whole log.
    file->write(state.text.text());
    state.file = std::move(file);
    return true;
}

void stopLogFile()
{
    logState().file.reset();
}

bool logFileOpen()
{
    return logState().file.has_value();
}

void setLogListener(LogListener listener)
{
    logState().listener = listener;
}
