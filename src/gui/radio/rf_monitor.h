// The RF module monitor: shows the RF module's ID and the remote transmitter
// the radio has just heard, and teaches or erases transmitters. It talks to
// the radio with the radio link command every fourth connected pass and reads
// the radio's reports out of the frames the main loop receives.
#pragma once

#include <gtk/gtk.h>

// Opens the window in monitoring mode (detection calls it with the radio in
// service mode) and joins the session.
void openRfMonitor();
bool rfMonitorOpen();
void raiseRfMonitor();

// Its widgets' names: "rf-monitor" (the window), "rf-monitor-id" (the
// module's ID), "rf-monitor-save" and "rf-monitor-erase" (the buttons),
// "rf-monitor-status" (the line that guides teaching) and
// "rf-monitor-transmitter" (the big button that shows what was heard).
