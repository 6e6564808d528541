/*
 * Drives the BLE firmware update from its menu entry. It checks that the device link is open, lets
 * the user pick a .ble file, and loads and validates it. It then runs the update while a modal
 * progress window shows each step. The window's pointers live in a function-local static, so
 * showStatus, which runBleUpdate calls back, finds the window without a parameter and does nothing
 * once it is closed.
 */
#include "radio/ble_update_window.h"

#include <gtk/gtk.h>

#include "firmware/flash_window.h"
#include "i18n/messages.h"
#include "link/link.h"
#include "radio/ble_firmware.h"
#include "radio/ble_update.h"
#include "ui/dialogs.h"
#include "ui/shared.h"

namespace {

constexpr int kBorderWidth = 4;
constexpr int kBarWidth = 600;
constexpr int kBarHeight = 40;
constexpr int kBarPadding = 5;
constexpr char kFilePattern[] = "*.ble";

struct ProgressWindow {
    GtkWidget* window = nullptr;
    GtkWidget* bar = nullptr;
};

ProgressWindow& progressWindow()
{
    // Shared by open, close and showStatus; both pointers are null whenever no window is open.
    static ProgressWindow state;
    return state;
}

gboolean refuseClosing(GtkWidget*, GdkEvent*, gpointer)
{
    return TRUE;  // the module would be left half written
}

void openProgressWindow()
{
    ProgressWindow& p = progressWindow();
    p.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_modal(GTK_WINDOW(p.window), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(p.window), GDK_WINDOW_TYPE_HINT_MENU);
    gtk_window_set_position(GTK_WINDOW(p.window), GTK_WIN_POS_CENTER_ALWAYS);
    gtk_container_set_border_width(GTK_CONTAINER(p.window), kBorderWidth);
    gtk_window_set_title(GTK_WINDOW(p.window), msg(LoadingFirmwareDoNotClose));
    g_signal_connect(p.window, "delete-event", G_CALLBACK(refuseClosing), nullptr);

    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(p.window), column);
    p.bar = gtk_progress_bar_new();
    gtk_widget_set_size_request(p.bar, kBarWidth, kBarHeight);
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(p.bar), 0.0);
    gtk_box_pack_start(GTK_BOX(column), p.bar, FALSE, FALSE, kBarPadding);
    gtk_widget_show_all(p.window);
}

void closeProgressWindow()
{
    ProgressWindow& p = progressWindow();
    if (p.window)
        gtk_widget_destroy(p.window);
    // Resetting the pointers to null means a later showStatus finds no window rather than a
    // destroyed one.
    p = ProgressWindow{};
}

void showStatus(const BleUpdateStatus& status)
{
    ProgressWindow& p = progressWindow();
    if (!p.window)
        return;
    gtk_progress_bar_set_text(GTK_PROGRESS_BAR(p.bar), status.step.c_str());
    // per_mille is divided by 1000 to give GTK's 0-to-1 fraction, so 250 fills a quarter of the
    // bar.
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(p.bar), status.per_mille / 1000.0);
    // Pumping events lets the bar repaint while runBleUpdate keeps control of the main loop.
    pumpEvents();
}

}  // namespace

void onBleFirmwareUpdate()
{
    if (!linkIsOpen()) {
        // The module is reached only through the device: say what is missing
        // rather than leave the menu item looking dead.
        showMessage(msg(ConnectTheProgrammingDevice));
        return;
    }
    const auto path = chooseFirmwareFile(kFilePattern);
    if (!path)
        return;
    BleImage image;
    switch (loadBleFile(*path, &image)) {
    case BleFileCheck::Unreadable:
        showMessage(msg(CannotOpenFile));
        return;
    case BleFileCheck::Corrupted:
        showMessage(msg(FileCorrupted));
        return;
    case BleFileCheck::Usable:
        break;
    }

    // The window opens just before the update and closes right after it, whatever the result, so
    // any failure message appears only once the window is gone.
    openProgressWindow();
    const BleUpdateResult result = runBleUpdate(image, showStatus);
    closeProgressWindow();
    if (!result.ok)
        showMessage(msg(result.message));
}
