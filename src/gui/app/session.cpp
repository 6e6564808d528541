/*
 * Holds the connected UI in one function-local static. Setting it also hands the write button to
 * setWriteButton, and teardown destroys the widgets before resetting it.
 */
#include "gui/app/session.h"

#include <gtk/gtk.h>

#include "gui/config/mark_widgets.h"
#include "gui/ui/session_windows.h"

namespace {

struct SessionState {
    ConnectedUi ui;
};

SessionState& session()
{
    static SessionState state;
    return state;
}

}  // namespace

void setConnectedUi(const ConnectedUi& ui)
{
    session().ui = ui;
    setWriteButton(ui.write_button);
}

void teardownSession()
{
    ConnectedUi& ui = session().ui;
    // Destroying the notebook also forgets the page widgets and the vehicle selection.
    if (ui.notebook)
        gtk_widget_destroy(ui.notebook);
    if (ui.button_area)
        gtk_widget_destroy(ui.button_area);
    // Resetting to an empty ConnectedUi also clears the write button, so no pointer to the
    // destroyed one is kept.
    setConnectedUi(ConnectedUi());
    dropRadioReopenRequest();
    closeSessionWindows();
}
