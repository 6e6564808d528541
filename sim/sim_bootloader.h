// The simulated device's bootloader personality: re-enumeration as
// "USB Bootloader" after command 0x10, 64-byte packets over a model of the
// application flash, restart back into the application when the
// application-valid marker is in place, and the faults tests inject.
//
// Written from the device's side on its own: it shares no code with the
// program's packet builders, so the two meet only in the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct SimDevice;

struct SimBootloader {
    bool active = false;       // the device is its bootloader now
    bool unlocked = false;
    uint32_t hardwareType = 5;
    uint32_t version = 0x0104;  // shown as 1.4
    std::vector<uint8_t> flash;  // the application region, erased = 0xFF
    std::deque<std::vector<uint8_t>> replies;  // 64-byte input reports waiting
    std::vector<std::vector<uint8_t>> packets;  // every packet received, 64 bytes each
    std::vector<uint64_t> packetTimes;          // the clock when each came

    int refusedOpens = 0;       // the next hid_open calls see it but fail (access not set up yet)
    bool awaitingBootloader = false;  // told to restart into the bootloader (0x10), not there yet
    int applicationOpens = 0;   // ...and shows as its application for this many opens first; -1: always
    bool awaitingApplication = false;  // restarted with the marker in place, the application not started yet
    int bootloaderOpens = 0;    // ...and shows as its bootloader for this many opens first; -1: always
    int answersLeft = -1;       // replies it still gives; -1: no limit
    int readBacksUntilCorrupt = -1;  // read-back replies before the one that is changed; -1: none
    size_t corruptByte = 0;          // which of its 64 bytes
};

// Hooks for the application personality and the hidapi layer.
void simEnterBootloader(SimDevice& device);  // command 0x10
bool simBootloaderWrite(SimDevice& device, const uint8_t* report, size_t length);
int simBootloaderRead(SimDevice& device, uint8_t* out, size_t length);
// Whether this hid_open of a plugged, matching device succeeds.
bool simAdmitOpen(SimDevice& device);
const std::string& simProductString(const SimDevice& device);

// ---- control, for tests and kvprog-sim ----

constexpr uint32_t kSimFlashStart = 0x1D006000;
constexpr uint32_t kSimFlashLength = 0x7A000;

// The device starts in its bootloader, flash erased (no application).
void simStartInBootloader(int device = 0);
bool simInBootloader(int device = 0);
// Bytes of the flash model, by flash address (0xFF where erased; 0 outside the region).
std::vector<uint8_t> simFlashBytes(uint32_t address, size_t length, int device = 0);
// The flash holds the application-valid marker.
bool simApplicationValid(int device = 0);
void simSetBootloaderHardwareType(uint32_t type, int device = 0);
// Packets the bootloader received, 64 bytes each.
const std::vector<std::vector<uint8_t>>& simBootloaderPackets(int device = 0);
// The clock (platformMonotonicMilliseconds) when each of those packets came.
const std::vector<uint64_t>& simBootloaderPacketTimes(int device = 0);
// Faults.
void simBootloaderStopAnsweringAfter(int replies, int device = 0);
// The read-back reply after `skip` more read-backs has byte `byte` changed.
void simCorruptBootloaderReadBack(int skip, size_t byte, int device = 0);
void simRefuseOpens(int count, int device = 0);
// After command 0x10 the device comes back as its application for `opens`
// opens before its bootloader shows; -1: it never does.
void simComeBackAsApplication(int opens, int device = 0);
// After the restart that ends a flash (marker in place) the device still
// shows as its bootloader for `opens` opens before its application starts;
// -1: the application never does.
void simStayInBootloaderAfterRestart(int opens, int device = 0);
