/*
 * Keeps one function-local SharedUi that every window reads and only the main window edits, with
 * one-time font and cursor creation and the event pumping the long operations rely on.
 */
#include "gui/ui/shared.h"

#include <gtk/gtk.h>

#include "platform/clock.h"

SharedUi& editSharedUi()
{
    static SharedUi shared;
    return shared;
}

const SharedUi& sharedUi()
{
    return editSharedUi();
}

void forgetMainWindow()
{
    editSharedUi().main_window = nullptr;
}

void parseSharedFonts()
{
    SharedUi& ui = editSharedUi();
    // font_small serves as the flag for all four fonts, because they are parsed together.
    if (ui.font_small)
        return;
    ui.font_small = pango_font_description_from_string("Arial 9");
    ui.font_huge = pango_font_description_from_string("Arial 18");
    ui.font_large = pango_font_description_from_string("Arial 12");
    ui.font_bold = pango_font_description_from_string("Arial 10 Bold");
}

void createBusyCursor()
{
    if (!sharedUi().busy_cursor)
        editSharedUi().busy_cursor = gdk_cursor_new(GDK_WATCH);  // cursor type 150
}

void pumpEvents()
{
    while (gtk_events_pending())
        gtk_main_iteration();
}

void pauseStep()
{
    platformSleepMilliseconds(10);
    pumpEvents();
}
