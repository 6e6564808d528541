// The two pages of the settings notebook. Each returns its top container and
// keeps its widgets in pageWidgets().
#pragma once

#include <gtk/gtk.h>

// Rows of blocks main 1 and main 2 and the vehicle rows; rows 9-12 only on the KV512.
GtkWidget* buildMainPage();
// KVPIN, phones, notification settings, threshold, SMS language and the hidden SIM PIN row.
GtkWidget* buildGsmPage();
