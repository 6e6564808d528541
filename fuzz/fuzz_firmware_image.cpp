// Arbitrary firmware file bytes and bootloader replies: nothing crashes, a
// usable image carries exactly the bytes after the header and fits below the
// application marker, and a reply that verifies always parses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/firmware/bootloader_packet.h"
#include "core/firmware/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, std::min(size, kImageReadLimit));
    FirmwareImage image;
    if (checkImage(bytes, &image) == ImageCheck::Usable) {
        if (image.type == nullptr || image.payload.size() != bytes.size() - kImageHeaderSize ||
            !std::equal(image.payload.begin(), image.payload.end(), bytes.begin() + kImageHeaderSize) ||
            !payloadFitsApplicationRegion(image.payload.size()))
            __builtin_trap();
    }
    const std::span<const uint8_t> reply(data, std::min(size, kBootloaderPacketSize));
    if (queryReplyVerifies(reply) && !parseQueryReply(reply))
        __builtin_trap();
    return 0;
}
