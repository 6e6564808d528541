// Finding the device on USB, and telling its two personalities apart.
#pragma once

constexpr unsigned short kVendorId = 0x12AA;
constexpr unsigned short kProductId = 0xF1F7;
constexpr unsigned short kAlternateProductId = 0xF1F5;

enum DiscoveryResult : int {
    NothingFound = 0,
    ProgrammerFound = 1,   // open in the link
    BootloaderFound = 2,   // open in the link
};

DiscoveryResult linkDiscover();
