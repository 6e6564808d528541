/*
 * Builds per-user folder paths from XDG variables, falling back to the home or temporary folder;
 * only platformCreateFolders touches the disk.
 */
#include "platform/state_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "platform/environment.h"
#include "platform/files.h"

std::string platformStateFolder()
{
    // A value not starting with '/' is ignored and the fallback is used instead.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/kvprog";
    const std::optional<std::string> home = platformHomeFolder();
    // Without a home folder the result is relative: ./.local/state/kvprog.
    return (home ? *home : std::string(".")) + "/.local/state/kvprog";
}

std::string platformRuntimeFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return std::string(runtime) + "/kvprog";
    const char* temp = std::getenv("TMPDIR");
    const std::string base = temp && temp[0] == '/' ? temp : "/tmp";
    // The user id keeps users sharing one temporary folder apart, e.g. /tmp/kvprog-1000.
    return base + "/kvprog-" + std::to_string(::getuid());
}

std::string platformJoinPath(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

bool platformCreateFolders(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // The error code is not consulted: what counts is that the folder exists afterwards, whether
    // it was just made or was already there.
    return platformIsFolder(path);
}
