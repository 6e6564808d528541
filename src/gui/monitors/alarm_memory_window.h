// The alarm memory window: the causes of the device's last three alarms, read
// every eighth connected pass of the main loop, and "Erase".
#pragma once

#include <gtk/gtk.h>

// Presents the open window, or builds it when a device is open; else nothing.
void openAlarmMemory();
// Shows a reply to the alarm memory read in the response buffer, and sends the
// read on every eighth call (the count runs from the program's start).
void refreshAlarmMemory();
void closeAlarmMemory();

// Its widgets' names: "alarm-memory" (the window) and "alarm-memory-cause-N",
// the entry of cause N (0 to 2, top to bottom).
