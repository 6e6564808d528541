// The toolkit may ask for the pointer over a window that was just destroyed (a
// file chooser closing): the X server's BadWindow must not end the program.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
// After googletest: Xlib defines None, a name googletest uses.
#include <gdk/gdkx.h>

#include "support/display.h"

namespace {

TEST(VanishedWindows, APointerQueryOverAGoneWindowDoesNotEndTheProgram)
{
    ASSERT_TRUE(hasDisplay());
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(window);
    Display* display = GDK_WINDOW_XDISPLAY(window->window);
    const Window gone = GDK_WINDOW_XID(window->window);
    gtk_widget_destroy(window);
    XSync(display, False);

    Window root = 0;
    Window child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    EXPECT_FALSE(XQueryPointer(display, gone, &root, &child, &rootX, &rootY, &x, &y, &mask));
    XSync(display, False);  // the error arrives by now: GDK's handler alone would exit here
}

}  // namespace
