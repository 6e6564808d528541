// Handing a file to the desktop: whatever program the user's desktop runs for it.
#pragma once

#include <string>

// Starts the desktop's opener ("xdg-open", found through PATH) on the file and
// returns without waiting for it. False when it could not be started.
bool platformOpenWithDesktop(const std::string& path);
