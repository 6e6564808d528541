// The diagnostics window: GSM registration and signal quality, GPS HDOP and
// position, supply voltage, as the device reports them in its code-15 frames.
// It sends nothing; the main loop hands it every frame while it is open.
#pragma once

#include <gtk/gtk.h>

// Presents the open window, or builds it when a device is open; else nothing.
void openDiagnostics();
// Shows the frame in the response buffer when it is a code-15 frame.
void refreshDiagnostics();
void closeDiagnostics();

// Its window is named "diagnostics".
