// Small readers and builders of option widgets (text lists, check and radio
// buttons), shared by the settings pages, their handlers and the vehicle
// selection. They know nothing of fields or marks.
#pragma once

#include <gtk/gtk.h>

#include <initializer_list>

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
