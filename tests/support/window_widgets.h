// The widgets of the program's windows, found by the names the windows give
// them (findNamedWidget). Each view is read afresh: every widget is none while
// its window is closed.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "core/radio/ble_devices.h"
#include "gui/app/session.h"
#include "support/ui_helpers.h"

// The notebook and the button area, none while not connected.
inline ConnectedUi connectedUi()
{
    // Braced initialisation fills ConnectedUi's members in declaration order, so these three names
    // must follow that order; each is looked up separately, so some can be none while others are
    // found.
    return {findNamedWidget("settings-notebook"), findNamedWidget("button-area"), findNamedWidget("write-button")};
}

// The console's log view's text buffer while the console is open, or none.
inline GtkTextBuffer* logViewBuffer()
{
    GtkWidget* view = findNamedWidget("console-log");
    // A missing view gives a null buffer instead of casting a null widget.
    return view ? gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)) : nullptr;
}

// Every member defaults to none, so a widget that is not found reads as null.
struct ConsoleWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* command_entry = nullptr;
    GtkWidget* data_entry = nullptr;
    GtkWidget* send = nullptr;
    GtkWidget* autoscroll = nullptr;
    GtkWidget* response = nullptr;
    GtkWidget* log_file = nullptr;
};

inline ConsoleWidgets consoleWidgets()
{
    // The names fill the fields in declaration order, from window to log_file; reordering either
    // side pairs widgets with the wrong fields.
    return {findNamedWidget("console"),          findNamedWidget("console-command"),
            findNamedWidget("console-data"),     findNamedWidget("console-send"),
            findNamedWidget("console-autoscroll"), findNamedWidget("console-response"),
            findNamedWidget("console-log-file")};
}

// Filled by rfMonitorWidgets, whose last name, rf-monitor-transmitter, goes to indicator.
struct RfMonitorWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* id_label = nullptr;
    GtkWidget* save_button = nullptr;
    GtkWidget* erase_button = nullptr;
    GtkWidget* status_label = nullptr;
    GtkWidget* indicator = nullptr;
};

inline RfMonitorWidgets rfMonitorWidgets()
{
    // Each field gets its own lookup, so a widget that is missing from an open monitor reads as
    // none without affecting the others.
    return {findNamedWidget("rf-monitor"),       findNamedWidget("rf-monitor-id"),
            findNamedWidget("rf-monitor-save"),  findNamedWidget("rf-monitor-erase"),
            findNamedWidget("rf-monitor-status"), findNamedWidget("rf-monitor-transmitter")};
}

// One module row's widgets, each named "module-row-<row>-<part>" with the part names that
// moduleRowWidgets lists in field order.
struct ModuleRowWidgets {
    GtkWidget* icon_box = nullptr;
    GtkWidget* spacer = nullptr;
    GtkWidget* name_button = nullptr;
    GtkWidget* name_placeholder = nullptr;
    GtkWidget* type_slot = nullptr;
    GtkWidget* battery_slot = nullptr;
    GtkWidget* signal_slot = nullptr;
    GtkWidget* signal_label = nullptr;
    GtkWidget* erase_button = nullptr;
    GtkWidget* erase_placeholder = nullptr;
};

struct ModuleWindowWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* info_label = nullptr;
    // One entry per row index from 0 to kDeviceRows - 1, filled by moduleWindowWidgets.
    ModuleRowWidgets rows[kDeviceRows];
    GtkWidget* erase_all_button = nullptr;
    GtkWidget* register_button = nullptr;
    GtkWidget* reset_button = nullptr;
    GtkWidget* status_label = nullptr;
    GtkWidget* joker_label = nullptr;
    GtkWidget* name_caption = nullptr;
    GtkWidget* name_entry = nullptr;
    GtkWidget* change_button = nullptr;
    GtkWidget* default_button = nullptr;
};

inline ModuleRowWidgets moduleRowWidgets(int row)
{
    const std::string prefix = "module-row-" + std::to_string(row) + "-";
    // Captures prefix by reference; the lambda is used only within this call, while prefix lives.
    const auto find = [&prefix](const char* part) { return findNamedWidget(prefix + part); };
    // For row 2 the names are "module-row-2-buttons" for icon_box through
    // "module-row-2-erase-placeholder"; "rssi" fills signal_label.
    return {find("buttons"), find("spacer"),  find("name"),   find("name-placeholder"), find("type"),
            find("battery"), find("signal"),  find("rssi"),   find("erase"),            find("erase-placeholder")};
}

inline ModuleWindowWidgets moduleWindowWidgets()
{
    ModuleWindowWidgets w;
    w.window = findNamedWidget("module-window");
    // With the window closed, every other member stays none and no further searches run.
    if (!w.window)
        return w;
    w.info_label = findNamedWidget("module-window-identity");
    // Every row is looked up, even rows that may not be shown, and any missing row widget reads as
    // none.
    for (int row = 0; row < kDeviceRows; ++row)
        w.rows[row] = moduleRowWidgets(row);
    w.erase_all_button = findNamedWidget("module-window-erase-all");
    w.register_button = findNamedWidget("module-window-register");
    w.reset_button = findNamedWidget("module-window-reset");
    w.status_label = findNamedWidget("module-window-status");
    w.joker_label = findNamedWidget("module-window-joker-warning");
    w.name_caption = findNamedWidget("module-window-name-caption");
    w.name_entry = findNamedWidget("module-window-name");
    w.change_button = findNamedWidget("module-window-change-name");
    w.default_button = findNamedWidget("module-window-default-name");
    return w;
}

inline GtkWidget* signalMonitorWindow()
{
    return findNamedWidget("signal-monitor");
}

// The indicator of signal 0..79, or none while the monitor is closed.
inline GtkWidget* signalIndicator(int signal)
{
    // Signal 5 is looked up under the name "signal-indicator-5".
    return findNamedWidget("signal-indicator-" + std::to_string(signal));
}

inline GtkWidget* diagnosticsWindow()
{
    return findNamedWidget("diagnostics");
}

inline GtkWidget* alarmMemoryWindow()
{
    return findNamedWidget("alarm-memory");
}

// The text of cause entry 0..2 (top to bottom), or "" while closed.
inline const char* alarmMemoryEntryText(int index)
{
    GtkWidget* entry = findNamedWidget("alarm-memory-cause-" + std::to_string(index));
    // The string returned belongs to the entry, so it stays valid only while the entry lives and
    // its text does not change.
    return entry ? gtk_entry_get_text(GTK_ENTRY(entry)) : "";
}
