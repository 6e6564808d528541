#include "device/link/hid_library.h"

#include <hidapi.h>

#include "device/link/link.h"

HidLibrary::HidLibrary() : ready_(hid_init() == 0) {}

HidLibrary::~HidLibrary()
{
    linkClose();
    if (ready_)
        hid_exit();
}
