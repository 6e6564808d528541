/*
 * Builds the Language submenu from the descriptor table, which ends at the first entry without a
 * code. Choosing an item restarts the program, but only when switchLanguageRestarts agrees.
 */
#include "gui/app/language_menu.h"

#include <gtk/gtk.h>

#include "device/link/restart_program.h"
#include "core/i18n/language.h"
#include "core/i18n/messages.h"
#include "gui/ui/builders.h"

namespace {

void onLanguageChosen(GtkMenuItem*, gpointer index)
{
    switchLanguage(languageDescriptors()[GPOINTER_TO_INT(index)].code);
}

}  // namespace

void switchLanguage(std::string_view code)
{
    if (switchLanguageRestarts(code))
        restartProgram(code);
}

GtkWidget* buildLanguageMenu()
{
    GtkWidget* menu = gtk_menu_new();
    const LanguageDescriptor* descriptors = languageDescriptors();
    for (int i = 0; descriptors[i].code; ++i) {
        GtkWidget* item = newMenuItem(descriptors[i].display_name);
        // The table index travels in the pointer, so the handler looks the code up again in the
        // same table.
        g_signal_connect(item, "activate", G_CALLBACK(onLanguageChosen), GINT_TO_POINTER(i));
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    GtkWidget* language = newMenuItem(msg(MessageId::LanguageMenu));
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(language), menu);
    return language;
}
