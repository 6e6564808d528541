// The "Themes" menu: the toolkit themes installed beside the program.
#pragma once

#include <gtk/gtk.h>

#include <string>

// The menu item with its submenu, or none when the themes folder cannot be listed.
GtkWidget* buildThemeMenu(const std::string& programFile);

// Makes the toolkit apply the chosen theme: call before gtk_init.
void applyChosenTheme(const std::string& programFile);
