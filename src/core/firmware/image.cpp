/*
 * Checks and builds firmware image files. checkImage runs its tests in a fixed order (empty,
 * short, tag, CRC, size), and the first failing one sets the verdict. Only a usable file fills
 * FirmwareImage. encodeImage writes the layout that checkImage reads, using the same crc16Step, so
 * the two agree byte for byte. loadFirmwareImage chains the capped file read and the check. An
 * unreadable file and an empty one both end as Unreadable.
 */
#include "core/firmware/image.h"

#include <algorithm>
#include <cstring>

#include "core/firmware/bootloader_packet.h"
#include "platform/files.h"

namespace {

constexpr uint16_t kCrcPolynomialReflected = 0xA001;

// The types' table; typeOfTag returns the first entry whose tag matches.
constexpr ImageType kImageTypes[] = {
    {{'K', 'V', '5', '1', '0', 'F', '3', ' '}, 5, "KV512", {0xEF, 0xE0, 0xF2, 0x68, 0xEC, 0xBF, 0x6C, 0x48}},
};

static_assert(kImageHeaderSize == kImageCrcOffset + 2, "the payload follows the CRC");
static_assert(kImageMinimumSize > kImageHeaderSize, "a usable image has a payload");

const ImageType* typeOfTag(std::span<const uint8_t> bytes)
{
    for (const ImageType& type : kImageTypes) {
        // Reads 8 bytes unchecked; checkImage calls it only after the minimum-size test.
        if (std::memcmp(bytes.data(), type.tag.data(), kImageTagSize) == 0)
            return &type;
    }
    return nullptr;
}

}  // namespace

std::span<const ImageType> imageTypes()
{
    return kImageTypes;
}

uint16_t crc16Step(uint16_t crc, uint8_t byte)
{
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ kCrcPolynomialReflected) : static_cast<uint16_t>(crc >> 1);
    return crc;
}

ImageCheck checkImage(std::span<const uint8_t> bytes, FirmwareImage* image)
{
    // readWholeFile leaves the buffer empty on failure, so an unopenable file and an empty one
    // land here alike.
    if (bytes.empty())
        return ImageCheck::Unreadable;
    if (bytes.size() < kImageMinimumSize)
        return ImageCheck::TooShort;
    const ImageType* type = typeOfTag(bytes);
    if (type == nullptr)
        return ImageCheck::Corrupted;
    // Running on over the stored CRC (low byte first) ends at 0 exactly when they agree.
    uint16_t crc = 0;
    for (size_t i = kImageHeaderSize; i < bytes.size(); ++i)
        crc = crc16Step(crc, bytes[i]);
    crc = crc16Step(crc, bytes[kImageCrcOffset]);
    crc = crc16Step(crc, bytes[kImageCrcOffset + 1]);
    if (crc != 0)
        return ImageCheck::Corrupted;
    // After the CRC, so a file cut at the read limit still shows as corrupted.
    if (!payloadFitsApplicationRegion(bytes.size() - kImageHeaderSize))
        return ImageCheck::TooLarge;
    if (image) {
        image->type = type;
        // The payload is copied without the 16-byte header; type points into the static table.
        image->payload.assign(bytes.begin() + kImageHeaderSize, bytes.end());
    }
    return ImageCheck::Usable;
}

std::vector<uint8_t> encodeImage(const std::array<char, kImageTagSize>& tag, std::span<const uint8_t> payload)
{
    uint16_t crc = 0;
    for (uint8_t byte : payload)
        crc = crc16Step(crc, byte);
    std::vector<uint8_t> file;
    file.reserve(kImageHeaderSize + payload.size());
    file.insert(file.end(), tag.begin(), tag.end());
    // Pads bytes 8-13 with zeros after the tag, so the CRC lands at 14-15.
    file.resize(kImageCrcOffset, 0);
    file.push_back(static_cast<uint8_t>(crc & 0xFF));
    file.push_back(static_cast<uint8_t>(crc >> 8));
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

MessageId imageCheckMessage(ImageCheck check)
{
    switch (check) {
    case ImageCheck::Unreadable: return MessageId::CannotOpenFile;
    case ImageCheck::TooLarge: return MessageId::FileNotCompatibleWithHardware;
    case ImageCheck::Usable:
    // TooShort and Corrupted both tell the user the file is corrupted.
    case ImageCheck::TooShort:
    case ImageCheck::Corrupted: break;
    }
    return MessageId::FileCorrupted;
}

bool payloadFitsApplicationRegion(size_t payloadLength)
{
    // Rounded up to whole blocks, in 64 bits so adding 55 cannot wrap.
    const uint64_t blocks = (static_cast<uint64_t>(payloadLength) + kFlashBlockSize - 1) / kFlashBlockSize;
    // The room is 499,704 bytes. A 499,688-byte payload takes 8,923 blocks and fits, while one
    // more byte needs 8,924 blocks (499,744 bytes) and is too large.
    return blocks * kFlashBlockSize <= kApplicationMarkerAddress - kFlashRegionStart;
}

size_t readWholeFile(const std::string& path, std::vector<uint8_t>& buffer, size_t limit)
{
    auto bytes = platformReadFile(path, limit);
    // A failed read empties the buffer, so no bytes from an earlier call remain.
    if (!bytes) {
        buffer.clear();
        return 0;
    }
    buffer = std::move(*bytes);
    return buffer.size();
}

ImageCheck loadFirmwareImage(const std::string& path, FirmwareImage* image)
{
    std::vector<uint8_t> bytes;
    // The count returned is not needed: checkImage judges the buffer's own size.
    readWholeFile(path, bytes, kImageReadLimit);
    return checkImage(bytes, image);
}
