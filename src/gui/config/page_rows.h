// Row builders shared by the two settings pages: numbered rows holding a
// drop-down list or a No/Yes pair bound to a field, with the field's mark handler.
#pragma once

#include <gtk/gtk.h>

#include <initializer_list>

#include "core/config/blocks.h"
#include "gui/config/notebook.h"
#include "gui/ui/builders.h"

// The columns of both settings pages and the rows built into them.
constexpr FieldWidths kSettingsFieldWidths{kSettingsLabelWidth, kSettingsEntryWidth};

constexpr int kListWidth = 450;
constexpr int kListHeight = 30;

// A text list of the given options, option 0 chosen, requested at width x height.
// An option too long for the list ends in "..." (the open list shows it whole).
GtkWidget* newOptionList(std::initializer_list<const char*> options, int width = kListWidth,
                         int height = kListHeight);
// Chooses an option; an index with no option leaves nothing chosen.
void setListIndex(GtkWidget* list, int index);
// The chosen option's index; -1 when nothing is chosen or there is no list.
int listIndex(GtkWidget* list);
// Whether a check or radio button is on; false for none.
bool buttonActive(GtkWidget* button);

// A numbered 29-pixel row: label, then the field's list (kept as its fieldList).
// The list's "changed" re-evaluates the field's mark.
GtkWidget* addListRow(int& counter, GtkWidget* page, const char* label, FieldId field,
                      std::initializer_list<const char*> options);
// The same with the No/Yes pair (kept as its fieldPair), "No" active.
void addPairRow(int& counter, GtkWidget* page, const char* label, FieldId field);
// A numbered 29-pixel row box with its label, packed into the page.
GtkWidget* addNumberedRow(int& counter, GtkWidget* page, const char* label);
