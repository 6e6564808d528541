/*
 * Shows the device's alarm memory in a window of read-only entries, one per alarm memory slot,
 * with an Erase button that sends the erase command. The window and its entry buffers live in one
 * static state. build fills that state and registers the window with the session; onDestroy clears
 * the state and tells the session the window closed. refreshAlarmMemory feeds link responses to
 * the poller and rewrites entries only when it hands back a set of causes. A close from the window
 * manager also goes through closeAlarmMemory, so every close ends in gtk_widget_destroy and
 * onDestroy.
 */
#include "monitors/alarm_memory_window.h"

#include <string>

#include "app/session.h"
#include "i18n/messages.h"
#include "link/link.h"
#include "monitors/alarm_memory_poller.h"
#include "ui/builders.h"

namespace {

constexpr int kCauseEntryWidth = 350;
constexpr int kOuterPadding = 10;
constexpr int kColumnPadding = 10;

struct AlarmMemoryState {
    GtkWidget* alarm_memory_window = nullptr;
    std::array<GtkEntryBuffer*, kAlarmMemoryLength> entries{};
    // Runs from the program's start; opening the window does not reset it, so
    // the first read may wait up to seven passes.
    AlarmMemoryPoller poller;
};

AlarmMemoryState& alarmMemory()
{
    static AlarmMemoryState state;
    return state;
}

void onDestroy(GtkWidget*, gpointer)
{
    AlarmMemoryState& state = alarmMemory();
    state.alarm_memory_window = nullptr;
    // Cleared so that alarmMemoryEntryText, which checks each buffer for null, gives "" once the
    // window is gone.
    state.entries = {};
    sessionWindowClosed(SessionWindow::AlarmMemory);
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer)
{
    closeAlarmMemory();
    return TRUE;  // already destroyed
}

GtkWidget* newColumn(GtkWidget* row)
{
    GtkWidget* column = gtk_vbox_new(FALSE, 1);
    gtk_box_pack_start(GTK_BOX(row), column, FALSE, FALSE, kColumnPadding);
    return column;
}

void build()
{
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER_ALWAYS);
    gtk_window_set_title(GTK_WINDOW(window), msg(AlarmMemory));

    GtkWidget* outer = gtk_vbox_new(FALSE, 1);
    gtk_container_add(GTK_CONTAINER(window), outer);
    GtkWidget* row = gtk_hbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(outer), row, FALSE, FALSE, kOuterPadding);

    GtkWidget* left = newColumn(row);
    gtk_box_pack_start(GTK_BOX(left), newLabel(msg(AlarmMemory)), TRUE, FALSE, 1);
    GtkWidget* erase = newButton(msg(Erase));
    gtk_box_pack_start(GTK_BOX(left), erase, TRUE, FALSE, 1);
    g_signal_connect(erase, "clicked", G_CALLBACK(+[](GtkButton*, gpointer) { sendAlarmMemoryErase(); }), nullptr);

    GtkWidget* right = newColumn(row);
    AlarmMemoryState& state = alarmMemory();
    for (GtkEntryBuffer*& entry : state.entries)
        entry = addReadonlyEntry(right, kCauseEntryWidth);
    state.alarm_memory_window = window;

    // Connected once the entries exist, so a destroy always finds them.
    g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(onDestroy), nullptr);
    gtk_widget_show_all(window);
    // The session is given refresh and close so it can drive this window.
    sessionWindowOpened(SessionWindow::AlarmMemory, refreshAlarmMemory, closeAlarmMemory);
}

}  // namespace

void openAlarmMemory()
{
    // A second open brings the existing window forward instead of building another one.
    if (GtkWidget* window = alarmMemory().alarm_memory_window) {
        gtk_window_present(GTK_WINDOW(window));
        return;
    }
    // Without an open link, no window is built.
    if (linkIsOpen())
        build();
}

void refreshAlarmMemory()
{
    AlarmMemoryState& state = alarmMemory();
    if (!state.alarm_memory_window)
        return;
    // The poller gets every response seen while the window is open; nullopt means no set of causes
    // yet, and the entries keep what they show.
    const std::optional<AlarmCauses> causes = state.poller.pass(linkResponse());
    if (!causes)
        return;
    // Mostly the same causes read again: an entry is only redrawn when its text changes.
    for (size_t i = 0; i < kAlarmMemoryLength; ++i) {
        const std::string text = alarmCauseText((*causes)[i]);
        if (text != gtk_entry_buffer_get_text(state.entries[i]))
            gtk_entry_buffer_set_text(state.entries[i], text.c_str(), -1);
    }
}

void closeAlarmMemory()
{
    if (GtkWidget* window = alarmMemory().alarm_memory_window)
        gtk_widget_destroy(window);
}

GtkWidget* alarmMemoryWindow()
{
    return alarmMemory().alarm_memory_window;
}

const char* alarmMemoryEntryText(int index)
{
    const AlarmMemoryState& state = alarmMemory();
    // An out-of-range index, or a closed window whose buffers were cleared, gives an empty string.
    if (index < 0 || index >= static_cast<int>(kAlarmMemoryLength) || !state.entries[static_cast<size_t>(index)])
        return "";
    return gtk_entry_buffer_get_text(state.entries[static_cast<size_t>(index)]);
}
