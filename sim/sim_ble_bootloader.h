// The simulated BLE module's bootloader: entered from the module application,
// a ready status, 46-byte block frames checked and stored in a model of the
// module's image, the block total echoed for verification, the two finishing
// commands confirmed, and the reset back into the application. Faults for the
// tests: never ready, a block that fails verification, no confirmation.
//
// Written from the module's side on its own: it shares no code with the
// program's block builder, so the two meet only in the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/sim_framing.h"

struct SimBleBootloader {
    bool active = false;
    std::vector<uint8_t> image;  // bytes written, from payload offset 0; never written = 0xFF
    unsigned lastTotal = 0;      // what the verification read echoes
    bool lastBlockGood = false;
    bool confirmPending = false;
    std::vector<std::vector<uint8_t>> finishCommands;  // the two data bytes of each
    int enters = 0;
    int resets = 0;
    int badBlocks = 0;  // frames refused for their checksum or end byte

    bool neverReady = false;
    long failBlockAt = -1;  // the block at this payload offset never verifies
    bool noConfirmation = false;

    // Module write / read (device commands 0x86 / 0x87 with their whole data).
    // True when the bootloader took the command, its answers in `replies`;
    // false lets the module application handle it (it also sees enter and reset).
    bool onWrite(const std::vector<uint8_t>& data, std::vector<SimFrame>& replies);
    bool onRead(const std::vector<uint8_t>& data, std::vector<SimFrame>& replies);

private:
    void takeBlock(const uint8_t* bytes);
};

// Control, for the tests and kvprog-sim (devices numbered as in sim_control.h).
const std::vector<uint8_t>& simBleModuleImage(int device = 0);
bool simBleInBootloader(int device = 0);
int simBleModuleResets(int device = 0);
int simBleBadBlocks(int device = 0);
const std::vector<std::vector<uint8_t>>& simBleFinishCommands(int device = 0);
void simBleNeverReady(bool on, int device = 0);
void simBleFailBlockAt(long offset, int device = 0);
void simBleNoConfirmation(bool on, int device = 0);
