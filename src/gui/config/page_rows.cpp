/*
 * Builds the numbered rows of the settings pages. Each row box gets its numbered label and is
 * packed into the page. A drop-down list or a No/Yes pair is then added and stored under its
 * FieldId. The field id reaches the GTK handlers packed into the signal's user-data pointer, so
 * the captureless lambdas call the field's handler without allocating anything.
 */
#include "gui/config/page_rows.h"

#include <gtk/gtk.h>

#include "gui/config/option_widgets.h"
#include "gui/config/page_handlers.h"
#include "gui/config/page_widgets.h"
#include "gui/ui/builders.h"

namespace {

// Packs the enum's integer into the pointer itself, so no memory has to outlive the signal
// connection; dataField reverses the cast.
gpointer fieldData(FieldId field)
{
    return GINT_TO_POINTER(static_cast<int>(field));
}

FieldId dataField(gpointer data)
{
    return static_cast<FieldId>(GPOINTER_TO_INT(data));
}

}  // namespace

GtkWidget* addNumberedRow(int& counter, GtkWidget* page, const char* label)
{
    GtkWidget* row = newRowBox();
    addNumberedFieldLabel(counter, row, label, kSettingsFieldWidths);
    gtk_box_pack_start(GTK_BOX(page), row, FALSE, FALSE, 0);
    return row;
}

GtkWidget* addListRow(int& counter, GtkWidget* page, const char* label, FieldId field,
                      std::initializer_list<const char*> options)
{
    GtkWidget* row = addNumberedRow(counter, page, label);
    GtkWidget* list = newOptionList(options);
    gtk_box_pack_start(GTK_BOX(row), list, FALSE, FALSE, 1);
    keepFieldList(field, list);
    g_signal_connect(list, "changed",
                     G_CALLBACK(+[](GtkComboBox*, gpointer data) { onFieldListChanged(dataField(data)); }),
                     fieldData(field));
    return list;
}

void addPairRow(int& counter, GtkWidget* page, const char* label, FieldId field)
{
    const YesNoRow pair = addNumberedYesNoRow(
        counter, page, label, kSettingsFieldWidths,
        G_CALLBACK(+[](GtkButton*, gpointer data) { onFieldPairClicked(dataField(data)); }), fieldData(field));
    gtk_widget_set_size_request(pair.row, -1, kRowHeight);
    keepFieldPair(field, pair);
}
