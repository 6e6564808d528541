// Where the program keeps what it makes for the user on its own (backups),
// and building folder paths there.
#pragma once

#include <string>

// The program's state folder: $XDG_STATE_HOME/kvprog (an absolute value only),
// else $HOME/.local/state/kvprog; on Windows %LOCALAPPDATA%\kvprog, else
// %USERPROFILE%\AppData\Local\kvprog. Relative to the working folder when
// none of these is set. Not created here.
std::string platformStateFolder();

// Where the program keeps what lives only while it runs (the locks that keep
// several command-line runs at one station apart): $XDG_RUNTIME_DIR/kvprog (an
// absolute value only), else kvprog-<user id> in $TMPDIR or /tmp; on Windows
// %TEMP%\kvprog. Not created here.
std::string platformRuntimeFolder();

// folder and name joined with the system's separator.
std::string platformJoinPath(const std::string& folder, const std::string& name);

// Creates the folder and any missing parents. True when it exists afterwards.
bool platformCreateFolders(const std::string& path);
