// Control of the simulated device, for the tests and for kvprog-sim.
//
// The simulator stands in for hidapi: linking libkvsim instead of
// libhidapi-hidraw gives the real program a simulated KV512 (or several devices)
// to talk to. Devices are numbered in the order they were added.
//
// The devices sit on a simulated hub. Each keeps the port it was given
// ("1-1.1" for the first added, "1-1.2" for the next, ...), which the port
// lookup (platformUsbPort) reports for its path. Its path "sim:N" is numbered
// the way Linux numbers hidraw nodes: the lowest number free when it appears.
// A device that re-enumerates (into its bootloader and back) is off the bus
// for a moment and may come back under another number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/sim_radio_control.h"  // the 1-Wire bus and the radio module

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
    uint64_t timeMs = 0;  // the clock (platformMonotonicMilliseconds) when its last report came
};

constexpr int kSimMemorySize = 4096;  // parameter memory, addressed 0..4095

// The configuration a new simulated device holds in its parameter memory: a
// KV512 fitted to a Skoda Octavia III (5E, 2013-2017), two phones, SIM PIN set.
// The device keeps it as raw bytes at its parameter addresses; these are the
// values those bytes mean, for tests that check what a read shows. On a model
// other than the KV512 the KV512-only bytes are 0. The phone numbers lie at
// 564/580 (16-byte fields) up to firmware 4.28 and at 950/970 (20-byte fields)
// above it.
struct SimStoredConfiguration {
    // main 1 (512)
    int operatingMode = 1;
    int canLevel = 53;            // stored as 52
    int greyWireSignal = 1;
    int hazardLightsMode = 2;
    int canBusControl = 3;
    int audibleConfirmation = 1;  // KV512 only
    int powerWindows = 1;         // KV512 only
    int antiHijack = 2;
    int gpsModule = 1;
    // main 2 (524)
    int rearming = 1;             // KV512 only
    int disarmingByRemotes = 0;   // KV512 only
    int ignoreCode = 12;
    int greyWireMinLength = 3;
    int auxMode = 5;
    int immobiliser = 1;
    int siren = 1;
    // GSM 1 (536)
    int phoneCount = 2;
    int ignitionStateSms = 1;
    int systemStateSms = 1;
    int doorStateSms = 0;
    int powerSupplyStatus = 2;
    int smsForwarding = 1;
    int flagsA = 0x0B;            // TEL of phones 1 and 2, SMS of phone 1
    int thresholdRaw = 104;       // 12.5 V
    int flagsB = 0x01;            // AP of phone 1
    // KVPIN (548)
    const char* kvpin = "48213";
    // phone numbers
    const char* phone1 = "+48601234567";
    const char* phone2 = "+4922154321";
    const char* phone3 = "";
    // GSM 2 (710)
    int thresholdOption = 2;      // "other": the typed voltage
    int smsLanguage = 1;          // Polish
    int carNumber = 1057;         // high byte, low byte
    int voiceCallAttempts = 1;
    // SIM PIN (716)
    const char* simPin = "1234";
};
inline constexpr SimStoredConfiguration kSimStoredConfiguration{};

// Forgets every device and fault; kvprog-sim's default device is not added after this.
void simReset();
// Adds a device, plugged in. Returns its number.
int simAddDevice(const SimIdentity& identity = SimIdentity());
SimIdentity& simIdentity(int device = 0);

// Where the device is on the hub: its path now (empty while it is off the
// bus) and its port. An empty port is a device whose port the system does not tell.
std::string simPath(int device = 0);
const std::string& simPort(int device = 0);
void simSetPort(const std::string& port, int device = 0);
// From now on, whenever one of the two re-enumerates, the other does too at
// the same moment, and they come back in the order that trades their numbers:
// two units restarted side by side, or another HID device coming and going
// meanwhile. (KVSIM_HUB_TRADES=1 pairs kvprog-sim's units 0 and 1, 2 and 3, ...)
void simTradeNumbersWith(int partner, int device = 0);

// Plugged in at this moment of the clock (platformMonotonicMilliseconds): off
// the bus until then. Units plugged one after another into a station's hub.
void simPlugAt(uint64_t timeMs, int device = 0);
// Unplugged at this moment of the clock.
void simUnplugAt(uint64_t timeMs, int device = 0);

void simUnplug(int device = 0);
void simPlug(int device = 0);
// Unplugs the device after this many more successful hid_write calls.
void simUnplugAfterWrites(int writes, int device = 0);
// Called with each command frame the device takes, after the device has
// handled it: a test acts at a chosen exchange (raises a signal, say). Empty: none.
void simWhenCommand(std::function<void(const SimCommand&)> hook, int device = 0);
bool simIsOpen(int device = 0);
// The device stays listed (hid_enumerate) but hid_open refuses it, as the
// system does for a user without access to its node.
void simDenyOpen(bool on, int device = 0);

// Parameter memory.
// Clears the memory and writes kSimStoredConfiguration into it for the
// device's current identity (model and firmware), and kSimAlarmCauses.
// simAddDevice does this.
void simStoreConfiguration(int device = 0);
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
// The same after `passed` frames went out as usual.
void simDropFramesAfter(int passed, int count, int device = 0);
void simCorruptChecksums(int count, int device = 0);
void simLowerCaseDigits(int count, int device = 0);
// The same after `passed` frames went out as usual (those are never changed).
void simCorruptChecksumsAfter(int passed, int count, int device = 0);
void simLowerCaseDigitsAfter(int passed, int count, int device = 0);
// Queues a frame text of more than 1007 characters that never ends.
void simQueueOverlongText(int device = 0);
// The next block reads answer with the echoed address changed.
void simWrongEchoes(int count, int device = 0);
// The next block reads answer with the echoed length changed (the block bytes
// are those asked for).
void simWrongLengthEchoes(int count, int device = 0);
// The next block read-backs (the first block read after a block write) answer
// with the first block byte changed; other reads are answered as stored.
void simCorruptReadBacks(int count, int device = 0);
// From the next block write on, the device sends a frame at every poll, without
// end, until this is switched off (a device stuck sending).
void simEndlessFramesAfterWrite(bool on, int device = 0);
// From now on a frame at every poll (a chatty device), until switched off.
void simFrameAtEveryPoll(bool on, int device = 0);

// What the device saw.
const std::vector<SimCommand>& simCommands(int device = 0);
int simPollCount(int device = 0);
// Reads that found nothing to hand over and waited out their timeout (the
// device had nothing to say), and the milliseconds they waited in all. A read
// without a timeout (hid_read, or 0 ms) is not counted: it does not wait.
int simEmptyReadCount(int device = 0);
uint64_t simEmptyReadWaitMs(int device = 0);
// Every output report written, 9 bytes each, the poll report included.
const std::vector<std::vector<uint8_t>>& simOutputReports(int device = 0);
// The clock (platformMonotonicMilliseconds) when each of those came.
const std::vector<uint64_t>& simOutputReportTimes(int device = 0);
// The clock when each input report was handed over, in order.
const std::vector<uint64_t>& simInputReportTimes(int device = 0);
void simClearTraffic(int device = 0);

// A lively device for kvprog-sim: text messages now and then, and about once
// a second signals that move and a diagnostics frame with changed values.
void simSetLively(bool on, int device = 0);

// Signal status: the device answers 0x08 with code 9 and these 10 bytes
// (signal n in bit n mod 8 of byte n div 8). A status reply still waiting for
// a poll is refreshed by the next request rather than queued twice.
constexpr size_t kSimSignalBytes = 10;
void simSetSignals(const std::array<uint8_t, kSimSignalBytes>& signals, int device = 0);
// Off: requests go unanswered.
void simSetSignalReplies(bool on, int device = 0);

// Diagnostic values, sent as code-15 frames (the floats little-endian).
struct SimDiagnostics {
    int gsmRegistered = 1;
    int gsmCsq = 21;
    int gpsHdop = 9;
    float longitude = 21.0122f;
    float latitude = 52.2297f;
    float supplyVoltage = 12.6f;
};
void simSetDiagnostics(const SimDiagnostics& values, int device = 0);
// A code-15 frame with the current values every this many polls; 0 = none
// (a new device sends none unless it is lively).
void simSendDiagnosticsEvery(int polls, int device = 0);
// Off: no code-15 frame at all, not even from a lively device (a unit that
// volunteers no diagnostics; KVSIM_DIAGNOSTICS=0 for kvprog-sim).
void simSendDiagnostics(bool on, int device = 0);

// Alarm memory: the causes of the last three alarms at parameter address 640;
// a new device (and simStoreConfiguration) holds these.
constexpr int kSimAlarmMemoryAddress = 640;
inline constexpr std::array<uint8_t, 3> kSimAlarmCauses{1, 12, 20};  // FL door, OEM alarm, programmer connected
