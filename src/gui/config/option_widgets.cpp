#include "gui/config/option_widgets.h"

#include <gtk/gtk.h>

namespace {

// Some options are wider than the list. The chosen one ends in "..."; the open
// list keeps the combo's own cells, which ask for their full width, so every
// option reads whole there.
void fitLongOptions(GtkWidget* list)
{
    GtkWidget* shown = gtk_bin_get_child(GTK_BIN(list));
    if (GTK_IS_CELL_VIEW(shown)) {
        constexpr int kTextColumn = 0;
        GtkCellRenderer* cell = gtk_cell_renderer_text_new();
        g_object_set(cell, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
        gtk_cell_layout_clear(GTK_CELL_LAYOUT(shown));
        gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(shown), cell, TRUE);
        gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(shown), cell, "text", kTextColumn);
    }
}

}  // namespace

GtkWidget* newOptionList(std::initializer_list<const char*> options, int width, int height)
{
    GtkWidget* list = gtk_combo_box_text_new();
    for (const char* option : options)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(list), option);
    fitLongOptions(list);
    if (options.size() > 0)
        gtk_combo_box_set_active(GTK_COMBO_BOX(list), 0);
    gtk_widget_set_size_request(list, width, height);
    gtk_widget_show(list);
    return list;
}

int listIndex(GtkWidget* list)
{
    return list ? gtk_combo_box_get_active(GTK_COMBO_BOX(list)) : -1;
}

bool buttonActive(GtkWidget* button)
{
    return button && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button));
}

void setListIndex(GtkWidget* list, int index)
{
    if (!list)
        return;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(list));
    const int options = model ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
    gtk_combo_box_set_active(GTK_COMBO_BOX(list), index >= 0 && index < options ? index : -1);
}
