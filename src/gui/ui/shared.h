// What every window shares: the main window and its status labels, the four
// fonts and the busy cursor.
#pragma once

#include <gtk/gtk.h>

struct SharedUi {
    GtkWidget* main_window = nullptr;
    GtkWidget* main_scroller = nullptr;
    GtkWidget* main_box = nullptr;   // menu bar, status rows, then the connected UI
    GtkWidget* status_label = nullptr;
    GtkWidget* variant_label = nullptr;
    GtkWidget* serial_label = nullptr;
    GtkWidget* mode_label = nullptr;
    PangoFontDescription* font_small = nullptr;  // "Arial 9"
    PangoFontDescription* font_huge = nullptr;   // "Arial 18"
    PangoFontDescription* font_large = nullptr;  // "Arial 12"
    PangoFontDescription* font_bold = nullptr;   // "Arial 10 Bold"
    GdkCursor* busy_cursor = nullptr;
};

// Read by every window; built by the main window (editSharedUi) alone.
const SharedUi& sharedUi();
SharedUi& editSharedUi();
// The main window was destroyed by the one who closes the program.
void forgetMainWindow();

// Parses the fonts once; later calls do nothing.
void parseSharedFonts();
// Creates the watch cursor once.
void createBusyCursor();

// Runs every pending toolkit iteration.
void pumpEvents();
// Sleeps 10 ms, then runs every pending toolkit iteration: the long operations'
// way of keeping their windows painted.
void pauseStep();
