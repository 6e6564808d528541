#include "monitors/diagnostics_window.h"

#include <array>
#include <cstring>
#include <optional>

#include "app/session.h"
#include "i18n/messages.h"
#include "link/commands.h"
#include "link/link.h"
#include "monitors/diagnostics_values.h"
#include "ui/builders.h"

namespace {

constexpr int kDiagnosticsNameWidth = 200;

enum Row : int { Registered, Csq, Hdop, Longitude, Latitude, Voltage, RowCount };

// Fixed English names, the same in every UI language.
constexpr std::array<const char*, RowCount> kRowNames{
    "GSM Registered 0/1", "GSM CSQ [20-31 ok]", "GPS HDOP [<35 ok]",
    "GPS longitude",      "GPS latitude",       "Supply voltage",
};

struct DiagnosticsState {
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
void showValue(Row row, const std::string& text)
{
    GtkEntryBuffer* value = diagnostics().rows[row].value;
    if (std::strcmp(gtk_entry_buffer_get_text(value), text.c_str()) != 0)
        gtk_entry_buffer_set_text(value, text.c_str(), -1);
}

void showRangedValue(Row row, uint8_t value, bool good)
{
    static const GdkColor kGood{0, 0, 65535, 0};
    static const GdkColor kBad{0, 65535, 0, 0};
    showValue(row, diagnosticByteText(value));
    std::optional<bool>& shown = diagnostics().shown_good[row];
    if (shown == good)
        return;
    shown = good;
    gtk_widget_modify_base(diagnostics().rows[row].valueEntry, GTK_STATE_NORMAL, good ? &kGood : &kBad);
}

constexpr SessionWindowRoutines kRoutines{
    .which = SessionWindow::Diagnostics,
    .refresh = refreshDiagnostics,
    .forget = [] { diagnostics() = DiagnosticsState(); },
};

void build()
{
    GtkWidget* window = newSessionWindow(msg(Diagnostics));

    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), column);
    setRowNameWidth(kDiagnosticsNameWidth);
    DiagnosticsState& state = diagnostics();
    for (int row = 0; row < RowCount; ++row)
        state.rows[static_cast<size_t>(row)] = addNameValueRow(column, kRowNames[static_cast<size_t>(row)]);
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
    const Response& response = linkResponse();
    if (!diagnosticsWindow() || response.code() != reply::DiagnosticValues)
        return;
    DiagnosticReadings values;
    if (!decodeDiagnostics(response.data(), static_cast<size_t>(response.dataLength()), values))
        return;  // a short frame would be read past its end: keep what is shown
    showRangedValue(Registered, values.gsmRegistered, gsmRegistrationGood(values.gsmRegistered));
    showRangedValue(Csq, values.gsmCsq, gsmCsqGood(values.gsmCsq));
    showRangedValue(Hdop, values.gpsHdop, gpsHdopGood(values.gpsHdop));
    showValue(Longitude, coordinateText(values.longitude));
    showValue(Latitude, coordinateText(values.latitude));
    showValue(Voltage, voltageText(values.supplyVoltage));
}

void closeDiagnostics()
{
    destroySessionWindow(SessionWindow::Diagnostics);
}

GtkWidget* diagnosticsWindow()
{
    return sessionWindowWidget(SessionWindow::Diagnostics);
}
