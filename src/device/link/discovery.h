// Finding the device on USB, and telling its two personalities apart.
#pragma once

#include <string>
#include <vector>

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

// Pins discovery to one device, named by the path the system lists it under
// (hid_enumerate): linkDiscover then opens that device and no other, so that
// a station with several units on a hub never talks to the wrong one (the
// flash procedure's search for the bootloader included). Empty: any device.
void linkPinDevice(const std::string& path);
const std::string& linkPinnedDevice();

// The paths of every device with our ids the system lists, in its order,
// whether or not they may be opened.
std::vector<std::string> listOurDevicePaths();
