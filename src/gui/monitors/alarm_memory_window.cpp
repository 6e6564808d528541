/*
 * Builds and refreshes the alarm memory window through the shared session-window routines. It
 * shows kAlarmMemoryLength read-only cause entries and an Erase button that calls
 * sendAlarmMemoryErase. kRoutines hands the session code this window's poller, refresh and forget.
 * refreshAlarmMemory takes the poller's latest causes and rewrites only the entries whose text
 * changed. The poller lives in the same static state as the entry buffers and outlasts each
 * opening.
 */
#include "gui/monitors/alarm_memory_window.h"

#include <gtk/gtk.h>

#include <string>

#include "gui/ui/session_windows.h"
#include "core/i18n/messages.h"
#include "device/link/link.h"
#include "device/monitors/alarm_memory_poller.h"
#include "gui/ui/builders.h"

namespace {

constexpr int kCauseEntryWidth = 350;
constexpr int kOuterPadding = 10;
constexpr int kColumnPadding = 10;

struct AlarmMemoryState {
    // The buffers are null while the window is closed. forget resets them, and build fills them in
    // row order.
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

// forget clears only the buffers, so a reopened window continues the same poll count.
constexpr SessionWindowRoutines kRoutines{
    .which = SessionWindow::AlarmMemory,
    .poller = []() -> FramePoller* { return &alarmMemory().poller; },
    .refresh = refreshAlarmMemory,
    .forget = [] { alarmMemory().entries = {}; },  // the poll counter runs on
};

GtkWidget* newColumn(GtkWidget* row)
{
    GtkWidget* column = gtk_vbox_new(FALSE, 1);
    gtk_box_pack_start(GTK_BOX(row), column, FALSE, FALSE, kColumnPadding);
    return column;
}

void build()
{
    GtkWidget* window = named(newSessionWindow(msg(MessageId::AlarmMemory)), "alarm-memory");

    GtkWidget* outer = gtk_vbox_new(FALSE, 1);
    gtk_container_add(GTK_CONTAINER(window), outer);
    GtkWidget* row = gtk_hbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(outer), row, FALSE, FALSE, kOuterPadding);

    GtkWidget* left = newColumn(row);
    gtk_box_pack_start(GTK_BOX(left), newLabel(msg(MessageId::AlarmMemory)), TRUE, FALSE, 1);
    GtkWidget* erase = newButton(msg(MessageId::Erase));
    gtk_box_pack_start(GTK_BOX(left), erase, TRUE, FALSE, 1);
    g_signal_connect(erase, "clicked", G_CALLBACK(+[](GtkButton*, gpointer) { sendAlarmMemoryErase(); }), nullptr);

    GtkWidget* right = newColumn(row);
    AlarmMemoryState& state = alarmMemory();
    // Entry i is named "alarm-memory-cause-i" and later shows (*causes)[i], so names, rows and
    // causes share one index.
    for (size_t i = 0; i < kAlarmMemoryLength; ++i) {
        const EntryField cause = addReadonlyEntry(right, kCauseEntryWidth);
        named(cause.entry, ("alarm-memory-cause-" + std::to_string(i)).c_str());
        state.entries[i] = cause.buffer;
    }
    showSessionWindow(window, kRoutines);
}

}  // namespace

void openAlarmMemory()
{
    // An open window is only raised. A closed one is built only with the link open, so with no
    // device nothing happens.
    if (!presentSessionWindow(SessionWindow::AlarmMemory) && linkIsOpen())
        build();
}

void refreshAlarmMemory()
{
    AlarmMemoryState& state = alarmMemory();
    // While the window is closed, no update is taken from the poller.
    if (!sessionWindowOpen(SessionWindow::AlarmMemory))
        return;
    const std::optional<AlarmCauses> causes = state.poller.takeUpdate();
    if (!causes)
        return;
    // Mostly the same causes read again: an entry is only redrawn when its text changes.
    for (size_t i = 0; i < kAlarmMemoryLength; ++i) {
        const std::string text = alarmCauseText((*causes)[i]);
        // The std::string is compared with the buffer's C string by content.
        if (text != gtk_entry_buffer_get_text(state.entries[i]))
            gtk_entry_buffer_set_text(state.entries[i], text.c_str(), -1);
    }
}

void closeAlarmMemory()
{
    destroySessionWindow(SessionWindow::AlarmMemory);
}
