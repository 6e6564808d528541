/*
 * Finds the GTK theme folders beside the program and in the user's home, lists and filters the
 * theme names found in them, and builds, parses and writes the resource text that selects a theme.
 * listThemes merges the listings of several folders and passes them to selectThemeNames;
 * writeThemeResource checks a name with the same isUsableThemeName before building the text and
 * writing it into the profile folder.
 */
#include "core/app/themes.h"

#include <algorithm>
#include <utility>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/folder_list.h"

namespace {

constexpr char kThemesSubfolder[] = "/share/themes";
constexpr char kUserThemesSubfolder[] = "/.themes";

// The folder part of a path, "." when it has none; a path in the root folder gives "".
std::string_view folderOf(std::string_view path)
{
    // The last separator ends the folder part: "/usr/bin/kvprog" gives "/usr/bin", "kvprog" gives
    // "." and "/kvprog" gives "".
    const auto slash = std::find_if(path.rbegin(), path.rend(), platformIsPathSeparator);
    if (slash == path.rend()) return ".";
    return path.substr(0, static_cast<size_t>(path.rend() - slash) - 1);
}

}  // namespace

// Goes up one folder from the program's folder: "/usr/bin/kvprog" gives "/usr/share/themes",
// "kvprog" gives "../share/themes", "/kvprog" gives "/share/themes", and "bin/kvprog" gives
// "./share/themes".
std::string themeFolderPath(std::string_view program_path)
{
    const std::string_view program_folder = folderOf(program_path);
    std::string parent;
    if (program_folder == ".") {
        parent = "..";
    } else if (program_folder.empty()) {
        parent = "";  // program in the root folder: the root has no parent
    } else {
        parent = std::string(folderOf(program_folder));
    }
    return parent + kThemesSubfolder;
}

std::optional<std::string> userThemeFolder()
{
    const auto home = platformHomeFolder();
    // Without a home folder only the program's theme folder is searched.
    if (!home) return std::nullopt;
    return *home + kUserThemesSubfolder;
}

std::vector<std::string> themeFolders(std::string_view program_path)
{
    std::vector<std::string> folders{themeFolderPath(program_path)};
    if (auto user = userThemeFolder()) folders.push_back(std::move(*user));
    return folders;
}

bool isUsableThemeName(std::string_view name)
{
    // Rejects an empty or hidden name, one longer than kThemeNameMaxLength, and one holding a
    // double quote, backslash or control byte, any of which could not stand inside the quoted
    // value themeResourceText writes.
    if (name.empty() || name.front() == '.' || name.size() > kThemeNameMaxLength) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '"' || c == '\\' || byte < 0x20 || byte == 0x7F;
    });
}

std::vector<std::string> selectThemeNames(std::vector<std::string> entries)
{
    std::erase_if(entries, [](const std::string& name) { return !isUsableThemeName(name); });
    // std::string compares bytes as unsigned char, the same order as strcmp.
    std::sort(entries.begin(), entries.end());
    // A theme installed both beside the program and in the user's folder is one theme.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    // The cut comes after sorting, so the alphabetically first kThemeNameLimit names are kept.
    if (entries.size() > kThemeNameLimit) entries.resize(kThemeNameLimit);
    return entries;
}

std::optional<std::vector<std::string>> listThemes(const std::string& folder)
{
    return listThemes(std::vector<std::string>{folder});
}

std::optional<std::vector<std::string>> listThemes(const std::vector<std::string>& folders)
{
    std::optional<std::vector<std::string>> entries;
    for (const std::string& folder : folders) {
        auto listed = platformListFolder(folder);
        // A folder that cannot be listed is skipped; the result is empty only when no folder could
        // be listed, while one readable but empty folder gives an empty list.
        if (!listed) continue;
        if (!entries) entries.emplace();
        entries->insert(entries->end(), std::make_move_iterator(listed->begin()),
                        std::make_move_iterator(listed->end()));
    }
    if (!entries) return std::nullopt;
    return selectThemeNames(std::move(*entries));
}

std::string themeResourceText(std::string_view theme_name)
{
    std::string text;
    // One name is written for all three keys, so the GTK, cursor and icon themes are chosen
    // together.
    for (const char* key : {"gtk-theme-name", "gtk-cursor-theme-name", "gtk-icon-theme-name"}) {
        text += key;
        text += " = \"";
        text += theme_name;
        text += "\"\n";
    }
    return text;
}

std::optional<std::string> themeNameInResource(std::string_view text)
{
    constexpr std::string_view kKey = "gtk-theme-name = \"";
    const size_t start = text.find(kKey);
    if (start == std::string_view::npos)
        return std::nullopt;
    const size_t nameStart = start + kKey.size();
    const size_t end = text.find('"', nameStart);
    // A missing closing quote or an empty name gives none; only the first "gtk-theme-name" line in
    // the text is looked at.
    if (end == std::string_view::npos || end == nameStart)
        return std::nullopt;
    return std::string(text.substr(nameStart, end - nameStart));
}

std::optional<std::string> themeResourcePath()
{
    const auto profile = platformProfileFolder();
    if (!profile) return std::nullopt;
    return *profile + "/" + kThemeResourceFileName;
}

bool writeThemeResource(std::string_view theme_name)
{
    // The name is checked before any path is sought, so an unusable name never reaches the file.
    if (!isUsableThemeName(theme_name)) return false;
    const auto path = themeResourcePath();
    if (!path) return false;
    return platformWriteFile(*path, themeResourceText(theme_name));
}
