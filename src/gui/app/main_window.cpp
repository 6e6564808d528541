/*
 * Builds the top-level window: a scroller holding a vertical main box, then the menu bar, an
 * optional startup message and two status rows. The status rows' labels are stored in the shared
 * UI for later updates. The window keeps a fixed size when chooseWindowSizing answers Fixed and is
 * maximized otherwise. Closing it waits until no device operation runs, then closes the session
 * windows inside an operation of its own and exits.
 */
#include "gui/app/main_window.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "gui/app/menus.h"
#include "gui/ui/session_windows.h"
#include "core/app/window_size.h"
#include "gui/firmware/autoflash.h"
#include "gui/console/console_window.h"
#include "core/i18n/messages.h"
#include "device/link/device_operation.h"
#include "gui/ui/builders.h"
#include "gui/ui/dialogs.h"
#include "core/ui/format.h"
#include "gui/ui/shared.h"

namespace {

constexpr int kBorderWidth = 4;

// The close goes through runDeviceOperation so its exchanges count as a device operation; exit(0)
// follows whatever it did.
void closeAndExit()
{
    runDeviceOperation(closeWindowsBeforeExit);
    std::exit(0);
}

gboolean onMainWindowDelete(GtkWidget*, GdkEvent*, gpointer)
{
    // Closing the window ends the program; an unsaved configuration is not
    // asked about. A running device operation (a Write half done) finishes
    // first, and the closing exchanges follow it rather than cut into it.
    whenDeviceFree(closeAndExit);
    return TRUE;  // the window stays until then
}

// An empty 300x10 label: the blank one at the left of the first row matches the variant label's
// width on the right, so the status text stays centred.
GtkWidget* sideLabel()
{
    GtkWidget* label = newLabel("");
    gtk_widget_set_size_request(label, kStatusSideWidth, kStatusSideHeight);
    return label;
}

void buildStatusRows(GtkWidget* main_box)
{
    SharedUi& ui = editSharedUi();

    GtkWidget* row1 = gtk_hbox_new(FALSE, 1);
    gtk_box_pack_start(GTK_BOX(row1), sideLabel(), FALSE, FALSE, 0);
    ui.status_label = newLabel("");
    gtk_misc_set_alignment(GTK_MISC(ui.status_label), 0.5f, 0.5f);
    gtk_widget_modify_font(ui.status_label, ui.font_huge);
    gtk_box_pack_start(GTK_BOX(row1), ui.status_label, TRUE, TRUE, 0);
    ui.variant_label = sideLabel();
    gtk_misc_set_alignment(GTK_MISC(ui.variant_label), 1.0f, 0.5f);
    gtk_box_pack_start(GTK_BOX(row1), ui.variant_label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(main_box), row1, FALSE, FALSE, 1);

    // Row two holds the serial number, centred and top-aligned in the large font, with the mode
    // label in red huge font at its right end.
    GtkWidget* row2 = gtk_hbox_new(FALSE, 0);
    ui.serial_label = newLabel("");
    gtk_misc_set_alignment(GTK_MISC(ui.serial_label), 0.5f, 0.0f);
    gtk_widget_modify_font(ui.serial_label, ui.font_large);
    gtk_box_pack_start(GTK_BOX(row2), ui.serial_label, TRUE, TRUE, 1);
    ui.mode_label = newLabel("");
    // GdkColor's fields are pixel, red, green and blue, so this is full red with no green or blue.
    GdkColor red = {0, 65535, 0, 0};
    gtk_widget_modify_fg(ui.mode_label, GTK_STATE_NORMAL, &red);
    gtk_widget_modify_font(ui.mode_label, ui.font_huge);
    gtk_box_pack_start(GTK_BOX(row2), ui.mode_label, FALSE, FALSE, 1);
    gtk_box_pack_start(GTK_BOX(main_box), row2, FALSE, FALSE, 1);
}

}  // namespace

void closeWindowsBeforeExit()
{
    // Every open window closes as it does when the device goes, so a radio
    // window left open does not leave the device's radio suspended.
    closeSessionWindows();
}

void buildMainWindow(const char* startupText, const std::string& programFile)
{
    parseSharedFonts();
    SharedUi& ui = editSharedUi();

    ui.main_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    const std::string title =
        formatText(msg(MessageId::ProgramTitle), kTitleModels, kVersionMajor, kVersionMinor, kVersionPatch);
    gtk_window_set_title(GTK_WINDOW(ui.main_window), title.c_str());
    g_signal_connect(ui.main_window, "delete-event", G_CALLBACK(onMainWindowDelete), nullptr);
    // Both key handlers see each key press in connection order; one returning TRUE stops the
    // handlers after it.
    g_signal_connect(ui.main_window, "key_press_event", G_CALLBACK(chooseAutoflashFolder), nullptr);
    g_signal_connect(ui.main_window, "key_press_event", G_CALLBACK(onConsoleHotKey), nullptr);
    gtk_container_set_border_width(GTK_CONTAINER(ui.main_window), kBorderWidth);

    ui.main_scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(ui.main_scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(ui.main_window), ui.main_scroller);
    ui.main_box = gtk_vbox_new(FALSE, 0);
    // A box cannot scroll by itself, so it is placed inside the scroller through a viewport.
    gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(ui.main_scroller), ui.main_box);

    createBusyCursor();

    GdkScreen* screen = gtk_widget_get_screen(ui.main_window);
    // Fixed sizing requests kMainWidth x kMainHeight for the scroller and forbids resizing;
    // deviceConnect later changes the scroller's height for each model.
    if (chooseWindowSizing(gdk_screen_get_width(screen), gdk_screen_get_height(screen)) == WindowSizing::Fixed) {
        gtk_widget_set_size_request(ui.main_scroller, kMainWidth, kMainHeight);
        gtk_window_set_resizable(GTK_WINDOW(ui.main_window), FALSE);
    } else {
        gtk_window_maximize(GTK_WINDOW(ui.main_window));
    }

    buildMenuBar(ui.main_box, programFile);
    // An empty startup text shows nothing, just like a null one.
    if (startupText && *startupText)
        showMessage(startupText);

    buildStatusRows(ui.main_box);
    gtk_widget_show_all(ui.main_window);
}
