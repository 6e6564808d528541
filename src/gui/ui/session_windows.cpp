#include "gui/ui/session_windows.h"

#include <gtk/gtk.h>

#include <array>
#include <utility>

namespace {

constexpr int kWindowCount = static_cast<int>(SessionWindow::Count);

struct WindowHooks {
    GtkWidget* window = nullptr;
    const SessionWindowRoutines* routines = nullptr;
};

struct SessionWindowsState {
    std::array<WindowHooks, kWindowCount> windows{};
    bool radio_reopen_request = false;
};

SessionWindowsState& sessionWindows()
{
    static SessionWindowsState state;
    return state;
}

WindowHooks& hooks(SessionWindow window)
{
    return sessionWindows().windows[static_cast<int>(window)];
}

// The module window goes before the RF module monitor and the other monitors:
// A window's poller takes the slot of its window: the order in which the
// pollers send their requests is the order of the windows' refreshes.
PollerSlot pollerSlotOf(SessionWindow window)
{
    static_assert(static_cast<int>(PollerSlot::Count) == kWindowCount);
    static_assert(static_cast<int>(PollerSlot::SignalMonitor) == static_cast<int>(SessionWindow::SignalMonitor) &&
                  static_cast<int>(PollerSlot::RfMonitor) == static_cast<int>(SessionWindow::RfMonitor) &&
                  static_cast<int>(PollerSlot::Diagnostics) == static_cast<int>(SessionWindow::Diagnostics) &&
                  static_cast<int>(PollerSlot::AlarmMemory) == static_cast<int>(SessionWindow::AlarmMemory) &&
                  static_cast<int>(PollerSlot::ModuleWindow) == static_cast<int>(SessionWindow::ModuleWindow));
    return static_cast<PollerSlot>(window);
}

// its close routine talks to the radio, which must happen first.
constexpr std::array kTeardownOrder{SessionWindow::SignalMonitor, SessionWindow::ModuleWindow,
                                    SessionWindow::RfMonitor, SessionWindow::Diagnostics,
                                    SessionWindow::AlarmMemory};
static_assert(kTeardownOrder.size() == kWindowCount, "every session window is torn down");

const SessionWindowRoutines* routinesOf(gpointer data)
{
    return static_cast<const SessionWindowRoutines*>(data);
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    const SessionWindowRoutines* routines = routinesOf(data);
    if (void (*close)() = routines->close_by_frame ? routines->close_by_frame : routines->close)
        close();
    else
        destroySessionWindow(routines->which);
    return TRUE;  // the close routine destroys it, or leaves it open on purpose
}

// However the window goes (its frame, its close routine, the teardown), its
// state and the session forget it here.
void onDestroy(GtkWidget* window, gpointer data)
{
    const SessionWindowRoutines* routines = routinesOf(data);
    WindowHooks& entry = hooks(routines->which);
    if (entry.window != window)
        return;  // an older toplevel of a window built anew since: the state is the new one's
    if (routines->poller)
        registerPoller(pollerSlotOf(routines->which), nullptr);
    if (void (*forget)() = routines->forget)
        forget();
    entry = WindowHooks{};
}

}  // namespace

GtkWidget* newSessionWindow(const char* title)
{
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), title);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER_ALWAYS);
    return window;
}

void showSessionWindow(GtkWidget* window, const SessionWindowRoutines& routines)
{
    gpointer data = const_cast<SessionWindowRoutines*>(&routines);
    g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), data);
    g_signal_connect(window, "destroy", G_CALLBACK(onDestroy), data);
    gtk_widget_show_all(window);
    hooks(routines.which) = WindowHooks{window, &routines};
    if (routines.poller)
        registerPoller(pollerSlotOf(routines.which), routines.poller());
}

bool presentSessionWindow(SessionWindow window)
{
    GtkWidget* toplevel = hooks(window).window;
    if (!toplevel)
        return false;
    gtk_window_present(GTK_WINDOW(toplevel));
    return true;
}

GtkWidget* sessionWindowWidget(SessionWindow window)
{
    return hooks(window).window;
}

void destroySessionWindow(SessionWindow window)
{
    if (GtkWidget* toplevel = hooks(window).window)
        gtk_widget_destroy(toplevel);
}

bool sessionWindowOpen(SessionWindow window)
{
    return hooks(window).window != nullptr;
}

void requestRadioReopen()
{
    sessionWindows().radio_reopen_request = true;
}

bool takeRadioReopenRequest()
{
    return std::exchange(sessionWindows().radio_reopen_request, false);
}

void dropRadioReopenRequest()
{
    sessionWindows().radio_reopen_request = false;
}

void refreshSessionWindows()
{
    for (int i = 0; i < kWindowCount; ++i) {
        // A refresh may close its own window (or another): read the hook each time.
        const SessionWindowRoutines* routines = sessionWindows().windows[i].routines;
        if (routines && routines->refresh)
            routines->refresh();
    }
}

void closeSessionWindows()
{
    for (SessionWindow window : kTeardownOrder) {
        const WindowHooks open = hooks(window);
        if (!open.routines)
            continue;
        if (open.routines->close)
            open.routines->close();
        else
            gtk_widget_destroy(open.window);
        hooks(window) = WindowHooks{};  // gone from the session, whatever its routine did
    }
}
