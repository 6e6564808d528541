// The signal monitor: 80 indicators, one per input, output or internal state
// bit of the device. While it is open it asks for the signal status on every
// connected pass of the main loop and paints the bits of each reply.
#pragma once

#include <gtk/gtk.h>

// Presents the open window, or builds it when a device is open; else nothing.
void openSignalMonitor();
// Paints a code-9 reply in the response buffer, then asks for the next one.
void refreshSignalMonitor();
void closeSignalMonitor();

// Its widgets' names: "signal-monitor" (the window) and "signal-indicator-N",
// the indicator of signal N (0 to 79).
