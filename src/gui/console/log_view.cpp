/*
 * Keeps one text view in step with the log held in core. A static LogViewState holds the buffer,
 * the view and the autoscroll button. onLogChanged is registered as the log's listener for as long
 * as the view exists. Each update either reloads the whole text or appends to the end, then
 * scrolls when autoscroll is ticked. forgetView clears the state and unregisters the listener,
 * both on the window's delete-event and on the view's destroy. The log-file button starts or stops
 * file logging and repaints itself from logFileOpen.
 */
#include "gui/console/log_view.h"

#include <gdk/gdkkeysyms.h>

#include <string>

#include "core/console/log.h"
#include "core/i18n/messages.h"
#include "core/settings/settings.h"
#include "gui/ui/builders.h"
#include "gui/ui/dialogs.h"
#include "gui/ui/file_chooser.h"
#include "gui/ui/shared.h"

namespace {

const GdkColor kStopLoggingColour = {0, 65535, 0, 0};

// A null buffer means no view exists. onLogChanged and the realize handler both check it before
// touching widgets.
struct LogViewState {
    GtkTextBuffer* buffer = nullptr;
    GtkWidget* text_view = nullptr;
    GtkWidget* autoscroll = nullptr;
};

LogViewState& view()
{
    static LogViewState state;
    return state;
}

void forgetView()
{
    // The state is cleared before the listener goes, and every handler guards on the buffer being
    // non-null.
    view() = LogViewState{};
    setLogListener(nullptr);
}

void showWholeLog(GtkTextBuffer* buffer)
{
    const std::string_view text = logText();
    // The explicit length is passed, so the string_view need not end in a NUL.
    gtk_text_buffer_set_text(buffer, text.data(), static_cast<gint>(text.size()));
}

// The end of the text into sight, the way a terminal follows its output.
void scrollToEnd()
{
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(view().buffer, &end);
    GtkTextView* text_view = GTK_TEXT_VIEW(view().text_view);
    gtk_text_view_backward_display_line(text_view, &end);
    gtk_text_view_forward_display_line(text_view, &end);
    // With use_align FALSE and a zero margin, the view scrolls only as far as needed to bring the
    // iterator into sight.
    gtk_text_view_scroll_to_iter(text_view, &end, 0.0, FALSE, 0.0, 0.0);
}

void onLogChanged(const LogViewUpdate& update)
{
    LogViewState& state = view();
    if (!state.buffer)
        return;
    // A reload replaces all the text, which is how a cleared log empties the view. Otherwise only
    // the new text is inserted at the end.
    if (update.reload) {
        showWholeLog(state.buffer);
    } else {
        GtkTextIter end;
        gtk_text_buffer_get_end_iter(state.buffer, &end);
        gtk_text_buffer_insert(state.buffer, &end, update.appended.data(), static_cast<gint>(update.appended.size()));
    }
    if (!gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(state.autoscroll)))
        return;
    // Pending events run before the scroll, and they may destroy the view, hence the recheck
    // below.
    pumpEvents();
    // The events may have closed the console.
    if (view().buffer)
        scrollToEnd();
}

void paintLogFileButton(GtkWidget* button)
{
    const bool logging = logFileOpen();
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
    gtk_label_set_text(GTK_LABEL(label), msg(logging ? MessageId::StopLogging : MessageId::LogToFile));
    // All three states get the colour, so the label stays red when hovered or pressed, not only at
    // rest. Passing nullptr returns each state to the theme colour.
    for (GtkStateType state : {GTK_STATE_NORMAL, GTK_STATE_PRELIGHT, GTK_STATE_ACTIVE})
        gtk_widget_modify_fg(label, state, logging ? &kStopLoggingColour : nullptr);
}

// The chosen file, or "" when the user cancelled. Remembers the folder.
std::string chooseLogFile(GtkWidget* parent)
{
    FileChooserSetup setup;
    setup.title = msg(MessageId::SelectLogFile);
    setup.parent = GTK_WINDOW(parent);
    setup.action = GTK_FILE_CHOOSER_ACTION_SAVE;
    setup.acceptLabel = msg(MessageId::Save);
    setup.folder = SettingsFolder::Log;
    // A cancel maps to an empty string, which toggleLogFile treats as "do nothing".
    return runFileChooser(setup).value_or("");
}

}  // namespace

GtkWidget* buildLogView(GtkWidget* autoscroll)
{
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    GtkTextBuffer* buffer = gtk_text_buffer_new(nullptr);
    GtkWidget* text_view = named(gtk_text_view_new_with_buffer(buffer), "console-log");
    // From here the view owns the buffer. The pointer kept in LogViewState is valid only while the
    // view lives, which is why the view's destroy handler forgets it.
    g_object_unref(buffer);  // the view holds it
    // The log is written by the program only; typing into it would make the view lie.
    gtk_text_view_set_editable(GTK_TEXT_VIEW(text_view), FALSE);
    gtk_container_add(GTK_CONTAINER(scroller), text_view);
    showWholeLog(buffer);

    // The state is filled before the listener is registered, so the first update already finds the
    // buffer.
    view() = LogViewState{buffer, text_view, autoscroll};
    // Whichever way the view goes, it stops following the log.
    g_signal_connect(text_view, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { forgetView(); }), nullptr);
    // Registered after the whole text was loaded, so later updates only need to append to it.
    setLogListener(onLogChanged);

    // Scrolled once it has its size, so the end is in sight when the window shows.
    g_signal_connect(text_view, "realize", G_CALLBACK(+[](GtkWidget*, gpointer) {
                         if (view().buffer)
                             scrollToEnd();
                     }),
                     nullptr);
    gtk_widget_show_all(scroller);
    return scroller;
}

GtkWidget* newLogFileButton()
{
    GtkWidget* button = newButton(msg(MessageId::LogToFile));
    paintLogFileButton(button);
    g_signal_connect(button, "clicked", G_CALLBACK(toggleLogFile), nullptr);
    return button;
}

void toggleLogFile(GtkButton* button, gpointer)
{
    if (logFileOpen()) {
        stopLogFile();
    } else {
        // The chooser's parent is the button's toplevel, the console window, so the chooser opens
        // over it.
        const std::string path = chooseLogFile(gtk_widget_get_toplevel(GTK_WIDGET(button)));
        if (path.empty())
            return;
        // When starting fails, logFileOpen stays false and the repaint below keeps "Log to file".
        if (!startLogFile(path))
            showMessage(msg(MessageId::CannotOpenFile));
    }
    paintLogFileButton(GTK_WIDGET(button));
}

gboolean clearLog(GtkWidget*, GdkEventKey* event, gpointer)
{
    // Every key but F8 returns FALSE and goes on to its usual handling.
    if (event->keyval != GDK_F8)
        return FALSE;
    clearLog();  // the view empties through the listener
    return TRUE;
}

gboolean forgetLogView(GtkWidget* window, GdkEvent*, gpointer)
{
    // Calling forgetView here and again from the view's destroy handler is harmless: each call
    // only resets the state to empty. Returning TRUE stops GTK's default delete handling, since
    // the window is destroyed here.
    forgetView();
    gtk_widget_destroy(window);
    return TRUE;
}
