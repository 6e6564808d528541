/*
 * Remembers whether gtk_init_check opened a display, and tolerates vanished windows only then, so
 * window tests can ask hasDisplay() later.
 */
#include "support/display.h"

#include <gtk/gtk.h>

#include "gui/ui/vanished_windows.h"

namespace {
bool display_available = false;
}

bool startToolkit(int* argc, char*** argv)
{
    display_available = gtk_init_check(argc, argv);
    if (display_available)
        tolerateVanishedWindows();
    return display_available;
}

bool hasDisplay() { return display_available; }
