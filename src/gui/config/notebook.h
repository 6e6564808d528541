// The settings notebook built by the connect sequence: "Main settings" and
// "GSM/SMS configuration".
#pragma once

#include <gtk/gtk.h>

#include "gui/config/settings_widths.h"

// Builds both pages (labels 500 and entries 250 pixels wide) and returns the
// notebook. When it is destroyed, the page widgets and the vehicle selection
// are forgotten.
GtkWidget* buildSettingsNotebook();
