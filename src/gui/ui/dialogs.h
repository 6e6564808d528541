// The message box (one at a time, non-blocking), the yes/no question and the busy cursor.
#pragma once

#include <gtk/gtk.h>

// Shows the message box with the text, replacing any open one. Returns at once.
void showMessage(const char* text);
bool messageBoxOpen();
// Runs toolkit iterations, sleeping 50 ms between batches, until the message box is closed.
void waitForMessageBox();
// When set, dismissing the message box ends the program with exit status 0.
void setExitAfterMessage(bool exit);
// The message box's window is named so, its one button reads "OK".
constexpr const char* kMessageBoxName = "message-box";

// Modal question; true when the user chose "Yes". Closing the dialog counts as "No".
bool askQuestion(GtkWidget* parent, const char* text);

// The watch cursor over the main window, drawn before a long operation starts.
void busyBegin();
void busyEnd();
