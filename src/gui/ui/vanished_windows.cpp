/*
 * Swaps in an X error handler that swallows BadWindow answers to pointer queries and passes every
 * other error on to the handler it replaced. It also defines its own XQueryPointer, which calls
 * the next definition in load order.
 */
#include "gui/ui/vanished_windows.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace {

XErrorHandler gdk_error_handler = nullptr;

int onXError(Display* display, XErrorEvent* error)
{
    // Returning 0 makes Xlib ignore the error.
    if (error->error_code == BadWindow && error->request_code == X_QueryPointer)
        return 0;
    return gdk_error_handler ? gdk_error_handler(display, error) : 0;
}

using QueryPointer = Bool (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned*);

QueryPointer xlibQueryPointer()
{
    // RTLD_NEXT skips this file's definition, so the call reaches Xlib's own instead of recursing;
    // the lookup runs once.
    static const auto real = reinterpret_cast<QueryPointer>(dlsym(RTLD_NEXT, "XQueryPointer"));
    return real;
}

}  // namespace

void tolerateVanishedWindows()
{
    // Only the first call installs the handler. A second call would record onXError as the
    // previous handler, and the handler would then forward to itself.
    if (gdk_error_handler == nullptr)
        gdk_error_handler = XSetErrorHandler(onXError);
}

// Xlib's own, except that a failed query (the window is gone) has no child.
extern "C" Bool XQueryPointer(Display* display, Window window, Window* root, Window* child, int* rootX, int* rootY,
                              int* x, int* y, unsigned* mask)
{
    const Bool found = xlibQueryPointer()(display, window, root, child, rootX, rootY, x, y, mask);
    if (!found)
        *child = None;
    return found;
}
