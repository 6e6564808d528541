// The program update check as the user sees it: its progress window, the
// question before downloading, the installer started only when it can be
// trusted (else its folder shown), and the Tools menu's switch for the check
// at start-up.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "device/update/update_server.h"

// Runs the check against the configured server when the start-up check is
// switched on. None when there is no newer version, the user declined the
// download, or the switch is off; otherwise a text for the caller to show:
// what went wrong, or, for an installer that was downloaded but not started
// (not signed, or on Linux, where the Windows installer never runs), that its
// folder is shown and where it is; the program then carries on. Only a signed
// installer is handed to the desktop; the program then ends with exit status 0
// and this does not return.
std::optional<std::string> checkForUpdate();
// The same against the given server.
std::optional<std::string> checkForUpdateAt(const UpdateServer& server);

// The Tools menu's last item: "Do not check for updates at startup" while the
// check is on, "Check for updates at startup" while it is off.
GtkWidget* buildUpdateToggleItem();

// The item's "activate": flips and saves the switch, relabels the item and,
// when the switch is now on, checks at once and shows the result (or "You have
// the latest version of program." when there is nothing to tell).
void toggleUpdateAtStartup();
