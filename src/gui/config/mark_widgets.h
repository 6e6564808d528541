// Change marks on the widgets: the red colour of a field whose value differs
// from its reference value, and the red label of "Write". What differs is
// decided in config/marks.h; this file only paints.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <span>
#include <string_view>

// Paint or remove one widget's mark. These leave the "Write" label alone, so
// the .cfg file code can unmark the fields it touches.
void paintListMark(GtkWidget* list, bool marked);    // the shown item, normal and prelight
void paintEntryMark(GtkWidget* entry, bool marked);  // the entry text, normal state
void paintToggleMark(GtkWidget* button, bool marked);
void paintToggleMarks(std::span<GtkWidget* const> buttons, bool marked);

// Re-read the widget, compare with the reference and paint. A difference also
// marks "Write". Each returns whether the field is marked.
bool markList(GtkWidget* list, int32_t reference);
bool markNumericEntry(GtkWidget* entry, int32_t reference);
bool markTextEntry(GtkWidget* entry, std::string_view referenceText);
// A radio group read as one value (No/Yes, voice call attempts, phone count):
// every button is marked together.
bool markRadioGroup(std::span<GtkWidget* const> buttons, int32_t reference);

// The value of a radio group: the index of its active button, 0 when none is.
int32_t radioGroupValue(std::span<GtkWidget* const> buttons);

// "Write" turns red when any mark finds a difference; only the complete refresh clears it.
// The session hands the button over when it builds the button area (nullptr when it goes).
void setWriteButton(GtkWidget* button);
void markWriteButton();
void clearWriteButtonMarkWidget();

// The text an entry holds (for marks, which compare it whole).
std::string_view entryText(GtkWidget* entry);
