/*
 * Builds and runs the console window. One static ConsoleState holds its widget pointers.
 * openConsole builds the window only when none is open and otherwise just raises it.
 * buildCommandRow fills the pointers and connects the entries' keys and the Send button. A send
 * goes through runDeviceOperation to sendEntries, which reads both entries and the Response
 * toggle, calls consoleSend and marks the entry whose text was rejected. The window's destroy
 * handler resets every pointer to null, and the send path checks the window pointer before and
 * after consoleSend, so a console closed mid-send is never touched.
 */
#include "gui/console/console_window.h"

#include <gdk/gdkkeysyms.h>

#include <string>

#include "core/console/console_history.h"
#include "device/console/console_send.h"
#include "gui/console/log_view.h"
#include "core/i18n/messages.h"
#include "device/link/device_operation.h"
#include "gui/ui/builders.h"

namespace {

// Fields are pixel, red, green, blue, so this is full red. It is painted as the base of the entry
// whose text consoleSend rejected.
const GdkColor kRefusedColour = {0, 65535, 0, 0};
constexpr int kRowSpacing = 4;
constexpr int kBorderWidth = 4;

// All pointers are null while the console is closed. A null window is the "closed" test used by
// openConsole and sendEntries.
struct ConsoleWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* command_entry = nullptr;
    GtkWidget* data_entry = nullptr;
    GtkWidget* send = nullptr;
    GtkWidget* autoscroll = nullptr;
    GtkWidget* response = nullptr;
    GtkWidget* log_file = nullptr;
};

struct ConsoleState {
    ConsoleWidgets widgets;
};

// A function-local static, so there is one console per process, created on first use.
ConsoleState& console()
{
    static ConsoleState state;
    return state;
}

std::string entryText(GtkWidget* entry)
{
    return gtk_entry_get_text(GTK_ENTRY(entry));
}

void markRefused(GtkWidget* entry, bool refused)
{
    // Passing nullptr drops the override and restores the theme's base colour, so a later send can
    // clear an earlier mark.
    gtk_widget_modify_base(entry, GTK_STATE_NORMAL, refused ? &kRefusedColour : nullptr);
}

// The step is -1 for Up and +1 for Down. The current texts of both entries go to browse along with
// the step, and the pair it returns replaces both entries.
void browseHistory(int step)
{
    const ConsoleWidgets& w = console().widgets;
    const ConsoleTexts texts = consoleHistory().browse(step, entryText(w.command_entry), entryText(w.data_entry));
    gtk_entry_set_text(GTK_ENTRY(w.command_entry), texts.command.c_str());
    gtk_entry_set_text(GTK_ENTRY(w.data_entry), texts.data.c_str());
}

// Must run before buildLogView, because openConsole passes the autoscroll button that this
// function creates.
GtkWidget* buildCommandRow()
{
    ConsoleWidgets& w = console().widgets;
    GtkWidget* row = gtk_hbox_new(FALSE, kRowSpacing);
    gtk_box_pack_start(GTK_BOX(row), newLabel(msg(MessageId::CommandHex)), FALSE, FALSE, 0);
    w.command_entry = named(gtk_entry_new(), "console-command");
    gtk_widget_set_size_request(w.command_entry, kConsoleCommandWidth, kConsoleCommandHeight);
    gtk_box_pack_start(GTK_BOX(row), w.command_entry, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), newLabel(msg(MessageId::DataLabel)), FALSE, FALSE, 0);
    w.data_entry = named(gtk_entry_new(), "console-data");
    gtk_box_pack_start(GTK_BOX(row), w.data_entry, TRUE, TRUE, 0);
    w.send = named(newButton(msg(MessageId::Send)), "console-send");
    gtk_box_pack_start(GTK_BOX(row), w.send, FALSE, FALSE, 0);
    w.autoscroll = named(newCheckButton("Autoscroll"), "console-autoscroll");
    // Autoscroll starts on. Response keeps the check button's default of off, so sends do not wait
    // for a reply until the user ticks it.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w.autoscroll), TRUE);
    gtk_box_pack_start(GTK_BOX(row), w.autoscroll, FALSE, FALSE, 0);
    w.response = named(newCheckButton("Response"), "console-response");
    gtk_box_pack_start(GTK_BOX(row), w.response, FALSE, FALSE, 0);
    w.log_file = named(newLogFileButton(), "console-log-file");
    gtk_box_pack_start(GTK_BOX(row), w.log_file, FALSE, FALSE, 0);

    // Both entries share one handler, so Return, Up and Down work the same from either entry.
    g_signal_connect(w.command_entry, "key_press_event", G_CALLBACK(onConsoleEntryKey), nullptr);
    g_signal_connect(w.data_entry, "key_press_event", G_CALLBACK(onConsoleEntryKey), nullptr);
    g_signal_connect(w.send, "clicked", G_CALLBACK(sendConsoleCommand), nullptr);
    return row;
}

}  // namespace

void openConsole()
{
    ConsoleState& state = console();
    // Already open: the window is only raised. Nothing is rebuilt, so the entries keep their
    // texts.
    if (state.widgets.window) {
        gtk_window_present(GTK_WINDOW(state.widgets.window));
        return;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    state.widgets.window = named(window, "console");
    gtk_window_set_title(GTK_WINDOW(window), msg(MessageId::ConsoleTitle));
    gtk_window_set_default_size(GTK_WINDOW(window), kConsoleWidth, kConsoleHeight);
    gtk_container_set_border_width(GTK_CONTAINER(window), kBorderWidth);

    GtkWidget* box = gtk_vbox_new(FALSE, kRowSpacing);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_box_pack_start(GTK_BOX(box), buildCommandRow(), FALSE, FALSE, 0);
    // buildCommandRow ran on the line before, so state.widgets.autoscroll is already set here.
    // Swapping the two lines would hand the log view a null button.
    gtk_box_pack_start(GTK_BOX(box), buildLogView(state.widgets.autoscroll), TRUE, TRUE, 0);

    // forgetLogView destroys the window itself and returns TRUE. The "destroy" handler below then
    // clears the widget pointers.
    g_signal_connect(window, "delete-event", G_CALLBACK(forgetLogView), nullptr);
    using KeyHandler = gboolean (*)(GtkWidget*, GdkEventKey*, gpointer);
    // The static_cast picks the clearLog overload with the key-handler signature, which G_CALLBACK
    // needs to resolve to a single function.
    g_signal_connect(window, "key_press_event", G_CALLBACK(static_cast<KeyHandler>(clearLog)), nullptr);
    // Resetting to the defaults nulls every pointer at once. This marks the console as closed for
    // openConsole and for a send still in progress.
    g_signal_connect(window, "destroy",
                     G_CALLBACK(+[](GtkWidget*, gpointer) { console().widgets = ConsoleWidgets{}; }), nullptr);
    gtk_widget_show_all(window);
    // The command entry takes the focus, so typing goes straight into it.
    gtk_widget_grab_focus(state.widgets.command_entry);
}

gboolean onConsoleHotKey(GtkWidget*, GdkEventKey* event, gpointer)
{
    // Only Control plus s or S counts, whatever other modifiers are held. Any other key returns
    // FALSE, so the main window still handles it.
    if (!(event->state & GDK_CONTROL_MASK) || (event->keyval != GDK_s && event->keyval != GDK_S))
        return FALSE;
    openConsole();
    return TRUE;
}

namespace {

void sendEntries()
{
    ConsoleState& state = console();
    if (!state.widgets.window)
        return;  // closed while the send waited for the main loop's pass
    const std::string command = entryText(state.widgets.command_entry);
    const std::string data = entryText(state.widgets.data_entry);
    // With Response ticked, consoleSend is asked to await a reply. Otherwise it is told not to
    // wait.
    const ConsoleReply reply = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(state.widgets.response))
                                   ? ConsoleReply::Await
                                   : ConsoleReply::DontAwait;

    const ConsoleSendResult result = consoleSend(command, data, reply);
    if (!state.widgets.window)
        return;  // closed while the reply was awaited
    // Each entry is marked only for its own failure. BadCommand reddens the command entry and
    // clears the data entry's mark, DataTooLong does the reverse, and any other result clears
    // both.
    markRefused(state.widgets.command_entry, result == ConsoleSendResult::BadCommand);
    markRefused(state.widgets.data_entry, result == ConsoleSendResult::DataTooLong);
}

}  // namespace

void sendConsoleCommand(GtkWidget*, gpointer)
{
    // Waiting for a reply lets other handlers run; a send then (a second one,
    // or one during "Read") would mix its frames with the running operation's.
    // The texts stay in the entries for another try.
    runDeviceOperation(sendEntries);
}

// TRUE consumes Return, Up and Down so the entry's own handling of them does not run. Every other
// key returns FALSE and reaches the entry as typing.
gboolean onConsoleEntryKey(GtkWidget*, GdkEventKey* event, gpointer)
{
    switch (event->keyval) {
    case GDK_Return:
        sendConsoleCommand(nullptr, nullptr);
        return TRUE;
    case GDK_Up:
        browseHistory(-1);
        return TRUE;
    case GDK_Down:
        browseHistory(+1);
        return TRUE;
    default:
        return FALSE;
    }
}
