// Finding the device on USB, and telling its two personalities apart.
#pragma once

#include <string>
#include <vector>

constexpr unsigned short kVendorId = 0x12AA;
constexpr unsigned short kProductId = 0xF1F7;
constexpr unsigned short kAlternateProductId = 0xF1F5;

enum DiscoveryResult : int {
    NothingFound = 0,
    ProgrammerFound = 1,   // open in the link, and held (unit_hold.h)
    BootloaderFound = 2,   // open in the link, and held
    // A device with our ids is listed by the system but neither could be
    // opened: the user lacks the permission (no udev rule, or not replugged).
    DeviceNotPermitted = 3,
    // Every device of ours listed is held by another program of ours (a
    // kvprog-cli run, another window): none was sent a frame.
    DeviceInUse = 4,
};

// Opens a device of ours. With a unit held (unit_hold.h), that unit and no
// other, found by its port wherever its path is now, so that a unit that
// restarts into its bootloader or back is followed even when it comes back
// under another path. With none held, the first device of ours (product id
// 0xF1F7 before 0xF1F5) that no other program of ours holds: it is held from
// then on, until releaseUnit.
DiscoveryResult linkDiscover();

// A device with our ids as the system lists it now.
struct ListedUnit {
    std::string path;  // where it is now: Linux may number it anew each time it appears
    std::string port;  // the USB port it is plugged into, which stays; empty when the system does not tell
    unsigned short productId = 0;
};

// Every device with our ids the system lists, in its order, whether or not
// they may be opened.
std::vector<ListedUnit> listOurUnits();
