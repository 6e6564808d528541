// The session: what exists while a device is connected. The connect sequence
// builds the notebook and the button area; monitor and radio windows join the
// session when they open and leave it when they close. When the device goes,
// teardownSession() closes everything in one place, so a new window never
// needs a line in the main loop.
#pragma once

#include <gtk/gtk.h>

// The windows that live only while a device is connected, in the order the
// main loop refreshes them on a connected pass.
enum class SessionWindow : int {
    SignalMonitor,
    RfMonitor,
    Diagnostics,
    AlarmMemory,
    ModuleWindow,
    Count,
};

// A window joins with the routine the main loop calls on every connected pass
// (it sees the frame that pass received; nullptr for none) and the routine
// that closes it when the device goes. Joining again replaces the routines.
void sessionWindowOpened(SessionWindow window, void (*refresh)(), void (*close)());
// Called by the window's own close path; the teardown does not call it again.
void sessionWindowClosed(SessionWindow window);
bool sessionWindowOpen(SessionWindow window);

// Refreshes the open windows in the order of SessionWindow.
void refreshSessionWindows();

// The notebook and the button area built on connect; none while not connected.
struct ConnectedUi {
    GtkWidget* notebook = nullptr;
    GtkWidget* button_area = nullptr;
    GtkWidget* write_button = nullptr;
};
const ConnectedUi& connectedUi();
void setConnectedUi(const ConnectedUi& ui);

// Set by the radio module window after a module reset: the next connected
// pass runs the radio module detection again and reopens the module's window.
// The request belongs to the device it was made for: the teardown drops it.
void requestRadioReopen();
// True once per request; clears it.
bool takeRadioReopenRequest();

// Closes the session's open windows through their own close routines, in
// teardown order: signal monitor, module window, RF module monitor,
// diagnostics, alarm memory. The radio windows hand the radio back to its
// normal work as they close.
void closeSessionWindows();

// Destroys the notebook and the button area, then closes the session's windows.
void teardownSession();
