/*
 * Runs the RF module monitor window. openRfMonitor builds the widgets, starts the poller in
 * monitoring mode and hands the session-window layer a routine table giving it the poller and the
 * refresh, close and forget routines. refreshRfMonitor turns each poller update into status text,
 * indicator text and the indicator's red background. All state is one function-local static
 * reached through monitor(), shared by the builders, the click handlers and those routines. The
 * buttons only ask the poller to switch mode; showMode then rebuilds the buttons and the status
 * line from the mode the poller reports.
 */
#include "gui/radio/rf_monitor.h"

#include <gtk/gtk.h>

#include <string>

#include "gui/ui/session_windows.h"
#include "core/i18n/messages.h"
#include "device/link/device_operation.h"
#include "device/link/link.h"
#include "device/radio/radio_state.h"
#include "device/radio/rf_poller.h"
#include "gui/ui/builders.h"
#include "gui/ui/dialogs.h"
#include "core/ui/format.h"

namespace {

// Used both as the left and right padding around the column and as the height of each gap()
// spacer.
constexpr int kMargin = 10;
constexpr int kPadding = 5;
constexpr int kIndicatorSize = 120;
const GdkColor kRed{0, 0xFFFF, 0, 0};

struct RfMonitorWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* id_label = nullptr;
    GtkWidget* save_button = nullptr;
    GtkWidget* erase_button = nullptr;
    GtkWidget* status_label = nullptr;
    GtkWidget* indicator = nullptr;
};

struct RfMonitorState {
    RfMonitorWidgets widgets;
    RfPoller poller;  // never reset: the command rhythm runs on across openings
    bool highlighted = false;  // the indicator is red
};

RfMonitorState& monitor()
{
    static RfMonitorState state;
    return state;
}

// The radio reports several times a second, mostly the same: the indicator is
// only touched when its text or colour changes, as each change redraws it.
void setIndicatorText(const std::string& text)
{
    GtkWidget* indicator = monitor().widgets.indicator;
    // May be null when the button has no label text, which the check treats as a change.
    const char* shown = gtk_button_get_label(GTK_BUTTON(indicator));
    if (!shown || text != shown)
        gtk_button_set_label(GTK_BUTTON(indicator), text.c_str());
    // The title and the remote heard read as one centred block.
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(indicator));
    if (GTK_IS_LABEL(label))
        gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
}

void setHighlight(bool on)
{
    static const GtkStateType kStates[] = {GTK_STATE_NORMAL, GTK_STATE_ACTIVE, GTK_STATE_PRELIGHT};
    // Repeated reports with the same highlight skip restyling three states. The flag must match
    // the widget, which is why openRfMonitor clears it for a new indicator.
    if (monitor().highlighted == on)
        return;
    monitor().highlighted = on;
    for (GtkStateType state : kStates)
        gtk_widget_modify_bg(monitor().widgets.indicator, state, on ? &kRed : nullptr);
}

void showStatusForRemote(int remoteNumber)
{
    gtk_label_set_text(GTK_LABEL(monitor().widgets.status_label),
                       formatText(msg(MessageId::PressLockUnlockOfRemoteN), remoteNumber).c_str());
}

// The buttons and the status line for the poller's mode.
void showMode()
{
    const RfPoller& poller = monitor().poller;
    RfMonitorWidgets& w = monitor().widgets;
    if (poller.mode() == RfMode::Monitoring) {
        gtk_widget_show(w.erase_button);
        gtk_widget_hide(w.status_label);
        gtk_button_set_label(GTK_BUTTON(w.save_button), msg(MessageId::SaveRemoteTransmitters));
    } else {
        gtk_widget_hide(w.erase_button);
        gtk_widget_show(w.status_label);
        // Saving prompts for the numbered remote and the button reads "End of programming". Any
        // other non-monitoring mode shows the generic prompt with "Cancel".
        const bool saving = poller.mode() == RfMode::Saving;
        gtk_button_set_label(GTK_BUTTON(w.save_button), msg(saving ? MessageId::EndOfProgramming : MessageId::Cancel));
        if (saving)
            showStatusForRemote(poller.remoteNumber());
        else
            gtk_label_set_text(GTK_LABEL(w.status_label), msg(MessageId::PressLockUnlockOfRemote));
    }
    // Resets the indicator to the bare title, dropping a remote shown from an earlier report.
    setIndicatorText(msg(MessageId::RfModuleMonitor));
}

// A second press of the save button (reading "End of programming" or
// "Cancel") ends the run; otherwise a run in `mode` starts.
void switchMode(RfMode mode)
{
    monitor().poller.switchMode(mode);
    showMode();
}

void refreshRfMonitor()
{
    RfMonitorState& m = monitor();
    // Empty when nothing new has come since the last refresh; then no widget is touched.
    const std::optional<RfReportOutcome> outcome = m.poller.takeUpdate();
    if (!outcome)
        return;
    if (outcome->accepted)
        showStatusForRemote(m.poller.remoteNumber());
    if (outcome->eraseDone) {
        showMessage(msg(MessageId::AllRemoteTransmittersErased));
        showMode();
    }
    // The title stays on the first line. A joker adds "JOKER" on a second line; any other remote
    // adds the formatted RemoteNumber text.
    if (outcome->heard && outcome->showText) {
        const std::string heard =
            outcome->joker ? std::string("\nJOKER") : formatText(msg(MessageId::RemoteNumber), outcome->remote);
        setIndicatorText(msg(MessageId::RfModuleMonitor) + heard);
    }
    setHighlight(outcome->highlight);
}

void closeRfMonitor()
{
    destroySessionWindow(SessionWindow::RfMonitor);
    sendRfMonitorClosing();
}

constexpr SessionWindowRoutines kRoutines{
    .which = SessionWindow::RfMonitor,
    .poller = []() -> FramePoller* { return &monitor().poller; },
    .refresh = refreshRfMonitor,
    .close = closeRfMonitor,
    // Its closing exchange would take a running operation's reply: the window stays until that has ended.
    .close_by_frame = [] { runDeviceOperation(closeRfMonitor); },
    .forget = [] { monitor().widgets = RfMonitorWidgets(); },
};

enum class Stretch {
    Natural,  // its own height
    Fill,     // takes and fills what the column has left
};

// Fill passes TRUE for both expand and fill, Natural FALSE for both. The padding defaults to
// kPadding (5).
GtkWidget* packed(GtkWidget* box, GtkWidget* widget, Stretch stretch = Stretch::Natural, int padding = kPadding)
{
    const gboolean fill = stretch == Stretch::Fill;
    gtk_box_pack_start(GTK_BOX(box), widget, fill, fill, static_cast<guint>(padding));
    return widget;
}

GtkWidget* gap()
{
    GtkWidget* label = gtk_label_new("");
    gtk_widget_set_size_request(label, -1, kMargin);
    return label;
}

}  // namespace

void openRfMonitor()
{
    // An open window is only raised: the poller is not restarted and no second set of widgets is
    // built.
    if (presentSessionWindow(SessionWindow::RfMonitor))
        return;
    RfMonitorState& m = monitor();
    m.poller.startMonitoring();
    // The new indicator has the theme's colours, so the flag must read false. Left true, a later
    // setHighlight(true) would return early and the indicator would stay uncoloured.
    m.highlighted = false;
    RfMonitorWidgets& w = m.widgets;

    w.window = named(newSessionWindow(msg(MessageId::RfModuleMonitor)), "rf-monitor");

    GtkWidget* margins = gtk_alignment_new(0.5f, 0.5f, 1.0f, 1.0f);
    gtk_alignment_set_padding(GTK_ALIGNMENT(margins), 0, 0, kMargin, kMargin);
    gtk_container_add(GTK_CONTAINER(w.window), margins);
    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(margins), column);

    packed(column, gap(), Stretch::Natural, 0);
    packed(column, gtk_label_new("Onewire ID:"), Stretch::Natural, 0);
    w.id_label = packed(column, named(gtk_label_new(onewireIdText(onewireId()).c_str()), "rf-monitor-id"),
                        Stretch::Natural, 0);
    packed(column, gap(), Stretch::Natural, 0);
    w.save_button =
        packed(column, named(gtk_button_new_with_label(msg(MessageId::SaveRemoteTransmitters)), "rf-monitor-save"));
    w.erase_button =
        packed(column, named(gtk_button_new_with_label(msg(MessageId::EraseRemoteTransmitters)), "rf-monitor-erase"));
    w.status_label = packed(column, named(gtk_label_new(""), "rf-monitor-status"));
    gtk_label_set_justify(GTK_LABEL(w.status_label), GTK_JUSTIFY_CENTER);
    w.indicator = packed(column,
                         named(gtk_button_new_with_label(msg(MessageId::RfModuleMonitor)), "rf-monitor-transmitter"),
                         Stretch::Fill);
    gtk_widget_set_size_request(w.indicator, kIndicatorSize, kIndicatorSize);
    // The label already reads the title, so this call only centre-justifies it.
    setIndicatorText(msg(MessageId::RfModuleMonitor));
    packed(column, gap(), Stretch::Natural, 0);

    // Connected once the widgets exist: a handler may touch any of them.
    g_signal_connect(w.save_button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer) { switchMode(RfMode::Saving); }),
                     nullptr);
    g_signal_connect(w.erase_button, "clicked",
                     G_CALLBACK(+[](GtkButton*, gpointer) { switchMode(RfMode::Erasing); }), nullptr);

    showSessionWindow(w.window, kRoutines);
}

bool rfMonitorOpen()
{
    return sessionWindowOpen(SessionWindow::RfMonitor);
}

void raiseRfMonitor()
{
    presentSessionWindow(SessionWindow::RfMonitor);
}
