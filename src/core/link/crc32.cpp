/*
 * Table-free bitwise CRC-32; crc32Of is simply crc32Update started from 0.
 */
#include "core/link/crc32.h"

uint32_t crc32Update(uint32_t crc, std::span<const uint8_t> bytes)
{
    crc = ~crc;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        // 0u - (crc & 1) is all ones only when the low bit is set, so the polynomial is XORed in
        // just for those bits.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

uint32_t crc32Of(std::span<const uint8_t> bytes)
{
    return crc32Update(0, bytes);
}
