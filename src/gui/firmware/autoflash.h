// Automatic flashing for series programming: a hot key arms a folder, and
// while a device is connected the newest image that appears there is flashed
// once it has been left alone for three seconds.
#pragma once

#include <gtk/gtk.h>

#include <string>

// "key_press_event" of the main window: Control with any of Mod1-Mod4 and f/F
// opens the folder chooser. Other keys are not consumed.
gboolean chooseAutoflashFolder(GtkWidget* window, GdkEventKey* event, gpointer);

// Arms the folder (it also becomes the remembered firmware folder) and shows "AUTOFLASH".
void armAutoflashFolder(const std::string& folder);
bool autoflashArmed();

// One look at the folder; flashes a new image when it is due. The main loop
// calls it on every pass with a device open.
void scanAutoflashFolder();
