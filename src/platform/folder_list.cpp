/*
 * Lists a folder through opendir and readdir, with DirCloser as the unique_ptr deleter so the
 * stream is closed on every return.
 */
#include "platform/folder_list.h"

#include <dirent.h>

#include <cstring>
#include <memory>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::optional<std::vector<std::string>> platformListFolder(const std::string& path, size_t max_entries)
{
    std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
    if (!dir) return std::nullopt;

    std::vector<std::string> names;
    // The limit counts kept names, so the skipped "." and ".." never use it up; a null from
    // readdir ends the listing.
    while (names.size() < max_entries) {
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    return names;
}
