/*
 * Picks the per-user folders for lasting state and for runtime files from the environment, with a
 * bare relative kvprog when no variable is set, and builds paths beneath them.
 */
#include "platform/state_folder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/files.h"
#include "platform/windows/utf16.h"

namespace {

std::optional<std::string> environmentFolder(const wchar_t* name)
{
    const wchar_t* value = ::_wgetenv(name);
    if (value == nullptr || value[0] == L'\0') return std::nullopt;
    return utf8FromUtf16(value);
}

}  // namespace

std::string platformStateFolder()
{
    if (const auto local = environmentFolder(L"LOCALAPPDATA")) return *local + "\\kvprog";
    if (const auto profile = environmentFolder(L"USERPROFILE")) return *profile + "\\AppData\\Local\\kvprog";
    return "kvprog";
}

std::string platformRuntimeFolder()
{
    if (const auto temp = environmentFolder(L"TEMP")) return *temp + "\\kvprog";
    if (const auto local = environmentFolder(L"LOCALAPPDATA")) return *local + "\\Temp\\kvprog";
    return "kvprog";
}

std::string platformJoinPath(const std::string& folder, const std::string& name)
{
    return folder + "\\" + name;
}

bool platformCreateFolders(const std::string& path)
{
    const std::optional<std::wstring> wide = utf16FromUtf8(path);
    if (!wide || wide->empty()) return false;
    std::error_code error;
    // The error is ignored: success is judged by whether the folder exists afterward, so an
    // existing folder counts as success.
    std::filesystem::create_directories(std::filesystem::path(*wide), error);
    return platformIsFolder(path);
}
