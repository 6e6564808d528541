/*
 * Lists a folder's files with their last-write times and gives the current time, both as raw
 * FILETIME counts of 100-ns units, so the two can be compared directly.
 */
#include "platform/file_times.h"

#include "platform/clock.h"
#include "platform/windows/file_time_units.h"
#include "platform/windows/find_files.h"
#include "platform/windows/utf16.h"

namespace {

uint64_t fileTimeOf(const FILETIME& time)
{
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

std::optional<std::vector<TimedFolderEntry>> platformListFilesWithTimes(const std::string& path, size_t max_entries)
{
    std::vector<TimedFolderEntry> entries;
    const bool opened = forEachFolderEntry(path, [&](const WIN32_FIND_DATAW& entry) {
        if (entries.size() >= max_entries) return false;
        // Folders and devices are left out and do not count toward max_entries.
        if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0)
            entries.push_back(TimedFolderEntry{utf8FromUtf16(entry.cFileName), fileTimeOf(entry.ftLastWriteTime)});
        return entries.size() < max_entries;
    });
    if (!opened) return std::nullopt;
    return entries;
}

uint64_t platformFileTimeNow()
{
    // Through the linked clock, so "now" and the sleeps agree.
    const timespec now = platformWallClock();
    // Back to 100-ns units since 1601: tv_sec 1 and tv_nsec 250 give kFileTimeAt1970 + 10000000 +
    // 2.
    return kFileTimeAt1970 + static_cast<uint64_t>(now.tv_sec) * kFileTimeUnitsPerSecond +
           static_cast<uint64_t>(now.tv_nsec) / 100u;
}
