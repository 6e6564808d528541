// The program's file choosers: each starts in the folder its kind of file was
// last taken from and remembers the folder of what is chosen.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "core/settings/settings.h"

struct FileChooserSetup {
    const char* title = "";
    GtkWindow* parent = nullptr;
    GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
    const char* acceptLabel = "";
    const char* pattern = nullptr;  // one filter, named by its pattern; none when null
    SettingsFolder folder = SettingsFolder::Firmware;
    bool acceptFirst = false;       // the accept button before "Cancel"
};

// Runs the chooser modally. Without a remembered folder it starts at home
// (GTK's "Recently Used" view would lose a typed name). On accept: the chosen
// path, and its folder is remembered and saved; none when cancelled. A folder
// chooser gives the folder selected in its list, or the one it shows when
// nothing is selected, and remembers that folder itself.
std::optional<std::string> runFileChooser(const FileChooserSetup& setup);
