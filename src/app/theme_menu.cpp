#include "app/theme_menu.h"

#include <cstdlib>
#include <string_view>

#include "app/restart.h"
#include "app/themes.h"
#include "i18n/messages.h"
#include "ui/builders.h"

namespace {

constexpr std::string_view kThemesUnderPrefix = "/share/themes";

void switchTheme(GtkMenuItem* item, gpointer)
{
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
    writeThemeResource(gtk_label_get_text(GTK_LABEL(label)));  // a failed write still restarts
    restartProgram(std::nullopt);
}

}  // namespace

GtkWidget* buildThemeMenu(const std::string& programFile)
{
    const auto names = listThemes(themeFolders(programFile));
    if (!names)
        return nullptr;
    GtkWidget* menu = gtk_menu_new();
    for (const std::string& name : *names) {
        GtkWidget* item = newMenuItem(name.c_str());
        g_signal_connect(item, "activate", G_CALLBACK(switchTheme), nullptr);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    GtkWidget* themes = newMenuItem(msg(Themes));
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(themes), menu);
    return themes;
}

void applyChosenTheme(const std::string& programFile)
{
    // The toolkit finds themes by name under $GTK_DATA_PREFIX/share/themes, so
    // point it at the installation the theme menu lists, then let it read the
    // user's resource file like its own.
    const std::string folder = themeFolderPath(programFile);
    const auto names = listThemes(folder);
    if (names && !names->empty() && folder.ends_with(kThemesUnderPrefix)) {
        const std::string prefix = folder.substr(0, folder.size() - kThemesUnderPrefix.size());
        setenv("GTK_DATA_PREFIX", prefix.c_str(), 1);
    }
    if (const auto rc = themeResourcePath())
        gtk_rc_add_default_file(rc->c_str());
}
