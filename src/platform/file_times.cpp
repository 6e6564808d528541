#include "platform/file_times.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <memory>

#include "platform/clock.h"

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

uint64_t fileTimeOf(const timespec& t)
{
    // Times before 1601 do not occur on a file system we can read; clamp rather than wrap.
    const int64_t units = static_cast<int64_t>(t.tv_sec) * 10000000 + t.tv_nsec / 100;
    const int64_t since1601 = units + static_cast<int64_t>(kFileTimeUnixEpoch);
    return since1601 > 0 ? static_cast<uint64_t>(since1601) : 0;
}

}  // namespace

std::optional<std::vector<TimedFolderEntry>> platformListFilesWithTimes(const std::string& path, size_t max_entries)
{
    std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
    if (!dir) return std::nullopt;

    std::vector<TimedFolderEntry> entries;
    while (entries.size() < max_entries) {
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) break;
        struct stat info {};
        // Follows links, as opening the file later does; an entry that vanished is skipped.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
        entries.push_back(TimedFolderEntry{entry->d_name, fileTimeOf(info.st_mtim)});
    }
    return entries;
}

uint64_t platformFileTimeNow()
{
    return fileTimeOf(platformWallClock());
}
