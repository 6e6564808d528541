// Arbitrary module read frames into the tunnel's reply bounds and judgement.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/radio/tunnel_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // First byte: the command the reply must echo; the rest: a decoded frame.
    const uint8_t command = data[0];
    Response frame;
    const size_t frameBytes = size - 1 < kResponseSize ? size - 1 : kResponseSize;
    std::memcpy(frame.bytes, data + 1, frameBytes);
    frame.count = static_cast<int>(frameBytes);

    uint8_t bytes[kModuleReadMax];
    const int count = takeModuleReadBytes(frame, static_cast<uint8_t>(kModuleReadMax), bytes);
    if (count > static_cast<int>(kModuleReadMax))
        __builtin_trap();
    char reply[kTunnelReplyCapacity];
    if (count >= 0 && parseTunnelReply(command, bytes, static_cast<size_t>(count), reply)) {
        // Terminated inside the buffer, before where the CRC digits were (the
        // text itself may hold a NUL byte a module sent).
        if (std::memchr(reply, '\0', kModuleReadMax - 2) == nullptr)
            __builtin_trap();
    }
    // The judgement on its own, over any length.
    parseTunnelReply(command, data + 1, size - 1, reply);
    return 0;
}
