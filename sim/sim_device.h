// The model of one simulated device: its application personality.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "sim/sim_bootloader.h"
#include "sim/sim_control.h"
#include "sim/sim_monitors.h"
#include "sim/sim_radio.h"

struct SimDevice {
    SimIdentity identity;
    bool plugged = true;
    bool open = false;
    bool openDenied = false;     // listed by the system, but hid_open is refused
    int unplugAfterWrites = -1;  // -1: never
    int generation = 0;          // counts re-enumerations: a handle from an earlier one is dead
    // On the simulated hub: the port it sits in, which it keeps, and its
    // number there ("sim:N"), the lowest free one when it appeared; -1 while
    // it is off the bus (unplugged, or re-enumerating until returnsAtMs).
    std::string port;
    int node = -1;
    uint64_t returnsAtMs = 0;
    uint64_t unplugAtMs = 0;     // 0: not planned
    int tradePartner = -1;       // re-enumerates with this one, trading numbers; -1: none
    unsigned busyMs = 0;         // what the last write keeps the device busy for (hid_write waits it out)
    SimBootloader bootloader;

    std::array<uint8_t, kSimMemorySize> memory{};

    std::string rxText;                 // command text being reassembled
    std::deque<std::string> pending;    // frame texts waiting for a poll
    struct HeldFrame {
        int polls;  // polls still to come; at the last it joins `pending`
        std::string text;
    };
    std::deque<HeldFrame> held;         // answers that come late
    std::deque<std::vector<uint8_t>> inputReports;  // reports ready to be read
    bool backToBack = false;

    int dropFrames = 0;
    int framesBeforeFaults = 0;  // frames sent as usual before a drop, corruption or lower case applies
    int corruptChecksums = 0;
    int lowerCaseDigits = 0;
    int wrongEchoes = 0;
    int wrongLengthEchoes = 0;
    int corruptReadBacks = 0;
    bool readBackDue = false;       // a block write came, its read-back not yet
    bool endlessAfterWrite = false; // armed: the next write starts the endless frames
    bool sendingEndlessly = false;

    std::vector<SimCommand> commands;
    std::vector<std::vector<uint8_t>> outputReports;  // every report written, poll included
    std::vector<uint64_t> outputReportTimes;          // when each of those came
    std::vector<uint64_t> inputReportTimes;           // when each input report was handed over
    int polls = 0;
    int emptyReads = 0;            // reads that found nothing and waited out their time
    uint64_t emptyReadWaitMs = 0;  // the time those reads waited
    bool lively = false;
    SimMonitors monitors;
    SimRadio radio;  // the 1-Wire bus and the radio module
    std::function<void(const SimCommand&)> commandHook;  // a test's, after each command frame

    // Takes one 9-byte output report. False when the device is gone.
    bool write(const uint8_t* report, size_t length);
    // Gives the next 8-byte input report; 0 when there is none, -1 when gone.
    int read(uint8_t* out, size_t length);

    void queueFrame(uint8_t code, const std::vector<uint8_t>& data);
    // The frame goes out at this poll from now at the earliest (1: the next
    // poll, as queueFrame), after what is pending by then.
    void queueFrameAtPoll(uint8_t code, const std::vector<uint8_t>& data, int poll);
    // Clears the memory and writes kSimStoredConfiguration for the current identity, and the alarm memory.
    void storeConfiguration();

private:
    void onPoll();
    void onCommand(uint8_t code, const std::vector<uint8_t>& data);
    void answerBlockRead(const std::vector<uint8_t>& echo, int address, int length);
    void writeBlock(int address, const uint8_t* bytes, size_t length);
    void onBlockWrite();
    std::string applyFaults(std::string text);
    void liveTick();
};

// The device of that number (the control API's numbering), through which each
// feature's control functions reach it; aborts for one never added.
SimDevice& simDeviceAt(int index);

// The device leaves the bus and comes back a moment later under the lowest
// number free then: its old handles are dead, what it was sending is lost. A
// trade partner leaves with it (see simTradeNumbersWith).
void simReenumerate(SimDevice& device);
