// The windows that live only while a device is connected: monitor and radio
// windows join when they open and leave when they close, the main loop
// refreshes them through here, and the session's teardown closes them all in
// one place, so a new window never needs a line in the main loop.
#pragma once

#include <gtk/gtk.h>

#include "device/link/pollers.h"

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

// What the session calls on a window of its own. `poller`, when given, is
// registered with the unit while the window is open and gets each connected
// pass's frame; `refresh` runs after that on every connected pass and shows
// what the poller kept; `close` is the window's close routine, called by the
// teardown and, unless `close_by_frame` is given, by the frame's close
// button; `forget` drops what the window's state points into once its
// toplevel is destroyed, however that happens. Any of them may be none.
struct SessionWindowRoutines {
    SessionWindow which;
    FramePoller* (*poller)() = nullptr;
    void (*refresh)() = nullptr;
    void (*close)() = nullptr;
    void (*close_by_frame)() = nullptr;
    void (*forget)() = nullptr;
};

// A new toplevel in the shape every session window has: the title, a fixed
// size, centred. Not yet shown nor in the session.
GtkWidget* newSessionWindow(const char* title);
// Connects the frame's close button and the toplevel's destroy to the
// routines, shows the window and joins the session. Connect it once the
// window's widgets exist, so a destroy always finds them. `routines` must
// outlive the window (a constant of the window's file).
void showSessionWindow(GtkWidget* window, const SessionWindowRoutines& routines);
// Presents the window when it is open and says true; false while it is
// closed, so that the caller builds it.
bool presentSessionWindow(SessionWindow window);
// The window's toplevel, none while closed.
GtkWidget* sessionWindowWidget(SessionWindow window);
// Destroys the window's toplevel; nothing while closed. The destroy makes the
// window forget its state and leave the session.
void destroySessionWindow(SessionWindow window);
bool sessionWindowOpen(SessionWindow window);

// Refreshes the open windows in the order of SessionWindow.
void refreshSessionWindows();

// Closes the session's open windows through their own close routines, in
// teardown order: signal monitor, module window, RF module monitor,
// diagnostics, alarm memory. The radio windows hand the radio back to its
// normal work as they close.
void closeSessionWindows();

// Set by the radio module window after a module reset: the next connected
// pass runs the radio module detection again and reopens the module's window.
// The request belongs to the device it was made for: the teardown drops it.
void requestRadioReopen();
// True once per request; clears it.
bool takeRadioReopenRequest();
// The device went: a request made for it is void.
void dropRadioReopenRequest();
