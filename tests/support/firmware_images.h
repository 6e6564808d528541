// Firmware image files for tests: the tag, the CRC of the payload at bytes
// 14-15 (low byte first), then the payload.
#pragma once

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

inline std::vector<uint8_t> imageFile(const std::vector<uint8_t>& payload, const std::string& tag = "KV510F3 ")
{
    std::vector<uint8_t> file(kImageHeaderSize, 0);
    for (size_t i = 0; i < kImageTagSize && i < tag.size(); ++i)
        file[i] = static_cast<uint8_t>(tag[i]);
    uint16_t crc = 0;
    for (uint8_t byte : payload)
        crc = crc16Step(crc, byte);
    file[kImageCrcOffset] = static_cast<uint8_t>(crc & 0xFF);
    file[kImageCrcOffset + 1] = static_cast<uint8_t>(crc >> 8);
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

inline std::string asText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}
