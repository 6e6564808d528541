#include "device/link/hid_library.h"

#include <hidapi.h>

#include "device/link/link.h"

HidLibrary::HidLibrary() : ready_(hid_init() == 0)
{
    // The link's state is made on first use. Using it here makes it before this
    // owner, so that a static owner (kvprog's) is gone before it at exit and
    // can still close its device.
    (void)linkIsOpen();
}

HidLibrary::~HidLibrary()
{
    linkClose();
    if (ready_)
        hid_exit();
}
