// Finding the device on USB, and telling its two personalities apart.
#pragma once

constexpr unsigned short kVendorId = 0x12AA;
constexpr unsigned short kProductId = 0xF1F7;
constexpr unsigned short kAlternateProductId = 0xF1F5;

enum DiscoveryResult : int {
    NothingFound = 0,
    ProgrammerFound = 1,   // open in the link
    BootloaderFound = 2,   // open in the link
    // A device with our ids is listed by the system but neither could be
    // opened: the user lacks the permission (no udev rule, or not replugged).
    DeviceNotPermitted = 3,
};

DiscoveryResult linkDiscover();
