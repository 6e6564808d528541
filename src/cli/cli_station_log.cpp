/*
 * Appends one CSV line to the station log. The lock is taken before the file is opened for append,
 * and the header is written only when the file's end is at offset zero.
 */
#include "cli/cli_station_log.h"

#include <cstdio>

#include "platform/file_lock.h"
#include "platform/stdio_file.h"

bool appendStationLog(const std::string& path, const StationRecord& record)
{
    const FileLock lock = platformLockFile(path, WhenLocked::Wait);
    if (!lock.held())
        return false;
    const StdioFile file = platformOpenStdioFile(path, "ab");
    if (!file)
        return false;
    // Seeking to the end makes ftell report the file's size, so an empty file gets the header.
    std::fseek(file.get(), 0, SEEK_END);
    std::string text = std::ftell(file.get()) == 0 ? stationLogHeader() : std::string();
    text += stationLogLine(record);
    return std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() && std::fflush(file.get()) == 0;
}
