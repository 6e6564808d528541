// The 80 signals the device reports in its signal status (reply code 9): the
// name and colour of each, and where its bit lies in the reply.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kSignalCount = 80;
constexpr size_t kSignalStatusBytes = 10;  // 80 bits, signal 0 in bit 0 of byte 0
constexpr int kNamelessSignals = 17;

struct SignalInfo {
    const char* name;  // "" for a slot the device reports but we have no name for
    uint32_t colour;   // 0xRRGGBB, shown while the bit is set
};

// The entry of signal 0..79 (signals outside that range give a nameless, black entry).
const SignalInfo& signalInfo(int signal);

// Bit (signal mod 8) of byte (signal div 8), least significant first. `status`
// holds kSignalStatusBytes bytes; a signal outside 0..79 reads as clear.
bool signalBitSet(const uint8_t* status, int signal);

// A colour in the toolkit's 16-bit channels: each 8-bit channel times 257, so
// 0xFF becomes 0xFFFF and 0x00 stays 0.
struct Colour16 {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};
Colour16 widenColour(uint32_t rgb);
