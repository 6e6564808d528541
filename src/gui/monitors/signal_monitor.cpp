#include "gui/monitors/signal_monitor.h"

#include <gtk/gtk.h>

#include <array>
#include <string>

#include "gui/ui/session_windows.h"
#include "core/i18n/messages.h"
#include "device/link/link.h"
#include "device/monitors/signal_poller.h"
#include "core/monitors/signal_table.h"
#include "gui/ui/builders.h"

namespace {

constexpr int kGridColumns = 5;
constexpr int kGridRows = 8;
constexpr int kSignalsPerGrid = kGridColumns * kGridRows;
static_assert(2 * kSignalsPerGrid == kSignalCount, "two grids hold every signal");
constexpr int kIndicatorWidth = 160;
constexpr int kIndicatorHeight = 25;
constexpr int kColumnSpacing = 3;
constexpr int kSeparatorSize = 10;
struct SignalMonitorState {
    std::array<GtkWidget*, kSignalCount> signal_indicators{};
    // Fresh with each opening: the first reply paints every indicator.
    SignalPoller poller;
};

SignalMonitorState& monitor()
{
    static SignalMonitorState state;
    return state;
}

// An insensitive button never takes the focus: the room its focus line and
// padding would keep goes to the name, so that the longest names
// ("AUX_JOKER_DISARM_RDY") fit 160 pixels in the small font. The style finds
// the indicators by their names, "signal-indicator-N".
constexpr const char* kIndicatorStyle =
    "style \"kvprog-signal-indicator\" {\n"
    "  GtkButton::inner-border = { 0, 0, 0, 0 }\n"
    "  GtkWidget::focus-line-width = 0\n"
    "  GtkWidget::focus-padding = 0\n"
    "}\n"
    "widget \"*.signal-indicator-*\" style \"kvprog-signal-indicator\"\n";

void parseIndicatorStyleOnce()
{
    static bool parsed = false;
    if (!parsed)
        gtk_rc_parse_string(kIndicatorStyle);
    parsed = true;
}

// Insensitive, so the user cannot press it; its name stays black rather than
// the greyed text of a disabled button.
GtkWidget* newIndicator(int signal)
{
    static const GdkColor kBlack{0, 0, 0, 0};
    GtkWidget* indicator = gtk_button_new();
    named(indicator, ("signal-indicator-" + std::to_string(signal)).c_str());
    GtkWidget* label = newSmallLabel(signalInfo(signal).name);
    gtk_widget_modify_fg(label, GTK_STATE_INSENSITIVE, &kBlack);
    gtk_container_add(GTK_CONTAINER(indicator), label);
    gtk_widget_set_sensitive(indicator, FALSE);
    gtk_widget_set_size_request(indicator, kIndicatorWidth, kIndicatorHeight);
    return indicator;
}

// Five columns of eight: column i, row j shows signal base + 8i + j.
GtkWidget* newGrid(int base)
{
    GtkWidget* grid = gtk_hbox_new(FALSE, kColumnSpacing);
    for (int i = 0; i < kGridColumns; ++i) {
        GtkWidget* column = gtk_vbox_new(FALSE, 0);
        for (int j = 0; j < kGridRows; ++j) {
            const int signal = base + kGridRows * i + j;
            GtkWidget* indicator = newIndicator(signal);
            monitor().signal_indicators[static_cast<size_t>(signal)] = indicator;
            gtk_box_pack_start(GTK_BOX(column), indicator, FALSE, FALSE, 1);
        }
        gtk_box_pack_start(GTK_BOX(grid), column, FALSE, FALSE, 0);
    }
    return grid;
}

// Each style change restyles and redraws its indicator, and replies come many
// times a second: only the indicators whose bit changed are touched.
void paint(const SignalUpdate& update)
{
    for (int signal = 0; signal < kSignalCount; ++signal) {
        if (!update.changed[static_cast<size_t>(signal)])
            continue;
        GtkWidget* indicator = monitor().signal_indicators[static_cast<size_t>(signal)];
        if (signalBitSet(update.status.data(), signal)) {
            const Colour16 colour = widenColour(signalInfo(signal).colour);
            const GdkColor background{0, colour.red, colour.green, colour.blue};
            gtk_widget_modify_bg(indicator, GTK_STATE_INSENSITIVE, &background);
        } else {
            gtk_widget_modify_bg(indicator, GTK_STATE_INSENSITIVE, nullptr);
        }
    }
}

constexpr SessionWindowRoutines kRoutines{
    .which = SessionWindow::SignalMonitor,
    .poller = []() -> FramePoller* { return &monitor().poller; },
    .refresh = refreshSignalMonitor,
    .forget = [] { monitor() = SignalMonitorState(); },
};

void build()
{
    GtkWidget* window = named(newSessionWindow(msg(MessageId::SignalMonitor)), "signal-monitor");
    parseIndicatorStyleOnce();

    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), column);
    gtk_box_pack_start(GTK_BOX(column), newGrid(0), FALSE, FALSE, 1);
    GtkWidget* separator = gtk_hbox_new(FALSE, 0);
    gtk_widget_set_size_request(separator, kSeparatorSize, kSeparatorSize);
    gtk_box_pack_start(GTK_BOX(column), separator, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), newGrid(kSignalsPerGrid), FALSE, FALSE, 1);
    showSessionWindow(window, kRoutines);
}

}  // namespace

void openSignalMonitor()
{
    if (!presentSessionWindow(SessionWindow::SignalMonitor) && linkIsOpen())
        build();
}

void refreshSignalMonitor()
{
    if (!sessionWindowOpen(SessionWindow::SignalMonitor))
        return;
    if (const std::optional<SignalUpdate> update = monitor().poller.takeUpdate())
        paint(*update);
}

void closeSignalMonitor()
{
    destroySessionWindow(SessionWindow::SignalMonitor);
}
