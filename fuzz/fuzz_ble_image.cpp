// Arbitrary .ble file bytes and bootloader replies: nothing crashes, a usable
// image carries exactly the bytes after the tag, every block frame is 7-bit
// clean after its header and gives back its 32 bytes (zeros past the payload),
// and the reply patterns never read past a frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/radio/ble_firmware.h"

namespace {

void checkBlock(const BleImage& image, size_t offset)
{
    const BleBlockFrame block = buildBleBlockFrame(image.payload, offset);
    const uint8_t* f = block.bytes.data();
    if (!std::all_of(f + 4, f + 45, [](uint8_t b) { return b < 0x80; }) || f[45] != 0xA0)
        __builtin_trap();
    const uint32_t mask = (uint32_t{f[7]} << 28) | (uint32_t{f[8]} << 21) | (uint32_t{f[9]} << 14) |
                          (uint32_t{f[10]} << 7) | f[11];
    unsigned total = 0;
    for (size_t j = 0; j < kBleBlockSize; ++j) {
        const uint8_t d = static_cast<uint8_t>(f[12 + j] | (((mask >> (31 - j)) & 1) << 7));
        const uint8_t expected = offset + j < image.payload.size() ? image.payload[offset + j] : 0;
        if (d != expected)
            __builtin_trap();
        total += d;
    }
    if (total != block.total || ((size_t{f[4]} << 14) | (size_t{f[5]} << 7) | f[6]) != offset)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    BleImage image;
    if (checkBleFile(bytes, &image) == BleFileCheck::Usable) {
        const size_t read = std::min(size, kBleReadLimit);
        if (image.fileSize != read || image.payload.size() != read - kBleTagSize ||
            !std::equal(image.payload.begin(), image.payload.end(), data + kBleTagSize))
            __builtin_trap();
        if (!image.payload.empty()) {
            checkBlock(image, 0);
            checkBlock(image, (image.payload.size() - 1) / kBleBlockSize * kBleBlockSize);
        }
    }

    Response frame;
    const size_t n = std::min(size, sizeof frame.bytes);
    std::copy_n(data, n, frame.bytes);
    frame.count = static_cast<int>(n);
    const unsigned total = size >= 2 ? (data[0] | (data[1] << 8)) % 8161 : 0;
    if (bleBootloaderReady(frame) && !isBleStatusReply(frame))
        __builtin_trap();
    isBleBlockAck(frame);
    isBleBlockVerified(frame, total);
    isBleFinishAck(frame);
    isBleFinishConfirmed(frame);
    return 0;
}
