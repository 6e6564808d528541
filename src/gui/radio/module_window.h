// The BLE module window: the module's identity, its paired devices in ten
// rows with live button presses, battery and signal, and the controls that
// pair, remove and rename devices or reset the module. Every module command
// goes through the module tunnel; detection opens the window with the radio
// in service mode, and every way of closing it resumes the radio.
#pragma once

#include <gtk/gtk.h>

// Detection calls it with the radio suspended. A failure before the device
// list is in shows "BLE module communication error." and resumes the radio.
void openModuleWindow();
bool moduleWindowOpen();
void raiseModuleWindow();
// Empties the icon slots, destroys the window and resumes the radio. Does
// nothing while the window is closed, so every path may call it.
void closeModuleWindow();

// Its widgets' names: "module-window" (the window), "module-window-identity"
// (the module's identity line), "module-window-erase-all",
// "module-window-register", "module-window-reset" (the buttons),
// "module-window-status", "module-window-joker-warning", and the name row's
// "module-window-name-caption", "module-window-name" (the entry),
// "module-window-change-name", "module-window-default-name". The widgets of
// device row N (0 to 9) are "module-row-N-" followed by "buttons" (the box of
// button icons), "spacer", "name" (the name button), "name-placeholder",
// "type", "battery", "signal" (each a slot holding one icon or placeholder),
// "rssi", "erase" and "erase-placeholder".
