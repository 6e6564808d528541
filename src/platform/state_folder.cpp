#include "platform/state_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/environment.h"
#include "platform/files.h"

std::string platformStateFolder()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/kvprog";
    const std::optional<std::string> home = platformHomeFolder();
    return (home ? *home : std::string(".")) + "/.local/state/kvprog";
}

std::string platformJoinPath(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

bool platformCreateFolders(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return platformIsFolder(path);
}
