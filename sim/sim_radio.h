// The simulated device's 1-Wire bus and the radio module on it: an RF module
// (radio reports for remotes, jokers, teaching and erasing) or a BLE module
// whose application speaks the tunnel's text lines. Written apart from the
// program's radio code: the two meet only in the bytes on the wire.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim/sim_ble_bootloader.h"
#include "sim/sim_ble_devices.h"
#include "sim/sim_framing.h"
#include "sim/sim_radio_control.h"

// The BLE module application. Module commands are answered from a table, so
// later work (device list, pairing, naming, the module's bootloader) adds its
// commands with `answer` without touching the line handling.
class SimBleModule {
public:
    struct Reply {
        char status = '0';
        std::string payload;
        bool silent = false;  // nothing to fetch: the request expects no reply
    };
    using Handler = std::function<Reply(const std::string& payload)>;

    SimBleModule();
    void answer(int command, Handler handler);

    // Module write / read at the application address; the frames to send back.
    std::vector<SimFrame> write(uint8_t operation, const std::vector<uint8_t>& bytes);
    std::vector<SimFrame> read(uint8_t operation, uint8_t maxCount);

    std::string version = "2.1.7";
    std::vector<std::string> lines;
    std::string outbox;  // bytes the next module reads return
    int repeatStatus = 0;
    int badCrc = 0;
    size_t faultsFromLine = 0;  // repeatStatus and badCrc wait for this many lines
    int noAcks = 0;
    int emptyReads = 0;
    int overstatedReads = 0;
    SimBleDevices devices;  // paired devices, registration, activity, name

private:
    void takeLine(const std::string& line);
    std::map<int, Handler> handlers_;
};

struct SimRfModule {
    struct Press {
        int remote;
        bool joker;
        int left;  // link commands it is still reported on
    };
    std::deque<std::vector<uint8_t>> heard;  // raw reports waiting
    std::deque<Press> presses;
    uint8_t mode = 0;      // last radio link mode byte
    int taught = 2;        // transmitters the module knows
    int eraseAfter = 3;
    int eraseCommands = 0;
    int holdReports = 1;   // a press is reported on this many link commands

    std::vector<uint8_t> report(uint8_t modeByte);
};

struct SimRadio {
    SimModuleKind kind = SimModuleKind::None;
    SimRomId id{};
    std::vector<SimRomId> otherBusDevices;
    bool suspended = false;
    bool answersServiceMode = true;
    int emptyScans = 0;
    int truncateScans = 0;
    SimRfModule rf;
    SimBleModule ble;
    SimBleBootloader bleBootloader;  // the BLE module's bootloader

    int serviceAnswerAtPoll = 1;  // for the next service mode request
    int moduleAckAtPoll = 1;      // for the next acknowledged module write

    // Radio commands (0x80, 0x82, 0x85, 0x86, 0x87): true when handled, with
    // the frames to send back in `replies` and the poll after the command at
    // which they go out in `atPoll` (1: the next poll).
    bool onCommand(uint8_t code, const std::vector<uint8_t>& data, std::vector<SimFrame>& replies, int& atPoll);
    // kvprog-sim: a remote pressed now and then, transmitters taught while saving.
    void liveTick(int polls);
};

// The 1-Wire CRC-8, the sim's own.
uint8_t simOnewireCrc(const uint8_t* bytes, size_t count);
