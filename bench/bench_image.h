// The firmware image the benchmarks flash: a payload of the given size whose
// bytes differ from block to block, behind the tag and CRC of the first image type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/firmware/image.h"

inline std::vector<uint8_t> benchImageBytes(size_t payloadBytes)
{
    std::vector<uint8_t> payload(payloadBytes);
    uint32_t x = 1;
    for (uint8_t& byte : payload) {
        x = x * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(x >> 16);
    }
    return encodeImage(imageTypes()[0].tag, payload);
}
