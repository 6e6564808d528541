// What automatic flashing decides on each pass, given the folder's listing and
// the time: which image is new, whether it has been left alone long enough,
// and what to remember afterwards. Times are 100-ns units since 1601.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/file_times.h"

// An image must be older than this (3 s) before it is flashed: it may still be being written.
constexpr uint64_t kAutoflashSettleTime = 30000000;
// Longest image path kept; longer ones are passed over.
constexpr size_t kAutoflashPathLimit = 1000;

// Names the scan looks at: "*.bin", in any letter case.
bool isImageFileName(const std::string& name);

class AutoflashWatch {
public:
    // One pass over the entries (in listing order) at time `now`. Returns the
    // image to flash now, or none. The first pass only records the newest image
    // already there; a newer one is due once it is older than kAutoflashSettleTime.
    // After a returned path, call finished() with the flash's result.
    std::optional<std::string> scan(const std::string& folder, std::span<const TimedFolderEntry> entries, uint64_t now);
    // usable = false (the file could not be used): the same image is looked at
    // again next pass. usable = true: it is done, only a newer one counts.
    void finished(bool usable);

    uint64_t newestTime() const { return newest_time_; }
    const std::string& newestPath() const { return newest_path_; }

private:
    uint64_t newest_time_ = 0;  // 0 until the first pass
    uint64_t previous_time_ = 0;
    std::string newest_path_;
};
