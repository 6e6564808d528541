// The "Language" menu: one item per language; choosing another one restarts the program in it.
#pragma once

#include <gtk/gtk.h>

#include <string_view>

GtkWidget* buildLanguageMenu();

// Restarts into the language with this code, unless it is the current one.
void switchLanguage(std::string_view code);
