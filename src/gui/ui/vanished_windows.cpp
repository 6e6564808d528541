#include "gui/ui/vanished_windows.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler gdk_error_handler = nullptr;

int onXError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_QueryPointer)
        return 0;
    return gdk_error_handler ? gdk_error_handler(display, error) : 0;
}

}  // namespace

void tolerateVanishedWindows()
{
    if (gdk_error_handler == nullptr)
        gdk_error_handler = XSetErrorHandler(onXError);
}
