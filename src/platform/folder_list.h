// Listing the entries of a folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Entries a listing returns at most; a folder holding more is listed only in part.
constexpr size_t kFolderListLimit = 100000;

// Names of the entries of a folder (files and folders alike, "." and ".."
// left out), in the order the system gives them, at most max_entries of them.
// None when the folder cannot be opened.
std::optional<std::vector<std::string>> platformListFolder(const std::string& path,
                                                           size_t max_entries = kFolderListLimit);
