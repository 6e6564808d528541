// The module window's icons as image widgets, and which icon a row shows.
#pragma once

#include <gtk/gtk.h>

#include "core/radio/ble_devices.h"
#include "core/radio/icons/ble_icons.h"

// A new image widget of the icon, named after it (the name tells the icon
// apart when the window is looked at by a test or a theme).
GtkWidget* newIconImage(BleIcon icon);
// An empty widget holding the place of an icon of this size.
GtkWidget* newIconPlaceholder(int width, int height);

BleIcon typeIconImage(TypeIcon icon);
BleIcon batteryIcon(int level);
BleIcon signalIcon(int level);
// Button `button` of a device of `deviceType`: a joker's button 0 uses the
// power set, every other device its position's set.
BleIcon buttonIcon(int deviceType, int button, ButtonState state);
