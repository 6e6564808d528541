// The RF module monitor: shows the RF module's ID and the remote transmitter
// the radio has just heard, and teaches or erases transmitters. It talks to
// the radio with the radio link command every fourth connected pass and reads
// the radio's reports out of the frames the main loop receives.
#pragma once

#include <gtk/gtk.h>

// Opens the window in monitoring mode (detection calls it with the radio in
// service mode) and joins the session.
void openRfMonitor();
bool rfMonitorOpen();
void raiseRfMonitor();

// The window and its widgets, none while closed (for tests).
struct RfMonitorWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* id_label = nullptr;
    GtkWidget* save_button = nullptr;
    GtkWidget* erase_button = nullptr;
    GtkWidget* status_label = nullptr;
    GtkWidget* indicator = nullptr;
};
const RfMonitorWidgets& rfMonitorWidgets();
