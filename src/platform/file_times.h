// File times as 100-nanosecond units since 1601-01-01 (UTC), the unit the
// automatic flashing's three-second rule is written in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder_list.h"

// Seconds from 1601-01-01 to 1970-01-01, in 100-ns units.
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ULL;

struct TimedFolderEntry {
    std::string name;
    uint64_t last_write = 0;  // the file's modification time
};

// The regular files of a folder (folders and other entries left out) with
// their last-write times, in the order the system gives them, at most
// max_entries. None when the folder cannot be opened.
std::optional<std::vector<TimedFolderEntry>> platformListFilesWithTimes(const std::string& path,
                                                                         size_t max_entries = kFolderListLimit);

// The system time now.
uint64_t platformFileTimeNow();
