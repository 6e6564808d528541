// Ownership of an open HID device: closed with hid_close on every path.
#pragma once

#include <hidapi.h>

#include <memory>

struct HidDeviceCloser {
    void operator()(hid_device* device) const { hid_close(device); }
};
using HidHandle = std::unique_ptr<hid_device, HidDeviceCloser>;
