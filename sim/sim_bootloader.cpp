/*
 * Simulates a device's USB bootloader over 65-byte reports. simBootloaderWrite records each packet
 * and acts on its command byte, queueing replies that simBootloaderRead hands out one per read,
 * over a model flash that erases to 0xFF and programs by clearing bits. Switching between
 * application and bootloader takes two steps: simEnterBootloader and a restart set an awaiting
 * flag and re-enumerate, and simAdmitOpen completes the switch on a later open, which
 * simProductString then shows. A valid application is recognised by a fixed marker in the last
 * eight bytes of flash, and the remaining functions inject faults or read the model for the tests.
 */
#include "sim/sim_bootloader.h"

#include <algorithm>
#include <array>

#include "platform/clock.h"
#include "sim/sim_device.h"

namespace {

constexpr size_t kPacket = 64;
// One report is a zero report-ID byte followed by a 64-byte packet.
constexpr size_t kReport = kPacket + 1;
// A packet's data field holds at most 64 - 8 = 56 bytes and sits at the end of the packet, so a
// size of 4 puts data in bytes 60..63.
constexpr size_t kDataFieldAt = 8;
// kvprog-sim's lively device takes about as long as a real one, so the progress can be watched.
constexpr unsigned kLivelyEraseMs = 400;
constexpr unsigned kLivelyBlockMs = 1;  // opens that miss the device while it restarts
const std::string kBootloaderProduct = "USB Bootloader";
constexpr std::array<uint8_t, 8> kValidMarker = {0xEF, 0xE0, 0xF2, 0x68, 0xEC, 0xBF, 0x6C, 0x48};

void putLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t getLe32(const uint8_t* bytes)
{
    // The top byte is widened first so shifting it by 24 cannot reach the sign bit of int; bytes
    // 00 10 00 00 read 0x1000.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool inRegion(uint32_t address)
{
    // Subtracting first avoids computing start plus length, which could wrap.
    return address >= kSimFlashStart && address - kSimFlashStart < kSimFlashLength;
}

void ensureFlash(SimBootloader& b)
{
    // Keeps existing content when already sized; otherwise the whole flash starts erased.
    if (b.flash.size() != kSimFlashLength)
        b.flash.assign(kSimFlashLength, 0xFF);
}

void reply(SimBootloader& b, std::vector<uint8_t> bytes)
{
    // answersLeft 0 drops every reply, a positive count drops them once it is used up, and a
    // negative one never runs out.
    if (b.answersLeft == 0)
        return;
    if (b.answersLeft > 0)
        --b.answersLeft;
    b.replies.push_back(std::move(bytes));
}

void answerQuery(SimBootloader& b)
{
    // Byte 0 echoes the query command; the flash start and length go little-endian at 4 and 8,
    // hardware type at 13 and version at 17.
    std::vector<uint8_t> r(kPacket, 0);
    r[0] = 2;
    r[1] = 56;
    r[2] = 3;
    r[3] = 1;
    putLe32(r, 4, kSimFlashStart);
    putLe32(r, 8, kSimFlashLength);
    r[12] = 0xFE;
    putLe32(r, 13, b.hardwareType);
    putLe32(r, 17, b.version);
    reply(b, std::move(r));
}

void writeFlash(SimBootloader& b, uint32_t address, const uint8_t* data, size_t size)
{
    if (!b.unlocked)
        return;  // a locked flash ignores writes
    for (size_t i = 0; i < size; ++i) {
        const uint32_t at = address + static_cast<uint32_t>(i);
        if (inRegion(at))
            b.flash[at - kSimFlashStart] &= data[i];  // programming only clears bits
    }
}

void answerReadBlock(SimBootloader& b, const uint8_t* packet, uint32_t address, size_t size)
{
    std::vector<uint8_t> r(kPacket, 0);
    r[0] = 7;
    // Bytes 1..5 echo the request's address and size; the data is placed at the packet end like a
    // write's.
    std::copy(packet + 1, packet + 6, r.begin() + 1);
    for (size_t i = 0; i < size; ++i) {
        const uint32_t at = address + static_cast<uint32_t>(i);
        r[kPacket - size + i] = inRegion(at) ? b.flash[at - kSimFlashStart] : 0;
    }
    // readBacksUntilCorrupt counts read-backs down to the one that flips the low bit of
    // corruptByte (clamped to the last packet byte) and then stays at -1: a skip of 2 corrupts the
    // third read-back only.
    if (b.readBacksUntilCorrupt == 0)
        r[std::min(b.corruptByte, kPacket - 1)] ^= 0x01;
    if (b.readBacksUntilCorrupt >= 0)
        --b.readBacksUntilCorrupt;
    reply(b, std::move(r));
}

bool markerPresent(const SimBootloader& b)
{
    if (b.flash.size() != kSimFlashLength)
        return false;
    return std::equal(kValidMarker.begin(), kValidMarker.end(), b.flash.end() - kValidMarker.size());
}

void restart(SimDevice& device)
{
    SimBootloader& b = device.bootloader;
    b.unlocked = false;
    // The restart relocks flash and stays in the bootloader without the marker; with it, a nonzero
    // bootloaderOpens still keeps the bootloader and leaves simAdmitOpen to count the opens before
    // the application returns.
    b.active = !markerPresent(b);
    if (!b.active && b.bootloaderOpens != 0) {
        b.active = true;
        b.awaitingApplication = true;
    }
    simReenumerate(device);
}

SimBootloader& at(int index)
{
    return simDeviceAt(index).bootloader;
}

}  // namespace

void simEnterBootloader(SimDevice& device)
{
    SimBootloader& b = device.bootloader;
    // The switch itself waits for simAdmitOpen; flash is sized here so later writes and reads have
    // somewhere to go.
    b.awaitingBootloader = true;
    ensureFlash(b);
    simReenumerate(device);
}

bool simBootloaderWrite(SimDevice& device, const uint8_t* report, size_t length)
{
    SimBootloader& b = device.bootloader;
    // Anything but a full report with report ID 0 is swallowed without a reply.
    if (length != kReport || report[0] != 0)
        return true;  // taken, but not a packet
    const uint8_t* p = report + 1;
    // Every packet and its time are kept for the tests, whatever the command.
    b.packets.emplace_back(p, p + kPacket);
    b.packetTimes.push_back(platformMonotonicMilliseconds());
    const uint32_t address = getLe32(p + 1);
    // The size byte is clamped to the data field, so a larger size cannot reach before it.
    const size_t size = std::min<size_t>(p[5], kPacket - kDataFieldAt);
    switch (p[0]) {
    case 2:
        answerQuery(b);
        break;
    case 3:
        b.unlocked = true;
        break;
    case 4:
        // Erase only acts when unlocked, but the lively delay is added either way.
        if (b.unlocked)
            std::fill(b.flash.begin(), b.flash.end(), 0xFF);
        if (device.lively)
            device.busyMs += kLivelyEraseMs;
        break;
    case 5:
        // Writes program at once, so command 6 has nothing left to do.
        writeFlash(b, address, p + kPacket - size, size);
        if (device.lively)
            device.busyMs += kLivelyBlockMs;
        break;
    case 6:
        break;  // commit: the model writes at once
    case 7:
        answerReadBlock(b, p, address, size);
        break;
    case 8:
        restart(device);
        break;
    default:
        break;
    }
    return true;
}

int simBootloaderRead(SimDevice& device, uint8_t* out, size_t length)
{
    SimBootloader& b = device.bootloader;
    // With no queued reply the read returns 0, as a timeout does; a shorter buffer gets the
    // reply's first bytes and the rest is lost.
    if (b.replies.empty())
        return 0;  // as a read that timed out
    const std::vector<uint8_t> r = std::move(b.replies.front());
    b.replies.pop_front();
    const size_t n = std::min(length, r.size());
    std::copy_n(r.begin(), n, out);
    return static_cast<int>(n);
}

bool simAdmitOpen(SimDevice& device)
{
    SimBootloader& b = device.bootloader;
    // A refused open returns before any awaited switch is advanced.
    if (b.refusedOpens > 0) {
        --b.refusedOpens;
        return false;
    }
    if (b.awaitingBootloader) {
        // applicationOpens 0 switches to the bootloader on this open, a positive count lets that
        // many opens still see the application, and a negative one never switches: with 2, the
        // third open finds the bootloader.
        if (b.applicationOpens == 0) {
            b.active = true;
            b.awaitingBootloader = false;
        } else if (b.applicationOpens > 0) {
            --b.applicationOpens;  // back as the application this time
        }
    }
    if (b.awaitingApplication) {
        // bootloaderOpens works the same way for the return to the application.
        if (b.bootloaderOpens == 0) {
            b.active = false;
            b.awaitingApplication = false;
        } else if (b.bootloaderOpens > 0) {
            --b.bootloaderOpens;  // still the bootloader this time
        }
    }
    return true;
}

const std::string& simProductString(const SimDevice& device)
{
    return device.bootloader.active ? kBootloaderProduct : device.identity.productString;
}

void simStartInBootloader(int index)
{
    SimBootloader& b = at(index);
    b.active = true;
    // Unlike simEnterBootloader, this switches at once, with erased flash and no re-enumeration.
    b.flash.assign(kSimFlashLength, 0xFF);
}

bool simInBootloader(int index)
{
    return at(index).active;
}

std::vector<uint8_t> simFlashBytes(uint32_t address, size_t length, int index)
{
    SimBootloader& b = at(index);
    ensureFlash(b);
    // Addresses outside the modelled region read as 0.
    std::vector<uint8_t> bytes(length, 0);
    for (size_t i = 0; i < length; ++i) {
        const uint32_t a = address + static_cast<uint32_t>(i);
        if (inRegion(a))
            bytes[i] = b.flash[a - kSimFlashStart];
    }
    return bytes;
}

bool simApplicationValid(int index)
{
    return markerPresent(at(index));
}

void simSetBootloaderHardwareType(uint32_t type, int index) { at(index).hardwareType = type; }
const std::vector<std::vector<uint8_t>>& simBootloaderPackets(int index) { return at(index).packets; }
const std::vector<uint64_t>& simBootloaderPacketTimes(int index) { return at(index).packetTimes; }
void simBootloaderStopAnsweringAfter(int replies, int index) { at(index).answersLeft = replies; }

// skip is how many read-backs pass unharmed before the corrupted one.
void simCorruptBootloaderReadBack(int skip, size_t byte, int index)
{
    at(index).readBacksUntilCorrupt = skip;
    at(index).corruptByte = byte;
}

void simRefuseOpens(int count, int index) { at(index).refusedOpens = count; }
void simComeBackAsApplication(int opens, int index) { at(index).applicationOpens = opens; }
void simStayInBootloaderAfterRestart(int opens, int index) { at(index).bootloaderOpens = opens; }
