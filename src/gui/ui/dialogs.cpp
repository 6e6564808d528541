/*
 * Shows one message box at a time, tracked in a function-local static, asks modal yes/no questions
 * and switches the main window's busy cursor. showMessage replaces any open message. OK, the
 * window frame and destruction from elsewhere all clear the tracked pointer, which
 * waitForMessageBox polls while pumping events. While setExitAfterMessage(true) is in force,
 * dismissing a message through OK or the frame ends the process.
 */
#include "gui/ui/dialogs.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "core/i18n/messages.h"
#include "platform/clock.h"
#include "gui/ui/builders.h"
#include "gui/ui/shared.h"

namespace {

constexpr int kSpacerWidth = 250;
constexpr int kSpacerHeight = 15;
constexpr int kOkWidth = 80;
constexpr int kOkHeight = 25;
constexpr unsigned kWaitStepMs = 50;

struct MessageBoxState {
    GtkWidget* message_box = nullptr;
    bool exit_after_message = false;
};

MessageBoxState& box()
{
    static MessageBoxState state;
    return state;
}

// "OK" and the window frame both end up here.
void dismissMessageBox()
{
    GtkWidget* window = box().message_box;
    // Cleared before destroying, so the destroy handler finds no match and messageBoxOpen already
    // reads false.
    box().message_box = nullptr;
    if (window)
        gtk_widget_destroy(window);
    // Checked after the window is gone. A box replaced by showMessage never reaches this check.
    if (box().exit_after_message)
        std::exit(0);
}

// Destroyed some other way, the box is no longer the open message: a wait for
// it would otherwise go on for ever, and the next message would destroy it again.
void forgetDestroyedBox(GtkWidget* window, gpointer)
{
    if (box().message_box == window)
        box().message_box = nullptr;
}

void onMessageOk(GtkButton*, gpointer)
{
    dismissMessageBox();
}

gboolean onMessageDelete(GtkWidget*, GdkEvent*, gpointer)
{
    dismissMessageBox();
    return TRUE;  // already destroyed
}

GtkWidget* spacer(int width, int height)
{
    GtkWidget* label = gtk_label_new("");
    gtk_widget_set_size_request(label, width, height);
    gtk_widget_show(label);
    return label;
}

}  // namespace

void showMessage(const char* text)
{
    if (box().message_box) {
        GtkWidget* old = box().message_box;
        // Forgotten before it is destroyed, so replacing a message neither stacks windows nor runs
        // the exit check.
        box().message_box = nullptr;
        gtk_widget_destroy(old);
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    box().message_box = window;
    gtk_widget_set_name(window, kMessageBoxName);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER_ALWAYS);
    gtk_window_set_title(GTK_WINDOW(window), msg(MessageId::MessageTitle));
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    g_signal_connect(window, "delete-event", G_CALLBACK(onMessageDelete), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(forgetDestroyedBox), nullptr);

    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), column);
    // The two 250x15 spacers set the box's minimum width and the space above and below the text.
    gtk_box_pack_start(GTK_BOX(column), spacer(kSpacerWidth, kSpacerHeight), FALSE, FALSE, 1);
    gtk_box_pack_start(GTK_BOX(column), newLabel(text), FALSE, FALSE, 1);
    gtk_box_pack_start(GTK_BOX(column), spacer(kSpacerWidth, kSpacerHeight), FALSE, FALSE, 1);

    GtkWidget* row = gtk_hbox_new(FALSE, 1);
    GtkWidget* filler = gtk_label_new("");
    // The expanding empty label pushes the 80x25 OK button to the right edge.
    gtk_box_pack_start(GTK_BOX(row), filler, TRUE, TRUE, 1);
    GtkWidget* ok = gtk_button_new_with_label("OK");
    gtk_widget_set_size_request(ok, kOkWidth, kOkHeight);
    g_signal_connect(ok, "clicked", G_CALLBACK(onMessageOk), nullptr);
    gtk_box_pack_start(GTK_BOX(row), ok, FALSE, FALSE, 1);
    gtk_box_pack_start(GTK_BOX(column), row, TRUE, TRUE, 1);

    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
}

bool messageBoxOpen()
{
    return box().message_box != nullptr;
}

void waitForMessageBox()
{
    while (messageBoxOpen()) {
        // Pumping lets the OK click or a frame close be handled; the loop checks again every 50
        // ms.
        pumpEvents();
        platformSleepMilliseconds(kWaitStepMs);
    }
}

void setExitAfterMessage(bool exit)
{
    box().exit_after_message = exit;
}

bool askQuestion(GtkWidget* parent, const char* text)
{
    GtkWidget* dialog = gtk_dialog_new_with_buttons(msg(MessageId::Question), GTK_WINDOW(parent),
                                                    GTK_DIALOG_DESTROY_WITH_PARENT, msg(MessageId::Yes),
                                                    GTK_RESPONSE_ACCEPT, msg(MessageId::No), GTK_RESPONSE_NONE,
                                                    nullptr);
    gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(parent));
    // Before the main window exists (the update question at start-up) there is no parent to centre on.
    gtk_window_set_position(GTK_WINDOW(dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    GtkWidget* label = newLabel(text);
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), label);
    // gtk_dialog_run blocks in its own loop. Closing the dialog from its frame gives a response
    // other than accept, so it counts as "No".
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return response == GTK_RESPONSE_ACCEPT;
}

void busyBegin()
{
    // Sleeping and pumping on both sides of the cursor change lets pending drawing and the new
    // cursor be processed before returning.
    platformSleepMilliseconds(10);
    pumpEvents();
    GtkWidget* window = sharedUi().main_window;
    // The GdkWindow exists only once the main window is realized; before that no cursor is set.
    if (window && window->window)
        gdk_window_set_cursor(window->window, sharedUi().busy_cursor);
    platformSleepMilliseconds(10);
    pumpEvents();
}

void busyEnd()
{
    GtkWidget* window = sharedUi().main_window;
    // A null cursor returns the window to its default.
    if (window && window->window)
        gdk_window_set_cursor(window->window, nullptr);
}
