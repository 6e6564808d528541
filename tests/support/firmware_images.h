// Firmware image files for tests: payloads that show a misplaced byte, and the
// image files around them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/firmware/image.h"

// A payload of `length` bytes that differ from block to block and include
// zeros and 0xFF, so a misplaced or dropped byte shows.
inline std::vector<uint8_t> testPayload(size_t length, uint8_t seed = 1)
{
    std::vector<uint8_t> payload(length);
    uint32_t x = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        payload[i] = static_cast<uint8_t>(x >> 16);
    }
    return payload;
}

// An image file around the payload; the tag is cut or padded with zeros to its eight bytes.
inline std::vector<uint8_t> imageFile(const std::vector<uint8_t>& payload, const std::string& tag = "KV510F3 ")
{
    std::array<char, kImageTagSize> tagBytes{};
    std::copy_n(tag.begin(), std::min(tag.size(), tagBytes.size()), tagBytes.begin());
    return encodeImage(tagBytes, payload);
}

inline std::string asText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}
