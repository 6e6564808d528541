// Toolkit themes installed beside the program, and the per-user resource file
// that selects one. The resource file is read by the toolkit at start-up, so a
// theme change takes effect through a restart.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr char kThemeResourceFileName[] = ".kvgrc-2.0";
// The theme menu lists at most this many names, of at most kThemeNameMaxLength bytes.
constexpr size_t kThemeNameLimit = 500;
constexpr size_t kThemeNameMaxLength = 99;

// The themes folder for a program file: the parent of the program's folder
// followed by "/share/themes" (/usr/bin/kvprog gives /usr/share/themes).
std::string themeFolderPath(std::string_view program_path);

// The user's own themes folder, where the toolkit also looks: ~/.themes.
// None without a home folder.
std::optional<std::string> userThemeFolder();

// The folders the theme menu lists: the one beside the installation, then the
// user's own when there is a home folder.
std::vector<std::string> themeFolders(std::string_view program_path);

// Whether a folder entry can be offered as a theme: not hidden (no leading
// "."), not empty, at most kThemeNameMaxLength bytes, and free of characters
// that cannot stand inside the resource file's quoted text (", \, control
// characters).
bool isUsableThemeName(std::string_view name);

// The theme names among folder entries: the usable ones in strcmp order, each
// once, the first kThemeNameLimit of them.
std::vector<std::string> selectThemeNames(std::vector<std::string> entries);

// The theme names in a themes folder; none when the folder cannot be listed.
std::optional<std::vector<std::string>> listThemes(const std::string& folder);
// The theme names in several folders together, each name once; none when no
// folder can be listed.
std::optional<std::vector<std::string>> listThemes(const std::vector<std::string>& folders);

// The resource file content selecting the theme for widgets, cursor and icons.
std::string themeResourceText(std::string_view theme_name);

// The theme a resource file selects (its "gtk-theme-name" line); none when it
// has no such line.
std::optional<std::string> themeNameInResource(std::string_view text);

// profile folder + "/" + kThemeResourceFileName; none without a profile folder.
std::optional<std::string> themeResourcePath();

// Replaces the resource file with one selecting the theme. False when the
// name is not usable or the file cannot be written.
bool writeThemeResource(std::string_view theme_name);
