// The BLE module window: the module's identity, its paired devices in ten
// rows with live button presses, battery and signal, and the controls that
// pair, remove and rename devices or reset the module. Every module command
// goes through the module tunnel; detection opens the window with the radio
// in service mode, and every way of closing it resumes the radio.
#pragma once

#include <gtk/gtk.h>

#include "core/radio/ble_devices.h"

// Detection calls it with the radio suspended. A failure before the device
// list is in shows "BLE module communication error." and resumes the radio.
void openModuleWindow();
bool moduleWindowOpen();
void raiseModuleWindow();
// Empties the icon slots, destroys the window and resumes the radio. Does
// nothing while the window is closed, so every path may call it.
void closeModuleWindow();

// The widgets of the window, none while closed (for tests).
struct ModuleRowWidgets {
    GtkWidget* icon_box = nullptr;        // up to five button icons
    GtkWidget* spacer = nullptr;          // tops the icons up to 165 pixels
    GtkWidget* name_button = nullptr;
    GtkWidget* name_placeholder = nullptr;
    GtkWidget* type_slot = nullptr;       // each slot holds one icon or placeholder
    GtkWidget* battery_slot = nullptr;
    GtkWidget* signal_slot = nullptr;
    GtkWidget* signal_label = nullptr;
    GtkWidget* erase_button = nullptr;
    GtkWidget* erase_placeholder = nullptr;
    GtkWidget* buttons[kMaxButtons] = {};
};

struct ModuleWindowWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* info_label = nullptr;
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
const ModuleWindowWidgets& moduleWindowWidgets();
