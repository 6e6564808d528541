// The connect sequence: run once per connection when the device has answered
// the probing with its identity. Decides whether the device is supported,
// shows who it is, builds the connected UI and loads the configuration.
#pragma once

#include <gtk/gtk.h>

#include "device/session/unit_pass.h"

// What the window does with a unit that told who it is: shows its identity,
// builds the connected UI and loads the configuration. 1 = connected, 0 = not
// yet (the hardware variant went unanswered: probing goes on). Ends the
// program, after its message, when the device is not supported.
int deviceConnect(const Introduction& introduced, GtkWidget* main_box);

constexpr int kScrollerWidth = 990;
constexpr int kScrollerHeightKv512 = 780;
constexpr int kScrollerHeightKv511 = 650;
