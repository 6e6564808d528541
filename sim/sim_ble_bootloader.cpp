/*
 * Models the BLE module's bootloader behind the module write and read commands. onWrite notes the
 * enter and reset commands at the application address while still leaving them to the application.
 * Once the bootloader is active, onWrite takes 42-byte blocks and 2-byte finishing commands at the
 * bootloader address. takeBlock checks each block's checksum and end byte, then stores its 32 data
 * bytes into image with their high bits taken from the mask. onRead answers the ready status and
 * the verification and confirmation reads from the state takeBlock and onWrite leave behind, and
 * the free functions reach one device's model for the tests.
 */
#include "sim/sim_ble_bootloader.h"

#include <algorithm>

#include "sim/sim_device.h"

namespace {

constexpr uint8_t kGeneric = 1;
constexpr uint8_t kAppAddress = 0x30;
constexpr uint8_t kBootAddress = 0x00;
constexpr uint8_t kOpWrite = 0xBB;
constexpr uint8_t kOpRead = 0xBC;
constexpr uint8_t kOpStatus = 0xBD;
constexpr uint8_t kOpReset = 0xC0;
constexpr uint8_t kOpEnter = 0xC1;
constexpr uint8_t kAccepted = 0x01;
constexpr uint8_t kReady = 0x80;
constexpr uint8_t kBlockBytes = 42;   // offset 3, mask 5, data 32, checksum, end
constexpr uint8_t kFinishBytes = 2;
constexpr uint8_t kEnd = 0xA0;
constexpr size_t kSummed = 40;        // offset, mask and data bytes under the checksum
constexpr size_t kBlock = 32;

}  // namespace

bool SimBleBootloader::onWrite(const std::vector<uint8_t>& data, std::vector<SimFrame>& replies)
{
    if (data.size() < 4)
        return false;
    // A reset is only counted while the bootloader is active; an enter counts even when it already
    // is.
    if (data[0] == kAppAddress) {
        if (data[1] == kOpEnter) {
            active = true;
            ++enters;
        } else if (data[1] == kOpReset && active) {
            active = false;
            ++resets;
        }
        return false;
    }
    if (data[0] != kBootAddress)
        return false;
    // The count byte is clamped to the bytes actually present after the four-byte head, so a block
    // (42) needs at least 46 bytes and a finish (2) at least 6 before either branch reads its
    // data.
    const size_t count = std::min<size_t>(data[2], data.size() - 4);
    if (!active || data[1] != kOpWrite)
        return true;  // the application does not listen at the bootloader's address
    if (count == kBlockBytes) {
        takeBlock(data.data() + 4);
    } else if (count == kFinishBytes) {
        finishCommands.push_back({data[4], data[5]});
        confirmPending = true;
    } else {
        // Any other count is taken with no reply.
        return true;
    }
    // The acknowledgement echoes address, operation and count, then the accepted byte.
    replies.push_back({kGeneric, {kBootAddress, kOpWrite, static_cast<uint8_t>(count), kAccepted}});
    return true;
}

void SimBleBootloader::takeBlock(const uint8_t* b)
{
    // The sum starts at the end byte's value, so 40 zero bytes give 0xA0, whose low seven bits
    // 0x20 must then be the checksum byte.
    unsigned sum = kEnd;
    for (size_t i = 0; i < kSummed; ++i)
        sum += b[i];
    lastBlockGood = (sum & 0x7F) == b[kSummed] && b[kSummed + 1] == kEnd;
    if (!lastBlockGood) {
        ++badBlocks;
        return;
    }
    // Offset and mask arrive as seven-bit groups, most significant first: offset bytes 0, 1, 0
    // give 128.
    const size_t offset = (size_t{b[0]} << 14) | (size_t{b[1]} << 7) | b[2];
    const uint32_t mask = (uint32_t{b[3]} << 28) | (uint32_t{b[4]} << 21) | (uint32_t{b[5]} << 14) |
                          (uint32_t{b[6]} << 7) | b[7];
    if (image.size() < offset + kBlock)
        image.resize(offset + kBlock, 0xFF);
    // lastTotal sums the stored bytes, high bits included, for the verification read.
    lastTotal = 0;
    for (size_t j = 0; j < kBlock; ++j) {
        // Data byte j gets its high bit from mask bit 31 - j, so mask bit 31 belongs to byte 0 and
        // bit 0 to byte 31.
        const uint8_t high = ((mask >> (31 - j)) & 1) ? 0x80 : 0x00;
        const uint8_t byte = static_cast<uint8_t>(b[8 + j] | high);
        image[offset + j] = byte;
        lastTotal += byte;
    }
    // The forced failure comes after the bytes are stored, so image holds the block while its
    // verification still answers ER, and badBlocks is not counted.
    if (static_cast<long>(offset) == failBlockAt)
        lastBlockGood = false;
}

bool SimBleBootloader::onRead(const std::vector<uint8_t>& data, std::vector<SimFrame>& replies)
{
    if (data.size() < 3)
        return false;
    if (data[0] == kAppAddress && data[1] == kOpStatus) {
        // Ready (0x80) needs the bootloader active and the never-ready fault off; the reply echoes
        // the requested length byte.
        const uint8_t status = active && !neverReady ? kReady : 0x00;
        replies.push_back({kGeneric, {kAppAddress, kOpStatus, data[2], kAccepted, 3, 0, 0, status}});
        return true;
    }
    if (data[0] != kBootAddress)
        return false;
    if (!active || data[1] != kOpRead)
        return true;
    std::vector<uint8_t> reply{kBootAddress, kOpRead, data[2], kAccepted};
    // A requested length of 4 is the verification read: the block total in two seven-bit groups
    // and OK, for example 300 as 2 and 44; a failed block answers ER.
    if (data[2] == 4) {
        if (lastBlockGood)
            reply.insert(reply.end(), {4, static_cast<uint8_t>(lastTotal >> 7), static_cast<uint8_t>(lastTotal & 0x7F),
                                       'O', 'K'});
        else
            reply.insert(reply.end(), {2, 'E', 'R'});
    } else if (data[2] == 2 && confirmPending && !noConfirmation) {
        // Reached for a requested length of 2: the finishing confirmation is answered once per
        // finish command, unless noConfirmation suppresses it.
        confirmPending = false;
        reply.insert(reply.end(), {2, 'O', 'K'});
    } else {
        // Anything else, including a confirmation already taken, answers an empty body.
        reply.push_back(0);
    }
    replies.push_back({kGeneric, reply});
    return true;
}

// Each control function reaches the bootloader model of the device numbered device.
const std::vector<uint8_t>& simBleModuleImage(int device) { return simDeviceAt(device).radio.bleBootloader.image; }
bool simBleInBootloader(int device) { return simDeviceAt(device).radio.bleBootloader.active; }
int simBleModuleResets(int device) { return simDeviceAt(device).radio.bleBootloader.resets; }
int simBleBadBlocks(int device) { return simDeviceAt(device).radio.bleBootloader.badBlocks; }
const std::vector<std::vector<uint8_t>>& simBleFinishCommands(int device)
{
    return simDeviceAt(device).radio.bleBootloader.finishCommands;
}
void simBleNeverReady(bool on, int device) { simDeviceAt(device).radio.bleBootloader.neverReady = on; }
void simBleFailBlockAt(long offset, int device) { simDeviceAt(device).radio.bleBootloader.failBlockAt = offset; }
void simBleNoConfirmation(bool on, int device) { simDeviceAt(device).radio.bleBootloader.noConfirmation = on; }
