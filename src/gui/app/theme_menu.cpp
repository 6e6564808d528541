/*
 * Lists the themes beside the program as a Themes submenu; an item writes its name to the theme
 * resource and restarts. At start-up the toolkit is told to read that resource. When the chosen
 * theme exists only in the installation's share/themes folder, a guard points GTK_DATA_PREFIX at
 * the installation while gtk_init runs. The guard later restores the previous value, or removes
 * the variable.
 */
#include "gui/app/theme_menu.h"

#include <gtk/gtk.h>

#include <string_view>

#include "device/link/restart_program.h"
#include "core/app/themes.h"
#include "core/i18n/messages.h"
#include "platform/files.h"
#include "gui/ui/builders.h"

namespace {

constexpr std::string_view kThemesUnderPrefix = "/share/themes";
constexpr char kDataPrefixVariable[] = "GTK_DATA_PREFIX";
constexpr size_t kResourceReadLimit = 4096;


// The theme name comes from the clicked item's label, because the handler is connected with no
// data pointer.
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
    GtkWidget* themes = newMenuItem(msg(MessageId::Themes));
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(themes), menu);
    return themes;
}

ThemePrefixWhileStarting::ThemePrefixWhileStarting(const std::string& prefix) : set_(true)
{
    // GLib's setters: the C library's setenv is not on every system.
    if (const char* previous = g_getenv(kDataPrefixVariable))
        previous_ = previous;
    g_setenv(kDataPrefixVariable, prefix.c_str(), TRUE);
}

ThemePrefixWhileStarting::~ThemePrefixWhileStarting()
{
    // A default-constructed guard never touched the variable, so there is nothing to restore.
    if (!set_)
        return;
    // previous_ is empty when the variable was unset before, so it is removed again.
    if (previous_)
        g_setenv(kDataPrefixVariable, previous_->c_str(), TRUE);
    else
        g_unsetenv(kDataPrefixVariable);
}

std::unique_ptr<ThemePrefixWhileStarting> applyChosenTheme(const std::string& programFile)
{
    const auto rc = themeResourcePath();
    // Without a resource path, nothing is added to the toolkit and no prefix is set.
    if (!rc)
        return nullptr;
    gtk_rc_add_default_file(rc->c_str());

    // The toolkit finds a theme by name in ~/.themes and under its own data
    // prefix; only a theme found nowhere but beside the installation needs the
    // prefix pointed there.
    const auto text = platformReadFile(*rc, kResourceReadLimit);
    const auto name = text ? themeNameInResource(std::string_view(reinterpret_cast<const char*>(text->data()),
                                                                  text->size()))
                           : std::nullopt;
    const std::string folder = themeFolderPath(programFile);
    // Any missing piece leaves the prefix alone: an unreadable resource, no theme name, a folder
    // not ending in /share/themes, or no folder of that theme.
    if (!name || !folder.ends_with(kThemesUnderPrefix) || !platformIsFolder(folder + "/" + *name))
        return nullptr;
    const auto userFolder = userThemeFolder();
    gchar* toolkitFolder = gtk_rc_get_theme_dir();
    const bool foundElsewhere = (userFolder && platformIsFolder(*userFolder + "/" + *name)) ||
                                (toolkitFolder && platformIsFolder(std::string(toolkitFolder) + "/" + *name));
    // gtk_rc_get_theme_dir returns a newly allocated string, freed here after its one use.
    g_free(toolkitFolder);
    if (foundElsewhere)
        return nullptr;
    // Cuts the suffix off the folder; for example, /opt/kv/share/themes gives the prefix /opt/kv.
    return std::make_unique<ThemePrefixWhileStarting>(folder.substr(0, folder.size() - kThemesUnderPrefix.size()));
}
