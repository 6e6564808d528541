#include "app/session.h"

#include <array>

#include "config/mark_widgets.h"

namespace {

constexpr int kWindowCount = static_cast<int>(SessionWindow::Count);

struct WindowHooks {
    void (*refresh)() = nullptr;
    void (*close)() = nullptr;
};

struct SessionState {
    ConnectedUi ui;
    std::array<WindowHooks, kWindowCount> windows{};
    bool radio_reopen_request = false;
};

SessionState& session()
{
    static SessionState state;
    return state;
}

WindowHooks& hooks(SessionWindow window)
{
    return session().windows[static_cast<int>(window)];
}

// The module window goes before the RF module monitor and the other monitors:
// its close routine talks to the radio, which must happen first.
constexpr std::array kTeardownOrder{SessionWindow::SignalMonitor, SessionWindow::ModuleWindow,
                                    SessionWindow::RfMonitor, SessionWindow::Diagnostics,
                                    SessionWindow::AlarmMemory};
static_assert(kTeardownOrder.size() == kWindowCount, "every session window is torn down");

}  // namespace

void sessionWindowOpened(SessionWindow window, void (*refresh)(), void (*close)())
{
    hooks(window) = WindowHooks{refresh, close};
}

void sessionWindowClosed(SessionWindow window)
{
    hooks(window) = WindowHooks{};
}

bool sessionWindowOpen(SessionWindow window)
{
    return hooks(window).close != nullptr;
}

void refreshSessionWindows()
{
    for (int i = 0; i < kWindowCount; ++i) {
        // A refresh may close its own window (or another): read the hook each time.
        if (void (*refresh)() = session().windows[i].refresh)
            refresh();
    }
}

void requestRadioReopen()
{
    session().radio_reopen_request = true;
}

bool takeRadioReopenRequest()
{
    const bool requested = session().radio_reopen_request;
    session().radio_reopen_request = false;
    return requested;
}

const ConnectedUi& connectedUi()
{
    return session().ui;
}

void setConnectedUi(const ConnectedUi& ui)
{
    session().ui = ui;
    setWriteButton(ui.write_button);
}

void teardownSession()
{
    ConnectedUi& ui = session().ui;
    // Destroying the notebook also forgets the page widgets and the vehicle selection.
    if (ui.notebook)
        gtk_widget_destroy(ui.notebook);
    if (ui.button_area)
        gtk_widget_destroy(ui.button_area);
    setConnectedUi(ConnectedUi());
    session().radio_reopen_request = false;
    closeSessionWindows();
}

void closeSessionWindows()
{
    for (SessionWindow window : kTeardownOrder) {
        void (*close)() = hooks(window).close;
        hooks(window) = WindowHooks{};
        if (close)
            close();
    }
}
