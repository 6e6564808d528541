// The button area under the settings notebook: the monitors, the radio module
// and the configuration's Default settings / Read / Write.
#pragma once

#include <gtk/gtk.h>

struct ButtonArea {
    GtkWidget* area = nullptr;
    GtkWidget* write_button = nullptr;
};

// Four columns of 200x30 buttons, vertically centred between two spacers.
ButtonArea buildButtonArea();
