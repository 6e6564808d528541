// CRC-32 (the zlib/PNG one, reflected 0xEDB88320): the station log's
// checksum of a configuration, and the tag that keeps unit lock names apart.
#pragma once

#include <cstdint>
#include <span>

// Continues `crc` (0 to start) over the bytes: crc32Update(crc32Of(a), b) is
// the CRC of a followed by b.
uint32_t crc32Update(uint32_t crc, std::span<const uint8_t> bytes);
uint32_t crc32Of(std::span<const uint8_t> bytes);
