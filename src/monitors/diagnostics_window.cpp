#include "monitors/diagnostics_window.h"

#include <array>
#include <cstring>
#include <optional>

#include "app/session.h"
#include "i18n/messages.h"
#include "link/link.h"
#include "monitors/diagnostics_poller.h"
#include "ui/builders.h"

namespace {

constexpr int kDiagnosticsNameWidth = 200;

constexpr size_t RowCount = kDiagnosticRowCount;

// Fixed English names, the same in every UI language.
constexpr std::array<const char*, RowCount> kRowNames{
    "GSM Registered 0/1", "GSM CSQ [20-31 ok]", "GPS HDOP [<35 ok]",
    "GPS longitude",      "GPS latitude",       "Supply voltage",
};

struct DiagnosticsState {
    GtkWidget* diagnostics_window = nullptr;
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

// However the window goes (its frame, the session's teardown), the state and
// the session forget it here.
void onDestroy(GtkWidget*, gpointer)
{
    diagnostics() = DiagnosticsState();
    sessionWindowClosed(SessionWindow::Diagnostics);
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer)
{
    closeDiagnostics();
    return TRUE;  // already destroyed
}

void build()
{
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER_ALWAYS);
    gtk_window_set_title(GTK_WINDOW(window), msg(Diagnostics));

    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), column);
    setRowNameWidth(kDiagnosticsNameWidth);
    DiagnosticsState& state = diagnostics();
    for (size_t row = 0; row < RowCount; ++row)
        state.rows[row] = addNameValueRow(column, kRowNames[row]);
    state.diagnostics_window = window;

    // Connected once the rows exist, so a destroy always finds them.
    g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(onDestroy), nullptr);
    gtk_widget_show_all(window);
    sessionWindowOpened(SessionWindow::Diagnostics, refreshDiagnostics, closeDiagnostics);
}

}  // namespace

void openDiagnostics()
{
    if (GtkWidget* window = diagnostics().diagnostics_window) {
        gtk_window_present(GTK_WINDOW(window));
        return;
    }
    if (linkIsOpen())
        build();
}

void refreshDiagnostics()
{
    if (!diagnostics().diagnostics_window)
        return;
    // A short frame is not read: what is shown stays.
    if (const std::optional<DiagnosticRows> rows = readDiagnostics(linkResponse()))
        for (size_t row = 0; row < RowCount; ++row)
            show(row, (*rows)[row]);
}

void closeDiagnostics()
{
    if (GtkWidget* window = diagnostics().diagnostics_window)
        gtk_widget_destroy(window);
}

GtkWidget* diagnosticsWindow()
{
    return diagnostics().diagnostics_window;
}
