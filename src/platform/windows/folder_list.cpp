/*
 * Lists a folder's entry names, folders included, up to max_entries, in UTF-8; nullopt only when
 * the folder cannot be opened.
 */
#include "platform/folder_list.h"

#include "platform/windows/find_files.h"
#include "platform/windows/utf16.h"

std::optional<std::vector<std::string>> platformListFolder(const std::string& path, size_t max_entries)
{
    std::vector<std::string> names;
    const bool opened = forEachFolderEntry(path, [&](const WIN32_FIND_DATAW& entry) {
        if (names.size() >= max_entries) return false;
        names.push_back(utf8FromUtf16(entry.cFileName));
        // Returns false once full, ending the walk.
        return names.size() < max_entries;
    });
    if (!opened) return std::nullopt;
    return names;
}
