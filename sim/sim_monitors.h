// The simulated device's live side: its signal status (answer to 0x08), its
// diagnostic frames (code 15) and its alarm memory at 640. SimDevice calls
// these from its poll, its command switch and its memory set-up.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/sim_control.h"

struct SimDevice;

struct SimMonitors {
    std::array<uint8_t, kSimSignalBytes> signals{};
    bool answersSignalRequests = true;
    SimDiagnostics diagnostics;
    int diagnosticsEvery = 0;  // polls between code-15 frames; 0 = none
    bool sendsDiagnostics = true;  // off: no code-15 frame at all, lively or not
    int liveStep = 0;          // how far the lively device's little story has got
};

// At every poll, before the device sends: the due code-15 frame, and in a
// lively device the next step of its signals and values.
void simMonitorsOnPoll(SimDevice& device);
// Command 0x08: the signal status as code 9, 10 bytes.
void simAnswerSignalRequest(SimDevice& device);
// The alarm memory's causes at 640, part of what a new device holds.
void simStoreAlarmMemory(std::array<uint8_t, kSimMemorySize>& memory);
// The 16 data bytes of a code-15 frame, the floats little-endian.
std::vector<uint8_t> simDiagnosticsData(const SimDiagnostics& values);
