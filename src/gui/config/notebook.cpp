#include "gui/config/notebook.h"

#include <gdk/gdkkeysyms.h>

#include "gui/config/page_handlers.h"
#include "gui/config/page_widgets.h"
#include "gui/config/pages.h"
#include "core/i18n/messages.h"
#include "gui/ui/builders.h"
#include "gui/config/vehicle_section.h"

namespace {

bool isRevealKey(const GdkEventKey* event)
{
    return (event->state & GDK_CONTROL_MASK) && (event->keyval == GDK_i || event->keyval == GDK_I);
}

// Every key pressed on a page passes the notebook on its way up, and so does
// one pressed while the tabs have the focus: Ctrl+I counts while the GSM/SMS
// page is shown. Other keys go on to the window (Tab still moves the focus).
gboolean onNotebookKey(GtkWidget* notebook, GdkEventKey* event, gpointer)
{
    if (!isRevealKey(event) || !pagesExist())
        return FALSE;
    GtkNotebook* pages = GTK_NOTEBOOK(notebook);
    if (gtk_notebook_get_nth_page(pages, gtk_notebook_get_current_page(pages)) != pageWidgets().gsm_page)
        return FALSE;
    revealSimPinRow();
    return TRUE;
}

void appendPage(GtkWidget* notebook, GtkWidget* page, MessageId title)
{
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page, newSmallLabel(msg(title)));
}

}  // namespace

GtkWidget* buildSettingsNotebook()
{
    forgetPageWidgets();

    GtkWidget* notebook = gtk_notebook_new();
    appendPage(notebook, buildMainPage(), MessageId::MainSettings);
    appendPage(notebook, buildGsmPage(), MessageId::GsmSmsConfiguration);
    g_signal_connect(notebook, "key-press-event", G_CALLBACK(onNotebookKey), nullptr);
    // Pointers into the pages must not outlive them, however the notebook goes.
    g_signal_connect(notebook, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) {
                         forgetPageWidgets();
                         closeVehicleSection();
                     }),
                     nullptr);
    gtk_widget_show(notebook);
    return notebook;
}
