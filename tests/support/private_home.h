// A home folder of the test program's own. ctest runs several test programs
// side by side: they must not share settings, remembered folders, the file
// chooser's recent files or the command line's backups.
#pragma once

#include <filesystem>

#include "support/scratch_folder.h"

class PrivateHome {
public:
    PrivateHome() = default;
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    ScratchFolder folder_;
    EnvironmentOverride home_{"HOME", folder_.path()};
    EnvironmentOverride config_{"XDG_CONFIG_HOME", folder_.file(".config")};
    EnvironmentOverride data_{"XDG_DATA_HOME", folder_.file(".local/share")};
    EnvironmentOverride state_{"XDG_STATE_HOME", folder_.file(".local/state")};
    EnvironmentOverride cache_{"XDG_CACHE_HOME", folder_.file(".cache")};
    // The command line's unit locks: test programs side by side use the same
    // simulated paths, so each keeps its locks apart (made, as a session's is).
    bool runtimeMade_ = std::filesystem::create_directories(folder_.file(".runtime"));
    EnvironmentOverride runtime_{"XDG_RUNTIME_DIR", folder_.file(".runtime")};
};
