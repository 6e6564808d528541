// Walks the entries of a folder with FindFirstFileW/FindNextFileW.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Calls `visit` for each entry ("." and ".." left out) until it returns false
// or the entries end. False when the folder cannot be opened.
bool forEachFolderEntry(const std::string& folder, const std::function<bool(const WIN32_FIND_DATAW&)>& visit);
