/*
 * Finds the download folder. It reads user-dirs.dirs from the XDG config folder and takes the last
 * XDG_DOWNLOAD_DIR line through downloadFolderFromUserDirs. It then falls back to $HOME/Downloads
 * and then the profile folder, each accepted only when it is an existing folder. Environment
 * values that are empty or longer than kPathLimit count as unset.
 */
#include "platform/download_folder.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/environment.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kDownloadKey = "XDG_DOWNLOAD_DIR=\"";
constexpr std::string_view kHomeVariable = "$HOME";

std::optional<std::string> environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    const std::string text(value);
    if (text.size() > kPathLimit) return std::nullopt;
    return text;
}


std::string_view trimmedStart(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

}  // namespace

std::optional<std::string> downloadFolderFromUserDirs(std::string_view text, std::string_view home)
{
    std::optional<std::string> found;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = trimmedStart(text.substr(0, end));
        // A last line with no newline is taken whole and ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.starts_with(kDownloadKey)) continue;
        line.remove_prefix(kDownloadKey.size());
        const size_t close = line.find('"');
        if (close == std::string_view::npos) continue;
        const std::string_view value = line.substr(0, close);
        if (value.starts_with(kHomeVariable)) {
            const std::string_view rest = value.substr(kHomeVariable.size());
            // With home "/home/a": "$HOME/Dl" gives "/home/a/Dl", while "$HOME", "$HOME/" and
            // "$HOMEx" clear the result, as does an empty home.
            if (rest.empty() || rest == "/" || rest.front() != '/' || home.empty()) {
                found.reset();
            } else {
                found = std::string(home) + std::string(rest);
            }
        } else if (value.starts_with('/')) {
            found = std::string(value);
        } else {
            // A value that is neither absolute nor starts with $HOME clears an earlier match
            // rather than keeping it.
            found.reset();
        }
        // The last line of the key counts, as when the file is read by a shell.
    }
    if (found && found->size() > kPathLimit) return std::nullopt;
    return found;
}

std::optional<std::string> platformDownloadFolder()
{
    const std::optional<std::string> home = environmentValue("HOME");
    std::optional<std::string> configFolder = environmentValue("XDG_CONFIG_HOME");
    // An unset XDG_CONFIG_HOME falls back to $HOME/.config; with neither set, the file is not
    // read.
    if (!configFolder && home) configFolder = *home + "/.config";
    if (configFolder) {
        if (const auto bytes = platformReadFile(*configFolder + "/user-dirs.dirs", kUserDirsFileLimit)) {
            const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            const auto folder = downloadFolderFromUserDirs(text, home.value_or(""));
            // A named folder that does not exist falls through to the fallbacks below.
            if (folder && platformIsFolder(*folder)) return folder;
        }
    }
    if (home && platformIsFolder(*home + "/Downloads")) return *home + "/Downloads";
    if (const auto profile = platformProfileFolder(); profile && platformIsFolder(*profile)) return profile;
    return std::nullopt;
}
