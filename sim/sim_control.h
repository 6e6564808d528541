// Control of the simulated device, for the tests and for kvprog-sim.
//
// The simulator stands in for hidapi: linking libkvsim instead of
// libhidapi-hidraw gives the real program a simulated KV512 (or several devices)
// to talk to. Devices are numbered in the order they were added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SimIdentity {
    int model = 512;          // identity response, little-endian 16 bits
    int firmwareMajor = 4;
    int firmwareMinor = 28;
    int family = 6;           // reply to the hardware variant query
    int variant = 1;
    int32_t serial = 1234;    // reply to the serial number query; -1 = none
    uint16_t vendorId = 0x12AA;
    uint16_t productId = 0xF1F7;
    std::string productString = "USB HID Progr";
    // Answer the probe 0x01 with response code 7 and these two data bytes, and
    // give the identity only to the alternate probe 0x04.
    bool probeAnswersCode7 = false;
    uint8_t code7Data[2] = {2, 1};
    bool answersVariantQuery = true;
    bool answersSerialQuery = true;
};

// A command frame the device received.
struct SimCommand {
    uint8_t code;
    std::vector<uint8_t> data;
};

constexpr int kSimMemorySize = 4096;  // parameter memory, addressed 0..4095

// Forgets every device and fault; kvprog-sim's default device is not added after this.
void simReset();
// Adds a device, plugged in. Returns its number.
int simAddDevice(const SimIdentity& identity = SimIdentity());
SimIdentity& simIdentity(int device = 0);

void simUnplug(int device = 0);
void simPlug(int device = 0);
// Unplugs the device after this many more successful hid_write calls.
void simUnplugAfterWrites(int writes, int device = 0);
bool simIsOpen(int device = 0);

// Parameter memory.
void simReadMemory(int address, uint8_t* out, size_t length, int device = 0);
void simWriteMemory(int address, const uint8_t* bytes, size_t length, int device = 0);

// Frames for the device to send at the next polls, after what is already pending.
void simQueueFrame(uint8_t code, const std::vector<uint8_t>& data, int device = 0);
void simQueueTextMessage(const std::string& text, int device = 0);
// Raw frame text, sent as it is (for frames the device would never build).
void simQueueRawText(const std::string& text, int device = 0);
// Send every pending frame in one report sequence at the next poll, back to back.
void simSetBackToBack(bool on, int device = 0);

// Faults, each applied to the next frames the device sends.
void simDropFrames(int count, int device = 0);
void simCorruptChecksums(int count, int device = 0);
void simLowerCaseDigits(int count, int device = 0);
// Queues a frame text of more than 1007 characters that never ends.
void simQueueOverlongText(int device = 0);
// The next block reads answer with the echoed address changed.
void simWrongEchoes(int count, int device = 0);
// The next block read-backs answer with the first block byte changed.
void simCorruptReadBacks(int count, int device = 0);

// What the device saw.
const std::vector<SimCommand>& simCommands(int device = 0);
int simPollCount(int device = 0);
// Every output report written, 9 bytes each, the poll report included.
const std::vector<std::vector<uint8_t>>& simOutputReports(int device = 0);
void simClearTraffic(int device = 0);

// A lively device for kvprog-sim: text messages now and then.
void simSetLively(bool on, int device = 0);
