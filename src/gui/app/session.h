// The session: what exists while a device is connected. The connect sequence
// builds the notebook and the button area; monitor and radio windows join the
// session's windows (gui/ui/session_windows.h) when they open. When the device
// goes, teardownSession() removes everything in one place.
#pragma once

#include <gtk/gtk.h>

// The notebook and the button area built on connect; none while not connected.
// Their names: "settings-notebook", "button-area" and, in the button area,
// "write-button".
struct ConnectedUi {
    GtkWidget* notebook = nullptr;
    GtkWidget* button_area = nullptr;
    GtkWidget* write_button = nullptr;
};
void setConnectedUi(const ConnectedUi& ui);

// Destroys the notebook and the button area, drops a radio reopen request,
// then closes the session's windows.
void teardownSession();
