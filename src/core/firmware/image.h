// Firmware image files (.bin): the type table, the length limits and the
// CRC-16 check, computed without a device.
//
// Layout, little-endian: bytes 0-7 the image tag, 8-13 not examined, 14-15 the
// CRC-16 of the payload (low byte first), 16 onward the payload, written into
// the application flash from the region start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/i18n/messages.h"

// Bytes of a file read at most; a longer file is cut here (and then fails the CRC).
constexpr size_t kImageReadLimit = 1050000;
// The shortest file taken as an image; anything shorter is corrupted.
constexpr size_t kImageMinimumSize = 10000;
constexpr size_t kImageTagSize = 8;
constexpr size_t kImageCrcOffset = 14;
constexpr size_t kImageHeaderSize = 16;
constexpr size_t kMarkerSize = 8;

// One kind of image the program can flash: chosen by the tag.
struct ImageType {
    std::array<char, kImageTagSize> tag;
    uint32_t hardware_type;              // what the bootloader's query reply must report
    const char* display_name;
    std::array<uint8_t, kMarkerSize> application_valid_marker;  // written at the top of flash
};

std::span<const ImageType> imageTypes();

// One CRC-16/ARC step: reflected polynomial 0xA001, least significant bit first.
// From 0 over "123456789" it gives 0xBB3D.
uint16_t crc16Step(uint16_t crc, uint8_t byte);

enum class ImageCheck {
    Usable,
    Unreadable,  // nothing could be read
    TooShort,    // kImageMinimumSize - 1 bytes or fewer
    Corrupted,   // unknown tag, or the CRC over payload and bytes 14-15 is not 0
    TooLarge,    // its blocks would reach the marker at the top of the application region
};

// What the user is told about a file that failed the check (FileCorrupted for Usable).
MessageId imageCheckMessage(ImageCheck check);

// The payload is written in whole blocks of kFlashBlockSize, the last one
// padded; they must all lie below the application-valid marker.
bool payloadFitsApplicationRegion(size_t payloadLength);

// An image that passed the checks.
struct FirmwareImage {
    const ImageType* type = nullptr;
    std::vector<uint8_t> payload;
};

// The verdict on a file's bytes (already cut at kImageReadLimit). `image` is
// filled only for a usable one.
ImageCheck checkImage(std::span<const uint8_t> bytes, FirmwareImage* image);

// The file checkImage reads: the tag, six zero bytes, the payload's CRC-16 (low
// byte first), the payload. Any tag and length, so that the ones refused can be
// written too.
std::vector<uint8_t> encodeImage(const std::array<char, kImageTagSize>& tag, std::span<const uint8_t> payload);

// Reads at most `limit` bytes of the file named by a UTF-8 path (used as it is,
// so no character of the name is lost) into `buffer`; returns the number read,
// 0 when it cannot be opened or is empty.
size_t readWholeFile(const std::string& path, std::vector<uint8_t>& buffer, size_t limit);

// readWholeFile with kImageReadLimit, then checkImage.
ImageCheck loadFirmwareImage(const std::string& path, FirmwareImage* image);
