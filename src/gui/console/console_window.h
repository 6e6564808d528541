// The console: a service window that sends any command to the device by hand
// and shows the log. It is not part of the device's session: it stays open
// while the device goes and comes back.
#pragma once

#include <gtk/gtk.h>

// Opens the console, or brings it to the front when it is open.
void openConsole();

// "key_press_event" of the main window: Control+S opens the console.
gboolean onConsoleHotKey(GtkWidget*, GdkEventKey* event, gpointer);

// The "Send" button's "clicked" handler (and Return in either entry).
void sendConsoleCommand(GtkWidget*, gpointer);

// "key_press_event" of both entries: Return sends, Up and Down browse the history.
gboolean onConsoleEntryKey(GtkWidget*, GdkEventKey* event, gpointer);

// Its widgets' names: "console" (the window), "console-command" and
// "console-data" (the entries), "console-send", "console-autoscroll",
// "console-response" and "console-log-file" (the buttons).

constexpr int kConsoleCommandWidth = 30;
constexpr int kConsoleCommandHeight = 20;
constexpr int kConsoleWidth = 900;
constexpr int kConsoleHeight = 500;
