// The log's view in the console window, the log-to-file button and the F8 key.
#pragma once

#include <gtk/gtk.h>

// A scrolled window with a text view of the whole log (named "console-log"),
// scrolled to its end, that follows the log from now on. `autoscroll` is the check button that
// decides whether new text scrolls into sight.
GtkWidget* buildLogView(GtkWidget* autoscroll);

// The log-to-file button: "Stop logging" in red while a log file is open,
// "Log to file" otherwise. Its "clicked" handler is toggleLogFile.
GtkWidget* newLogFileButton();
void toggleLogFile(GtkButton* button, gpointer);

// "key_press_event" of the console window: F8 empties the log and its view.
gboolean clearLog(GtkWidget*, GdkEventKey* event, gpointer);

// "delete-event" of the console window: destroys it; the view stops following the log.
gboolean forgetLogView(GtkWidget* window, GdkEvent*, gpointer);
