// What the user's environment says: the profile folder, the UI language and
// the program's own path.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Longest path taken from the environment or the system; longer ones count as unset.
constexpr size_t kPathLimit = 4096;
// Longest system language name kept (a 100-byte field with its NUL).
constexpr size_t kSystemLanguageLimit = 99;

// The folder that holds the user's settings and theme files: USERPROFILE when
// set, else HOME. None when neither is set (or both are empty or too long).
std::optional<std::string> platformProfileFolder();

// The user's home folder (HOME), where the toolkit looks for the user's own
// themes. None when unset, empty or too long.
std::optional<std::string> platformHomeFolder();

// The language part of a locale name: "pl_PL.UTF-8" and "pl_PL@euro" give
// "pl_PL"; "C", "POSIX" and an empty name give none. Cut to kSystemLanguageLimit.
std::optional<std::string> languageFromLocaleName(std::string_view locale);

// The user's UI language from the first of LC_ALL, LC_MESSAGES and LANG that
// is set and not empty, as languageFromLocaleName gives it.
std::optional<std::string> platformSystemLanguage();

// The path of the running program file (/proc/self/exe), else argv0 ("" for none).
std::string platformProgramPath(const char* argv0);
