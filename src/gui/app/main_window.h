// The main window: menu bar and the two status rows; the connected UI is added below them.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "core/version.h"

// Builds the shared fonts, main_window, main_scroller, main_box, the busy
// cursor, the menu bar and the status rows, and shows the window.
// `startupText` (the update check's word, or none) is shown once the menu bar
// exists; `programFile` locates the themes installed beside the program.
void buildMainWindow(const char* startupText, const std::string& programFile);

// What closing the main window does before the program exits: the session's
// windows close through their own close routines (closeSessionWindows).
void closeWindowsBeforeExit();

// The program's name and version in the title: "KV512_511 v.3.4.3".
constexpr const char* kTitleModels = "512_511";

constexpr int kStatusSideWidth = 300;
constexpr int kStatusSideHeight = 10;
