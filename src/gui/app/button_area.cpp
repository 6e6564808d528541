/*
 * Builds the main window's block of device buttons: four columns of two cells, holding seven
 * buttons and one blank cell. The monitor windows open directly, while the defaults, read, radio
 * module and write buttons go through runDeviceOperation. The row sits between two small labels
 * that take all the extra height. Only the write button is handed back to the caller.
 */
#include "gui/app/button_area.h"

#include <gtk/gtk.h>

#include "gui/config/transfer.h"
#include "core/i18n/messages.h"
#include "device/link/device_operation.h"
#include "gui/monitors/alarm_memory_window.h"
#include "gui/monitors/diagnostics_window.h"
#include "gui/monitors/signal_monitor.h"
#include "gui/radio/detection_ui.h"
#include "gui/ui/builders.h"

namespace {

constexpr int kButtonPadding = 3;
constexpr int kCentringLabelSize = 5;

using ClickHandler = void (*)(GtkButton*, gpointer);

// The handler is optional; without one the button is packed but connected to nothing. Every call
// in this file passes one.
GtkWidget* addAreaButton(GtkWidget* column, MessageId message, ClickHandler onClick = nullptr)
{
    GtkWidget* button = newWideButton(msg(message));
    gtk_box_pack_start(GTK_BOX(column), button, FALSE, FALSE, kButtonPadding);
    if (onClick)
        g_signal_connect(button, "clicked", G_CALLBACK(onClick), nullptr);
    return button;
}

GtkWidget* newColumn(GtkWidget* row)
{
    GtkWidget* column = gtk_vbox_new(FALSE, 1);
    gtk_box_pack_start(GTK_BOX(row), column, FALSE, FALSE, 0);
    return column;
}

GtkWidget* newCentringLabel()
{
    GtkWidget* label = newLabel("");
    gtk_widget_set_size_request(label, kCentringLabelSize, kCentringLabelSize);
    return label;
}

}  // namespace

// The buttons that talk to the device do nothing while another device
// operation runs (their click comes from that operation's event pump); a click
// the main loop's pass delivered runs once the pass has ended.
ButtonArea buildButtonArea()
{
    ButtonArea built;
    GtkWidget* row = gtk_hbox_new(FALSE, 1);

    GtkWidget* column1 = newColumn(row);
    // Captureless lambdas convert to plain function pointers, which is what ClickHandler and
    // G_CALLBACK need.
    addAreaButton(column1, MessageId::SignalMonitor, [](GtkButton*, gpointer) { openSignalMonitor(); });
    addAreaButton(column1, MessageId::DefaultSettings, [](GtkButton*, gpointer) {
        runDeviceOperation([] { loadConfiguration(LoadMode::Defaults); });
    });

    GtkWidget* column2 = newColumn(row);
    addAreaButton(column2, MessageId::AlarmMemory, [](GtkButton*, gpointer) { openAlarmMemory(); });
    // A blank label takes the second cell with a button's padding, so this column stands like the
    // others.
    gtk_box_pack_start(GTK_BOX(column2), newLabel(""), FALSE, FALSE, kButtonPadding);

    GtkWidget* column3 = newColumn(row);
    addAreaButton(column3, MessageId::Diagnostics, [](GtkButton*, gpointer) { openDiagnostics(); });
    addAreaButton(column3, MessageId::Read, [](GtkButton*, gpointer) {
        runDeviceOperation([] { loadConfiguration(LoadMode::Read); });
    });

    GtkWidget* column4 = newColumn(row);
    addAreaButton(column4, MessageId::RfBleModule, [](GtkButton*, gpointer) { runDeviceOperation(openRadioModule); });
    built.write_button = addAreaButton(column4, MessageId::Write, [](GtkButton*, gpointer) {
        runDeviceOperation(writeConfiguration);
    });

    built.area = gtk_vbox_new(FALSE, 0);
    // The two centring labels expand and share the spare height equally, while the row keeps its
    // natural height, so the buttons sit in the vertical middle.
    gtk_box_pack_start(GTK_BOX(built.area), newCentringLabel(), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(built.area), row, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(built.area), newCentringLabel(), TRUE, TRUE, 0);
    // Shows every widget built here, so the caller only has to pack the area.
    gtk_widget_show_all(built.area);
    return built;
}
