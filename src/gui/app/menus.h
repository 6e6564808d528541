// The menu bar: "Tools", "Language" and, when themes are installed, "Themes".
#pragma once

#include <gtk/gtk.h>

#include <string>

// `programFile` locates the themes installed beside the program.
void buildMenuBar(GtkWidget* main_box, const std::string& programFile);

// "Device reset": command 0xFA, one exchange, then "Reset OK".
void onDeviceReset();
