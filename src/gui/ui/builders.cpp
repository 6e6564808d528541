/*
 * Builds the shared widgets and form rows. Every widget made here passes through shown() before it
 * is returned, and whatever is packed into a caller's box goes in without expanding. Field labels
 * and entries take their widths from the caller's FieldWidths at a fixed 20-pixel height. Yes/no
 * rows pair a label with a two-button radio group. The numbered variants prefix "N. " from a
 * counter the caller passes to successive calls.
 */
#include "gui/ui/builders.h"

#include <gtk/gtk.h>

#include <string>

#include "core/i18n/messages.h"
#include "gui/ui/shared.h"

namespace {

GtkWidget* shown(GtkWidget* widget)
{
    gtk_widget_show(widget);
    return widget;
}

GtkWidget* fieldLabel(const char* text, const FieldWidths& widths)
{
    GtkWidget* label = newLabel(text);
    // Left-aligned and vertically centred within its fixed width and 20-pixel height.
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
    gtk_widget_set_size_request(label, widths.label, kFieldHeight);
    return label;
}

YesNoRow yesNoButtons(GtkWidget* box, GtkWidget* row)
{
    // "No" is made first and founds the group, so it starts as the active button and yesNoIndex
    // reads 0 until "Yes" is chosen.
    GtkWidget* no = newRadioButton(nullptr, msg(MessageId::No));
    GtkWidget* yes = newRadioButton(no, msg(MessageId::Yes));
    gtk_box_pack_start(GTK_BOX(row), no, FALSE, FALSE, 1);
    gtk_box_pack_start(GTK_BOX(row), yes, FALSE, FALSE, 1);
    gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);
    return YesNoRow{row, no, yes};
}

void connectClicked(const YesNoRow& row, GCallback handler, gpointer data)
{
    // Both buttons share one handler and data; the handler's first argument tells which one was
    // clicked.
    g_signal_connect(row.no, "clicked", handler, data);
    g_signal_connect(row.yes, "clicked", handler, data);
}

enum class Typing {
    Allowed,
    ReadOnly,
};

// An entry on its own buffer, requested at width x 20, packed without expand.
EntryField packEntry(GtkWidget* box, int width, Typing typing)
{
    // Starts empty; the returned buffer stays usable only as long as the entry that holds it.
    GtkEntryBuffer* buffer = gtk_entry_buffer_new(nullptr, 0);
    GtkWidget* entry = gtk_entry_new_with_buffer(buffer);
    g_object_unref(buffer);  // the entry holds it
    // A read-only entry still shows and selects its text; it only refuses edits.
    gtk_editable_set_editable(GTK_EDITABLE(entry), typing == Typing::Allowed);
    gtk_widget_set_size_request(entry, width, kFieldHeight);
    gtk_box_pack_start(GTK_BOX(box), shown(entry), FALSE, FALSE, 1);
    return EntryField{entry, buffer};
}

std::string numbered(int& counter, const char* text)
{
    // Post-increment: with the counter at 3 the text becomes "3. text" and the counter 4.
    return std::to_string(counter++) + ". " + text;
}

}  // namespace

GtkWidget* named(GtkWidget* widget, const char* name)
{
    gtk_widget_set_name(widget, name);
    return widget;
}

GtkWidget* newLabel(const char* text)
{
    return shown(gtk_label_new(text));
}

GtkWidget* newSmallLabel(const char* text)
{
    GtkWidget* label = newLabel(text);
    gtk_widget_modify_font(label, sharedUi().font_small);
    return label;
}

GtkWidget* newButton(const char* text)
{
    GtkWidget* button = gtk_button_new();
    // The label goes in through newLabel so it is shown along with the button.
    gtk_container_add(GTK_CONTAINER(button), newLabel(text));
    return shown(button);
}

GtkWidget* newWideButton(const char* text)
{
    GtkWidget* button = newButton(text);
    gtk_widget_set_size_request(button, kWideButtonWidth, kWideButtonHeight);
    return button;
}

GtkWidget* newMenuItem(const char* text)
{
    GtkWidget* item = gtk_menu_item_new();
    GtkWidget* label = newLabel(text);
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.0f);
    gtk_container_add(GTK_CONTAINER(item), label);
    return shown(item);
}

GtkWidget* newCheckButton(const char* text)
{
    return shown(gtk_check_button_new_with_label(text));
}

GtkWidget* newRadioButton(GtkWidget* groupMember, const char* text)
{
    GtkWidget* button = groupMember
                            ? gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(groupMember), text)
                            : gtk_radio_button_new_with_label(nullptr, text);
    return shown(button);
}

GtkWidget* newRowBox()
{
    GtkWidget* row = gtk_hbox_new(FALSE, 1);
    // Height fixed at kRowHeight (29); -1 leaves the width to the contents.
    gtk_widget_set_size_request(row, -1, kRowHeight);
    return shown(row);
}

GtkWidget* addFieldLabel(GtkWidget* box, const char* text, const FieldWidths& widths)
{
    GtkWidget* label = fieldLabel(text, widths);
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 1);
    return label;
}

GtkWidget* addNumberedFieldLabel(int& counter, GtkWidget* box, const char* text, const FieldWidths& widths)
{
    return addFieldLabel(box, numbered(counter, text).c_str(), widths);
}

GtkEntryBuffer* addEntry(GtkWidget* box, const FieldWidths& widths)
{
    // Only the buffer comes back; the entry itself belongs to the box.
    return packEntry(box, widths.entry, Typing::Allowed).buffer;
}

EntryField addEntryWithHandler(GtkWidget* box, const FieldWidths& widths, GCallback handler, gpointer data)
{
    EntryField field = packEntry(box, widths.entry, Typing::Allowed);
    g_signal_connect(field.entry, "changed", handler, data);
    return field;
}

EntryField addReadonlyEntry(GtkWidget* box, int width)
{
    return packEntry(box, width, Typing::ReadOnly);
}

YesNoRow addYesNoRow(GtkWidget* box, const char* text, const FieldWidths& widths)
{
    GtkWidget* row = shown(gtk_hbox_new(FALSE, 1));
    addFieldLabel(row, text, widths);
    return yesNoButtons(box, row);
}

YesNoRow addYesNoRowWithHandler(GtkWidget* box, const char* text, const FieldWidths& widths, GCallback handler,
                                gpointer data)
{
    YesNoRow row = addYesNoRow(box, text, widths);
    connectClicked(row, handler, data);
    return row;
}

YesNoRow addNumberedYesNoRow(int& counter, GtkWidget* box, const char* text, const FieldWidths& widths,
                             GCallback handler, gpointer data)
{
    return addYesNoRowWithHandler(box, numbered(counter, text).c_str(), widths, handler, data);
}

int yesNoIndex(const YesNoRow& row)
{
    // Any state other than "No" being active reads as 1.
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(row.no)) ? 0 : 1;
}

void setYesNoIndex(const YesNoRow& row, int index)
{
    // 0 activates "No" and any other index "Yes"; activating one radio button deactivates the
    // other.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(index == 0 ? row.no : row.yes), TRUE);
}

NameValueRow addNameValueRow(GtkWidget* box, const char* name, int nameWidth)
{
    GtkWidget* row = shown(gtk_hbox_new(FALSE, 1));
    const EntryField nameField = packEntry(row, nameWidth, Typing::ReadOnly);
    // -1 takes the name's length up to its terminating null.
    gtk_entry_buffer_set_text(nameField.buffer, name, -1);
    const EntryField valueField = packEntry(row, kNameValueWidth, Typing::ReadOnly);
    gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);
    // The value's buffer is returned for the caller to fill; both entries are read-only.
    return NameValueRow{valueField.buffer, nameField.entry, valueField.entry};
}
