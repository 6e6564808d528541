// Handing the open HID device to the link and back: for discovery, which
// opens it, and the bootloader transfer, which takes it over. Only device I/O
// (and the tests that open a simulated device themselves) include this: it
// names hidapi's types, which stay inside the device layer.
#pragma once

#include "device/link/hid_handle.h"

// Takes ownership of a device opened by discovery (any previous one is closed).
void linkOpen(HidHandle device);
// Hands the open device over (to the bootloader transfer) and leaves the link empty.
HidHandle linkTakeOver();
