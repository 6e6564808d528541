#include "gui/app/menus.h"

#include <gtk/gtk.h>

#include "gui/app/language_menu.h"
#include "gui/app/theme_menu.h"
#include "gui/config/cfg_pages.h"
#include "gui/firmware/flash_window.h"
#include "core/i18n/messages.h"
#include "device/link/device_operation.h"
#include "device/link/device_reset.h"
#include "gui/radio/ble_update_window.h"
#include "gui/ui/builders.h"
#include "gui/ui/dialogs.h"
#include "gui/update/update_window.h"

namespace {

void appendItem(GtkWidget* menu, MessageId message, void (*action)())
{
    GtkWidget* item = newMenuItem(msg(message));
    g_signal_connect_swapped(item, "activate", G_CALLBACK(action), nullptr);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
}

GtkWidget* buildToolsMenu()
{
    GtkWidget* menu = gtk_menu_new();
    // The items that talk to the device do nothing while another device operation runs.
    // So do the files: a transfer under way is filling the pages (or writing
    // them out), and a file saved or loaded in its midst would hold, or leave,
    // half of one configuration and half of another.
    appendItem(menu, MessageId::FirmwareUpdate, [] { runDeviceOperation(onFirmwareUpdate); });
    appendItem(menu, MessageId::BleModuleFirmwareUpdate, [] { runDeviceOperation(onBleFirmwareUpdate); });
    appendItem(menu, MessageId::ReadConfigurationFromFile, [] { runDeviceOperation(loadConfigurationFromFile); });
    appendItem(menu, MessageId::WriteConfigurationToFile, [] { runDeviceOperation(saveConfigurationToFile); });
    appendItem(menu, MessageId::DeviceReset, [] { runDeviceOperation(onDeviceReset); });
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), buildUpdateToggleItem());
    GtkWidget* tools = newMenuItem(msg(MessageId::Tools));
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(tools), menu);
    return tools;
}

}  // namespace

void onDeviceReset()
{
    // Without a device, or when the command never left, there is nothing to report.
    if (resetDevice())
        showMessage("Reset OK");
}

void buildMenuBar(GtkWidget* main_box, const std::string& programFile)
{
    GtkWidget* bar = gtk_menu_bar_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), buildToolsMenu());
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), buildLanguageMenu());
    if (GtkWidget* themes = buildThemeMenu(programFile))
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), themes);
    gtk_box_pack_start(GTK_BOX(main_box), bar, FALSE, FALSE, 0);
    gtk_widget_show_all(bar);
}
