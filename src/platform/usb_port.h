// The USB port a HID device is plugged into: what stays when the device
// re-enumerates. Linux gives a device that appears the lowest free hidraw
// number, so a unit that restarts into its bootloader and back may come back
// under another path (two units restarting at once can trade theirs), but
// never in another port.
//
// platformUsbPort is a seam chosen at link time, like hidapi and the clock:
// the programs link the system's lookup (usb_port.cpp, library kvusbport), the
// programs on the simulated device the simulated hub's.
#pragma once

#include <optional>
#include <string>

// The longest port name believed: a bus, then a hub port per tier (USB has at
// most seven tiers), or a Windows location path.
constexpr size_t kMaxUsbPortLength = 200;

// The port of the device at this HID path (as hid_enumerate lists it): on Linux
// "1-2.3" (bus 1, root hub port 2, the hub's port 3), the name udev's by-path
// links and dfu-util --path use; on Windows the USB location path of its
// parent device. None when the system does not tell (no sysfs, a device not
// on USB).
std::optional<std::string> platformUsbPort(const std::string& hidPath);

// The Linux lookup under a sysfs root ("/sys" on a running system): the
// hidraw node's `device` link leads to the HID device under its USB interface,
// e.g. .../usb1/1-2/1-2.3/1-2.3:1.0/0003:12AA:F1F7.000A, whose port is 1-2.3.
std::optional<std::string> usbPortInSysfs(const std::string& sysfsRoot, const std::string& hidPath);
