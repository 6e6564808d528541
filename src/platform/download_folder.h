// Where downloads go: the user's XDG download folder, else ~/Downloads, else
// the profile folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Longest user-dirs.dirs file read.
constexpr size_t kUserDirsFileLimit = 64 * 1024;

// The download folder named in the text of a user-dirs.dirs file: the line
// XDG_DOWNLOAD_DIR="..." with an absolute path or one that starts with $HOME
// (replaced by `home`). None when the line is missing, the value has another
// form, or the result is "$HOME" itself (which the XDG tools read as "not set").
std::optional<std::string> downloadFolderFromUserDirs(std::string_view text, std::string_view home);

// The first of these that is an existing folder: the XDG download folder (from
// $XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs), $HOME/Downloads,
// then the profile folder. None when there is none.
std::optional<std::string> platformDownloadFolder();
