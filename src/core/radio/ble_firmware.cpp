/*
 * Checks .ble files, builds the frames the module bootloader accepts, and recognises its answers.
 * checkBleFile trims input to kBleReadLimit, tests the tag and copies what follows as the payload.
 * buildBleBlockFrame turns each 32-byte slice of that payload into a 46-byte frame whose bytes
 * stay below 0x80, moving each data byte's top bit into a mask. It also returns the block total,
 * which isBleBlockVerified later compares with the echo. Every answer predicate reads the response
 * through at(), whose index is two above the data byte index.
 */
#include "core/radio/ble_firmware.h"

#include <algorithm>

#include "core/firmware/image.h"

namespace {

constexpr char kTag[] = "BLERADIo";
constexpr uint8_t kBootloaderAddress = 0x00;
constexpr uint8_t kAppAddress = 0x30;
constexpr uint8_t kWriteData = 0xBB;
constexpr uint8_t kReadData = 0xBC;
constexpr uint8_t kStatus = 0xBD;
constexpr uint8_t kReset = 0xC0;
constexpr uint8_t kEnter = 0xC1;
constexpr uint8_t kFiller = 0xFF;
constexpr uint8_t kAccepted = 0x01;
constexpr uint8_t kGeneric = 1;

constexpr uint8_t kBlockCount = 42;        // frame bytes 4 to 45
constexpr size_t kSummedFrom = 4;          // the checksum covers bytes 4..43
constexpr size_t kMaskAt = 7;
constexpr size_t kDataAt = 12;
constexpr size_t kChecksumAt = 44;
constexpr uint8_t kFrameEnd = 0xA0;        // last byte, and the checksum's start value
constexpr uint8_t kLow7 = 0x7F;
constexpr uint8_t kReadyStatus = 0x80;
constexpr int kPercentSpan = 98;
constexpr int kPercentStart = 2;

// buffer[k] of the response buffer, 0 past the frame's end.
uint8_t at(const Response& frame, int k)
{
    // Buffer index k is data byte k-2, so at(frame, 3) reads data byte 1.
    return frame.dataByte(k - 2);
}

// Code 1 with buffer[3..5] = operation, count, accepted.
bool answers(const Response& frame, uint8_t operation, uint8_t count)
{
    // The reply must echo the operation and the count it answers, with accepted in buffer[5].
    return frame.code() == kGeneric && at(frame, 3) == operation && at(frame, 4) == count &&
           at(frame, 5) == kAccepted;
}

}  // namespace

const BleCommand kBleFinishCommand1 = {kBootloaderAddress, kWriteData, 0x02, kFiller, 0x60, 0xE0};
const BleCommand kBleFinishCommand2 = {kBootloaderAddress, kWriteData, 0x02, kFiller, 0x00, 0x80};
const std::array<uint8_t, 4> kBleEnterBootloader = {kAppAddress, kEnter, 0x00, kFiller};
const std::array<uint8_t, 4> kBleResetModule = {kAppAddress, kReset, 0x00, kFiller};
const std::array<uint8_t, 3> kBleStatusRead = {kAppAddress, kStatus, 0x03};
const std::array<uint8_t, 3> kBleVerificationRead = {kBootloaderAddress, kReadData, 0x04};
const std::array<uint8_t, 3> kBleConfirmationRead = {kBootloaderAddress, kReadData, 0x02};

BleFileCheck checkBleFile(std::span<const uint8_t> bytes, BleImage* image)
{
    // Bytes past the limit are dropped before any test, so fileSize never exceeds kBleReadLimit.
    bytes = bytes.first(std::min(bytes.size(), kBleReadLimit));
    if (bytes.empty())
        return BleFileCheck::Unreadable;
    // A file shorter than the eight-byte tag is corrupted even if its first seven bytes match; the
    // eighth is never compared.
    if (bytes.size() < kBleTagSize || !std::equal(bytes.begin(), bytes.begin() + kBleTagCheckedSize, kTag))
        return BleFileCheck::Corrupted;
    // With a null image, the bytes are only judged.
    if (image) {
        image->fileSize = bytes.size();
        // A file that is just the tag gives an empty payload and is still usable.
        image->payload.assign(bytes.begin() + kBleTagSize, bytes.end());
    }
    return BleFileCheck::Usable;
}

BleFileCheck loadBleFile(const std::string& path, BleImage* image)
{
    std::vector<uint8_t> bytes;
    readWholeFile(path, bytes, kBleReadLimit);
    return checkBleFile(bytes, image);
}

BleBlockFrame buildBleBlockFrame(std::span<const uint8_t> payload, size_t offset)
{
    // Zero-filled, so a partial last block, or an offset at or past the end, sends zeros.
    std::array<uint8_t, kBleBlockSize> d{};
    if (offset < payload.size()) {
        const size_t n = std::min(kBleBlockSize, payload.size() - offset);
        std::copy_n(payload.begin() + static_cast<long>(offset), n, d.begin());
    }

    BleBlockFrame block;
    uint8_t* f = block.bytes.data();
    uint32_t mask = 0;
    for (size_t j = 0; j < kBleBlockSize; ++j) {
        // The high bit of data byte j becomes mask bit 31-j, so byte 0 maps to bit 31. The total
        // sums full bytes, while the frame carries only their low seven bits.
        if (d[j] & 0x80)
            mask |= 1u << (31 - j);
        // 32 bytes of 0xFF give a total of 32*255 = 8160.
        block.total += d[j];
        f[kDataAt + j] = d[j] & kLow7;
    }
    f[0] = kBootloaderAddress;
    f[1] = kWriteData;
    f[2] = kBlockCount;
    f[3] = kFiller;
    // The offset is split into 7-bit groups: 1024 gives 0, 8, 0. Offsets below 32768 keep the top
    // group at 0 or 1.
    f[4] = static_cast<uint8_t>(offset >> 14);
    f[5] = static_cast<uint8_t>((offset >> 7) & kLow7);
    f[6] = static_cast<uint8_t>(offset & kLow7);
    // The 32-bit mask goes out as 4, 7, 7, 7 and 7 bits, top first, each byte below 0x80.
    f[kMaskAt] = static_cast<uint8_t>(mask >> 28);
    f[kMaskAt + 1] = static_cast<uint8_t>((mask >> 21) & kLow7);
    f[kMaskAt + 2] = static_cast<uint8_t>((mask >> 14) & kLow7);
    f[kMaskAt + 3] = static_cast<uint8_t>((mask >> 7) & kLow7);
    f[kMaskAt + 4] = static_cast<uint8_t>(mask & kLow7);
    // Starts at 0xA0, adds bytes 4..43 (offset, mask and data), and keeps the low seven bits.
    unsigned sum = kFrameEnd;
    for (size_t i = kSummedFrom; i < kChecksumAt; ++i)
        sum += f[i];
    f[kChecksumAt] = static_cast<uint8_t>(sum & kLow7);
    f[kChecksumAt + 1] = kFrameEnd;
    return block;
}

size_t bleBlockCount(size_t payloadSize)
{
    // Rounds up: 33 bytes take 2 blocks, and 0 bytes take 0.
    return (payloadSize + kBleBlockSize - 1) / kBleBlockSize;
}

int bleBlockPercent(size_t offset, size_t fileSize)
{
    // An empty file shows the start value instead of dividing by zero.
    if (fileSize == 0)
        return kPercentStart;
    // Offset 16384 of a 32776-byte file gives 16384*98/32776 = 48 (integer division), plus 2 = 50.
    return static_cast<int>(offset * kPercentSpan / fileSize) + kPercentStart;
}

bool isBleStatusReply(const Response& frame)
{
    // A status reply also needs 3 in buffer[6].
    return answers(frame, kStatus, 3) && at(frame, 6) == 3;
}

bool bleBootloaderReady(const Response& frame)
{
    // Ready means buffer[9] is 0x80.
    return isBleStatusReply(frame) && at(frame, 9) == kReadyStatus;
}

bool isBleBlockAck(const Response& frame)
{
    return answers(frame, kWriteData, kBlockCount);
}

bool isBleBlockVerified(const Response& frame, unsigned total)
{
    // The echoed total comes as bits 7..14, then the low seven bits: total 8160 expects 63 and 96,
    // followed by 'O' and 'K'.
    return answers(frame, kReadData, 4) && at(frame, 6) > 3 && at(frame, 7) == ((total >> 7) & 0xFF) &&
           at(frame, 8) == (total & kLow7) && at(frame, 9) == 'O' && at(frame, 10) == 'K';
}

bool isBleFinishAck(const Response& frame)
{
    return answers(frame, kWriteData, 2);
}

bool isBleFinishConfirmed(const Response& frame)
{
    // Finish confirmation needs buffer[6] above 1, then 'O' and 'K' in buffers 7 and 8.
    return answers(frame, kReadData, 2) && at(frame, 6) > 1 && at(frame, 7) == 'O' && at(frame, 8) == 'K';
}
