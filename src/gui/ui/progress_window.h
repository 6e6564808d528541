// The one window the long operations show while they run: a title, an
// optional line naming what the operation talks to, and a bar. It cannot be
// closed by its frame (a device would be left half written, or a check lose
// its bar), and it is destroyed with its holder on every path. What differs
// between the operations on screen is in ProgressWindowLook.
#pragma once

#include <gtk/gtk.h>

#include "core/link/operation_progress.h"

// How the window stands and paces itself.
struct ProgressWindowLook {
    const char* title = "";
    int barWidth = 600;
    int barHeight = 40;
    int border = 4;
    bool subjectLine = false;  // a line of barWidth x barHeight over the bar, for `subject`
    int rowSpacing = 0;        // between the subject line and the bar
    int barPadding = 0;        // above and below the bar
    bool centredAlways = true;     // kept centred, or only placed centred
    bool menuHint = true;          // a bare window without the usual decorations
    bool overMainWindow = false;   // transient for the main window
    bool presentAtOnce = false;    // raised when shown
    bool pauseAfterOpening = false;
    // A pause (10 ms, then pending events) at each step but the bulk
    // transfer's, so a fast check stays readable; otherwise only pending events.
    bool pauseOnSteps = false;
};

class ProgressWindow {
public:
    explicit ProgressWindow(const ProgressWindowLook& look);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // The bar's fraction, its text when the step brings one, the subject line
    // when there is one, then the pacing of the look.
    void show(const OperationProgress& progress);
    ProgressListener listener();

    // Out of sight for a question, and back.
    void hide();
    void showAgain();

private:
    ProgressWindowLook look_;
    GtkWidget* window_ = nullptr;
    GtkWidget* subject_ = nullptr;
    GtkWidget* bar_ = nullptr;
};
