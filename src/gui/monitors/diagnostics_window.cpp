#include "gui/monitors/diagnostics_window.h"

#include <gtk/gtk.h>

#include <array>
#include <cstring>
#include <optional>

#include "gui/ui/session_windows.h"
#include "core/i18n/messages.h"
#include "device/link/link.h"
#include "device/monitors/diagnostics_listener.h"
#include "gui/ui/builders.h"

namespace {

constexpr int kDiagnosticsNameWidth = 200;

constexpr size_t RowCount = kDiagnosticRowCount;

struct DiagnosticsState {
    DiagnosticsPoller poller;
    std::array<NameValueRow, RowCount> rows{};
    // The colour each ranged row shows: none, good or bad.
    std::array<std::optional<bool>, RowCount> shown_good{};
};

DiagnosticsState& diagnostics()
{
    static DiagnosticsState state;
    return state;
}

// A device answering at full speed repeats the same values many times a
// second: an entry is only touched when what it shows changes, since each
// new text or colour redraws it.
void show(size_t row, const DiagnosticRow& shown)
{
    static const GdkColor kGood{0, 0, 65535, 0};
    static const GdkColor kBad{0, 65535, 0, 0};
    DiagnosticsState& state = diagnostics();
    GtkEntryBuffer* value = state.rows[row].value;
    if (std::strcmp(gtk_entry_buffer_get_text(value), shown.text.c_str()) != 0)
        gtk_entry_buffer_set_text(value, shown.text.c_str(), -1);
    if (!shown.good || state.shown_good[row] == shown.good)
        return;
    state.shown_good[row] = shown.good;
    gtk_widget_modify_base(state.rows[row].valueEntry, GTK_STATE_NORMAL, *shown.good ? &kGood : &kBad);
}

constexpr SessionWindowRoutines kRoutines{
    .which = SessionWindow::Diagnostics,
    .poller = []() -> FramePoller* { return &diagnostics().poller; },
    .refresh = refreshDiagnostics,
    .forget = [] { diagnostics() = DiagnosticsState(); },
};

void build()
{
    GtkWidget* window = named(newSessionWindow(msg(MessageId::Diagnostics)), "diagnostics");

    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), column);
    DiagnosticsState& state = diagnostics();
    for (size_t row = 0; row < RowCount; ++row)
        state.rows[row] = addNameValueRow(column, kDiagnosticRowNames[row], kDiagnosticsNameWidth);
    showSessionWindow(window, kRoutines);
}

}  // namespace

void openDiagnostics()
{
    if (!presentSessionWindow(SessionWindow::Diagnostics) && linkIsOpen())
        build();
}

void refreshDiagnostics()
{
    if (!sessionWindowOpen(SessionWindow::Diagnostics))
        return;
    // A short frame is not read: what is shown stays.
    if (const std::optional<DiagnosticRows> rows = diagnostics().poller.takeUpdate())
        for (size_t row = 0; row < RowCount; ++row)
            show(row, (*rows)[row]);
}

void closeDiagnostics()
{
    destroySessionWindow(SessionWindow::Diagnostics);
}
