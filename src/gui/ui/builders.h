// Builders of the small widgets and rows every window is made of, so that all
// windows look alike: fixed column widths, 20-pixel-high fields. Every widget
// comes back already shown. A form's column widths are given to each builder
// that sizes a field label or an entry.
#pragma once

#include <gtk/gtk.h>

constexpr int kFieldHeight = 20;
constexpr int kRowHeight = 29;
constexpr int kWideButtonWidth = 200;
constexpr int kWideButtonHeight = 30;
constexpr int kNameValueWidth = 230;

// The columns of a form: its field labels' width and its entries' width.
struct FieldWidths {
    int label;
    int entry;
};

// Gives the widget its name (gtk_widget_set_name) and returns it. A window's
// names are part of its contract: they say which widget is which to anyone
// who looks the window over (an rc style, an accessibility tool, a test).
GtkWidget* named(GtkWidget* widget, const char* name);

GtkWidget* newLabel(const char* text);
GtkWidget* newSmallLabel(const char* text);
GtkWidget* newButton(const char* text);
GtkWidget* newWideButton(const char* text);
GtkWidget* newMenuItem(const char* text);
GtkWidget* newCheckButton(const char* text);
// Joined to the group of `groupMember`, or the first of a new group when it is none.
GtkWidget* newRadioButton(GtkWidget* groupMember, const char* text);
GtkWidget* newRowBox();

GtkWidget* addFieldLabel(GtkWidget* box, const char* text, const FieldWidths& widths);
// "N. text", then the counter moves on.
GtkWidget* addNumberedFieldLabel(int& counter, GtkWidget* box, const char* text, const FieldWidths& widths);

GtkEntryBuffer* addEntry(GtkWidget* box, const FieldWidths& widths);
struct EntryField {
    GtkWidget* entry;
    GtkEntryBuffer* buffer;
};
// An entry with `handler` on "changed".
EntryField addEntryWithHandler(GtkWidget* box, const FieldWidths& widths, GCallback handler, gpointer data);
EntryField addReadonlyEntry(GtkWidget* box, int width);

// A label and the radio buttons "No" and "Yes", packed into `box`.
struct YesNoRow {
    GtkWidget* row;
    GtkWidget* no;
    GtkWidget* yes;
};
YesNoRow addYesNoRow(GtkWidget* box, const char* text, const FieldWidths& widths);
YesNoRow addYesNoRowWithHandler(GtkWidget* box, const char* text, const FieldWidths& widths, GCallback handler,
                                gpointer data);
YesNoRow addNumberedYesNoRow(int& counter, GtkWidget* box, const char* text, const FieldWidths& widths,
                             GCallback handler, gpointer data);
// 0 = "No", 1 = "Yes": the first active button in the order they were made.
int yesNoIndex(const YesNoRow& row);
void setYesNoIndex(const YesNoRow& row, int index);

struct NameValueRow {
    GtkEntryBuffer* value;
    GtkWidget* nameEntry;
    GtkWidget* valueEntry;
};
// The name in a read-only entry `nameWidth` wide, then the value's entry.
NameValueRow addNameValueRow(GtkWidget* box, const char* name, int nameWidth);
