#include "gui/ui/file_chooser.h"

#include <gtk/gtk.h>

#include "core/i18n/messages.h"

namespace {

std::optional<std::string> takeText(gchar* text)
{
    if (!text)
        return std::nullopt;
    std::string taken(text);
    g_free(text);
    return taken;
}

}  // namespace

std::optional<std::string> runFileChooser(const FileChooserSetup& setup)
{
    GtkWidget* dialog =
        setup.acceptFirst
            ? gtk_file_chooser_dialog_new(setup.title, setup.parent, setup.action, setup.acceptLabel, GTK_RESPONSE_ACCEPT,
                                          msg(MessageId::Cancel), GTK_RESPONSE_CANCEL, nullptr)
            : gtk_file_chooser_dialog_new(setup.title, setup.parent, setup.action, msg(MessageId::Cancel),
                                          GTK_RESPONSE_CANCEL, setup.acceptLabel, GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    if (setup.pattern) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, setup.pattern);
        gtk_file_filter_add_pattern(filter, setup.pattern);
        gtk_file_chooser_add_filter(chooser, filter);
    }
    const auto& remembered = rememberedFolder(setup.folder);
    gtk_file_chooser_set_current_folder(chooser,
                                        remembered && !remembered->empty() ? remembered->c_str() : g_get_home_dir());

    std::optional<std::string> chosen;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        std::optional<std::string> name = takeText(gtk_file_chooser_get_filename(chooser));
        std::optional<std::string> folder = takeText(gtk_file_chooser_get_current_folder(chooser));
        if (setup.action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER) {
            // The folder selected in the list is the one chosen, not the one
            // shown around it; with nothing selected GTK gives the one shown.
            chosen = name ? name : folder;
            folder = chosen;
        } else {
            chosen = name;
            // A name typed while "Recently Used" is shown leaves the chooser
            // without a current folder: the file's own folder is remembered then.
            if (!folder && chosen)
                folder = takeText(g_path_get_dirname(chosen->c_str()));
        }
        if (folder)
            rememberFolder(setup.folder, *folder);
    }
    gtk_widget_destroy(dialog);
    return chosen;
}
