// Row builders shared by the two settings pages: numbered rows holding a
// drop-down list or a No/Yes pair bound to a field, with the field's mark handler.
#pragma once

#include <gtk/gtk.h>

#include <initializer_list>

#include "core/config/blocks.h"
#include "gui/config/settings_widths.h"
#include "gui/ui/builders.h"

// A numbered 29-pixel row: label, then the field's list (kept as its fieldList).
// The list's "changed" re-evaluates the field's mark.
GtkWidget* addListRow(int& counter, GtkWidget* page, const char* label, FieldId field,
                      std::initializer_list<const char*> options);
// The same with the No/Yes pair (kept as its fieldPair), "No" active.
void addPairRow(int& counter, GtkWidget* page, const char* label, FieldId field);
// A numbered 29-pixel row box with its label, packed into the page.
GtkWidget* addNumberedRow(int& counter, GtkWidget* page, const char* label);
