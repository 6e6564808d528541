// The connect sequence: run once per connection when the device has answered
// the probing with its identity. Decides whether the device is supported,
// shows who it is, builds the connected UI and loads the configuration.
#pragma once

#include <gtk/gtk.h>

// 1 = connected, 0 = not yet (probing goes on). Ends the program, after its
// message, when the device is not supported.
int deviceConnect(GtkWidget* main_box);

constexpr int kScrollerWidth = 990;
constexpr int kScrollerHeightKv512 = 780;
constexpr int kScrollerHeightKv511 = 650;
