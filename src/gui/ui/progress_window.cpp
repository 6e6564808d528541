/*
 * Builds one modal progress window from a look, then turns each progress report into bar, text and
 * subject-line updates while keeping the toolkit painting. The constructor fixes the layout once:
 * a bare bar when there is neither a subject line nor bar padding, otherwise a column holding
 * them. listener() hands out a callback bound to this object, so the window must outlive every
 * operation that holds that callback. The destructor destroys the toplevel.
 */
#include "gui/ui/progress_window.h"

#include <gtk/gtk.h>

#include "gui/ui/shared.h"

ProgressWindow::ProgressWindow(const ProgressWindowLook& look) : look_(look)
{
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), look_.title);
    // Modal: the menus must not start a second operation while this one pumps events.
    gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
    gtk_window_set_position(GTK_WINDOW(window_), look_.centredAlways ? GTK_WIN_POS_CENTER_ALWAYS : GTK_WIN_POS_CENTER);
    if (look_.menuHint)
        gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_MENU);
    if (GtkWidget* main = sharedUi().main_window; look_.overMainWindow && main)
        gtk_window_set_transient_for(GTK_WINDOW(window_), GTK_WINDOW(main));
    gtk_container_set_border_width(GTK_CONTAINER(window_), look_.border);
    // Returning true from delete-event stops the frame from closing the window, so only the
    // destructor removes it.
    g_signal_connect(window_, "delete-event", G_CALLBACK(gtk_true), nullptr);

    bar_ = gtk_progress_bar_new();
    gtk_widget_set_size_request(bar_, look_.barWidth, look_.barHeight);
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_), 0.0);
    // Bar padding needs a box to apply to, so a column is built even when there is no subject
    // line.
    if (look_.subjectLine || look_.barPadding > 0) {
        GtkWidget* column = gtk_vbox_new(FALSE, look_.rowSpacing);
        gtk_container_add(GTK_CONTAINER(window_), column);
        if (look_.subjectLine) {
            subject_ = gtk_label_new("");
            gtk_misc_set_alignment(GTK_MISC(subject_), 0.5f, 0.5f);
            gtk_widget_set_size_request(subject_, look_.barWidth, look_.barHeight);
            gtk_box_pack_start(GTK_BOX(column), subject_, FALSE, FALSE, 0);
        }
        gtk_box_pack_start(GTK_BOX(column), bar_, FALSE, FALSE, look_.barPadding);
    } else {
        gtk_container_add(GTK_CONTAINER(window_), bar_);
    }

    // Shown whole before it is presented, so it is centred at its full size.
    gtk_widget_show_all(window_);
    if (look_.presentAtOnce)
        gtk_window_present(GTK_WINDOW(window_));
    if (look_.pauseAfterOpening)
        pauseStep();
}

ProgressWindow::~ProgressWindow()
{
    gtk_widget_destroy(window_);
}

void ProgressWindow::show(const OperationProgress& progress)
{
    GtkProgressBar* bar = GTK_PROGRESS_BAR(bar_);
    // An empty subject leaves the previous text in place instead of blanking the line.
    if (subject_ && !progress.subject.empty())
        gtk_label_set_text(GTK_LABEL(subject_), progress.subject.c_str());
    // per_mille runs from 0 to 1000, so 250 becomes a fraction of 0.25, a quarter-filled bar.
    gtk_progress_bar_set_fraction(bar, progress.per_mille / 1000.0);
    if (!progress.step.empty())
        gtk_progress_bar_set_text(bar, progress.step.c_str());
    // Transfer reports only pump events, so the bulk transfer is not slowed by 10 ms on every
    // block.
    if (look_.pauseOnSteps && progress.stage != OperationStage::Transferring)
        pauseStep();
    else
        pumpEvents();
}

ProgressListener ProgressWindow::listener()
{
    // Captures this without owning it, so calling the listener after the window is destroyed is
    // not allowed.
    return [this](const OperationProgress& progress) { show(progress); };
}

void ProgressWindow::hide()
{
    gtk_widget_hide(window_);
}

void ProgressWindow::showAgain()
{
    gtk_widget_show(window_);
}
