// The menu bar: "Tools", "Language" and, when themes are installed, "Themes".
#pragma once

#include <gtk/gtk.h>

void buildMenuBar(GtkWidget* main_box);

// "Device reset": command 0xFA, one exchange, then "Reset OK".
void onDeviceReset();
