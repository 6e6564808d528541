/*
 * Reads the user's environment and the program's own path. Folder variables go through
 * environmentPath, which treats unset, empty and over-long values all as none. The language comes
 * from the first set locale variable. The program path comes from the /proc/self/exe link, with
 * argv0 as the fallback.
 */
#include "platform/environment.h"

#include <unistd.h>

#include <array>
#include <cstdlib>

namespace {

std::optional<std::string> environmentPath(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') return std::nullopt;
    const std::string_view path(value);
    if (path.size() > kPathLimit) return std::nullopt;
    return std::string(path);
}

constexpr std::string_view kDeletedSuffix = " (deleted)";

}  // namespace

std::optional<std::string> platformProfileFolder()
{
    if (auto folder = environmentPath("USERPROFILE")) return folder;
    return environmentPath("HOME");
}

std::optional<std::string> platformHomeFolder()
{
    return environmentPath("HOME");
}

std::optional<std::string> languageFromLocaleName(std::string_view locale)
{
    // Cut at the first '.' or '@'; when neither occurs, npos keeps the whole name, so "de_DE"
    // stays "de_DE".
    const std::string_view language = locale.substr(0, locale.find_first_of(".@"));
    if (language.empty() || language == "C" || language == "POSIX") return std::nullopt;
    return std::string(language.substr(0, kSystemLanguageLimit));
}

std::optional<std::string> platformSystemLanguage()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides even when it names "C", so a later LANG is never
        // consulted.
        if (value != nullptr && value[0] != '\0') return languageFromLocaleName(value);
    }
    return std::nullopt;
}

std::string platformProgramPath(const char* argv0)
{
    std::array<char, kPathLimit + 1> buffer{};
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // A result that fills the whole buffer may have been cut short by readlink, so it is refused.
    if (length > 0 && static_cast<size_t>(length) < buffer.size()) {
        std::string path(buffer.data(), static_cast<size_t>(length));
        // A program file replaced while running (an upgrade) shows as "PATH (deleted)";
        // the new file at PATH is the one to start.
        if (path.ends_with(kDeletedSuffix)) path.resize(path.size() - kDeletedSuffix.size());
        return path;
    }
    return argv0 != nullptr ? argv0 : "";
}
