// The toolkit may ask for the pointer over a window that has just gone (a file
// chooser closing, another program's window under the pointer): the X server's
// BadWindow must neither end the program nor keep the toolkit asking.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
// After googletest: Xlib defines None, a name googletest uses.
#include <gdk/gdkx.h>

#include "support/display.h"

namespace {

TEST(VanishedWindows, APointerQueryOverAGoneWindowEndsTheWalkAndNotTheProgram)
{
    ASSERT_TRUE(hasDisplay());
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(window);
    Display* display = GDK_WINDOW_XDISPLAY(window->window);
    const Window gone = GDK_WINDOW_XID(window->window);
    gtk_widget_destroy(window);
    XSync(display, False);

    // GDK walks down by asking the child it was given last: a child left as
    // it was would be asked about again, for ever, with the server grabbed.
    Window root = 0;
    Window child = gone;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    EXPECT_FALSE(XQueryPointer(display, gone, &root, &child, &rootX, &rootY, &x, &y, &mask));
    EXPECT_EQ(child, static_cast<Window>(None));
    XSync(display, False);  // the error arrives by now: GDK's handler alone would exit here
}

TEST(VanishedWindows, TheToolkitsPointerQueriesReachTheQueryThatEndsTheWalk)
{
    // The toolkit's libraries bind XQueryPointer by the global lookup, which
    // finds the program's own definition before Xlib's only if it is exported.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "XQueryPointer"), reinterpret_cast<void*>(&XQueryPointer));
    EXPECT_NE(dlsym(RTLD_NEXT, "XQueryPointer"), reinterpret_cast<void*>(&XQueryPointer));
}

}  // namespace
