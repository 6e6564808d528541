// Firmware image checks: the CRC, the tag, the length limits.
#include <gtest/gtest.h>

#include <cstring>

#include "core/firmware/image.h"
#include "support/firmware_images.h"
#include "support/scratch_folder.h"

namespace {

TEST(Crc16, ArcCheckValueAndResidue)
{
    // The CRC is fed one byte at a time, starting from zero.
    uint16_t crc = 0;
    for (const char c : std::string("123456789"))
        crc = crc16Step(crc, static_cast<uint8_t>(c));
    EXPECT_EQ(crc, 0xBB3D);
    // Running on over the CRC itself, low byte first, ends at zero: the file check relies on it.
    crc = crc16Step(crc, 0x3D);
    EXPECT_EQ(crc16Step(crc, 0xBB), 0);
}

TEST(ImageTypes, TheKv512Row)
{
    ASSERT_EQ(imageTypes().size(), 1u);
    const ImageType& row = imageTypes()[0];
    // The tag is 8 characters, and its last one is a blank.
    EXPECT_EQ(std::string(row.tag.data(), row.tag.size()), "KV510F3 ");
    EXPECT_EQ(row.hardware_type, 5u);
    EXPECT_STREQ(row.display_name, "KV512");
    const std::array<uint8_t, 8> marker = {0xEF, 0xE0, 0xF2, 0x68, 0xEC, 0xBF, 0x6C, 0x48};
    EXPECT_EQ(row.application_valid_marker, marker);
}

TEST(ImageEncode, TagZerosCrcLowByteFirstThenPayload)
{
    const std::string text = "123456789";  // its CRC-16/ARC is 0xBB3D
    const std::vector<uint8_t> payload(text.begin(), text.end());
    // The 16-byte header is the 8-byte tag, six zero bytes, then the CRC low byte and high byte,
    // 3D BB. This CRC equals the CRC of the payload alone.
    EXPECT_EQ(asText(encodeImage(imageTypes()[0].tag, payload)), std::string("KV510F3 \0\0\0\0\0\0\x3D\xBB", 16) + text);
}

TEST(ImageEncode, EveryTypeRoundTripsThroughTheCheck)
{
    // The shortest usable file, a last block cut short, and the largest payload below the marker.
    for (const ImageType& type : imageTypes()) {
        // The lengths are the minimum payload, 10001 bytes (which is not a multiple of 56), and
        // 8923 × 56 = 499688 bytes.
        for (const size_t length : {kImageMinimumSize - kImageHeaderSize, size_t{10001}, size_t{8923 * 56}}) {
            SCOPED_TRACE(std::string(type.display_name) + ", " + std::to_string(length) + " bytes");
            const std::vector<uint8_t> payload = testPayload(length, static_cast<uint8_t>(length));
            FirmwareImage image;
            ASSERT_EQ(checkImage(encodeImage(type.tag, payload), &image), ImageCheck::Usable);
            // The type is compared by address, so it must point into imageTypes() itself.
            EXPECT_EQ(image.type, &type);
            EXPECT_EQ(image.payload, payload);
        }
    }
}

struct ImageCase {
    const char* name;
    std::vector<uint8_t> bytes;
    ImageCheck expected;
};

// Flips bit 0x40 of one byte in a copy, so the caller's file stays unchanged.
std::vector<uint8_t> changed(std::vector<uint8_t> bytes, size_t at)
{
    bytes[at] ^= 0x40;
    return bytes;
}

std::vector<ImageCase> imageCases()
{
    const auto good = imageFile(testPayload(20000));
    // The application region less its 8-byte marker holds 8923 whole blocks of 56 bytes.
    const auto largest = imageFile(testPayload(8923 * 56));
    const auto oneByteMore = imageFile(testPayload(8923 * 56 + 1));
    // The verdicts show the rules. The minimum is 10000 bytes in all, or 9984 of payload. Bytes 8
    // to 13 are not examined. The tag must match exactly, including its case and trailing blank.
    // An oversized file whose CRC is wrong reports Corrupted, not TooLarge.
    return {
        {"nothing", {}, ImageCheck::Unreadable},
        {"one byte", {0x4B}, ImageCheck::TooShort},
        {"9999 bytes, tag and CRC right", imageFile(testPayload(9999 - 16)), ImageCheck::TooShort},
        {"10000 bytes, tag and CRC right", imageFile(testPayload(10000 - 16)), ImageCheck::Usable},
        {"payload not a multiple of 56", imageFile(testPayload(10001)), ImageCheck::Usable},
        {"first payload byte changed", changed(good, 16), ImageCheck::Corrupted},
        {"last payload byte changed", changed(good, good.size() - 1), ImageCheck::Corrupted},
        {"CRC low byte changed", changed(good, 14), ImageCheck::Corrupted},
        {"CRC high byte changed", changed(good, 15), ImageCheck::Corrupted},
        {"unexamined byte 8 changed", changed(good, 8), ImageCheck::Usable},
        {"unexamined byte 13 changed", changed(good, 13), ImageCheck::Usable},
        {"tag without its blank", imageFile(testPayload(20000), std::string("KV510F3X")), ImageCheck::Corrupted},
        {"tag ending in NUL", imageFile(testPayload(20000), std::string("KV510F3\0", 8)), ImageCheck::Corrupted},
        {"lower-case tag", imageFile(testPayload(20000), "kv510f3 "), ImageCheck::Corrupted},
        {"largest payload below the marker", largest, ImageCheck::Usable},
        {"one byte more than that", oneByteMore, ImageCheck::TooLarge},
        {"a whole block more", imageFile(testPayload(8924 * 56)), ImageCheck::TooLarge},
        {"too large and its CRC wrong", changed(oneByteMore, 16), ImageCheck::Corrupted},
    };
}

TEST(ImageCheckTable, VerdictPerFile)
{
    for (const ImageCase& c : imageCases()) {
        SCOPED_TRACE(c.name);
        FirmwareImage image;
        EXPECT_EQ(checkImage(c.bytes, &image), c.expected);
        if (c.expected == ImageCheck::Usable) {
            ASSERT_NE(image.type, nullptr);
            // A usable image's payload is every byte after the 16-byte header.
            EXPECT_EQ(image.payload.size(), c.bytes.size() - 16);
            EXPECT_TRUE(std::equal(image.payload.begin(), image.payload.end(), c.bytes.begin() + 16));
        } else {
            // A failed check leaves the type null.
            EXPECT_EQ(image.type, nullptr);
        }
    }
}

TEST(ImageFile, ReadLimitCutsALongerFileWhichThenFailsItsCrc)
{
    ScratchFolder folder;
    // One file is exactly at the read limit, and the other is one byte longer.
    folder.write("limit.bin", asText(imageFile(testPayload(kImageReadLimit - 16))));
    folder.write("over.bin", asText(imageFile(testPayload(kImageReadLimit - 16 + 1))));
    // Both are larger than the application region: the one read whole passes
    // its CRC and is refused for its size, the cut one fails its CRC first.
    EXPECT_EQ(loadFirmwareImage(folder.file("limit.bin"), nullptr), ImageCheck::TooLarge);
    // The longer file is read only up to the limit, so its CRC no longer matches.
    EXPECT_EQ(loadFirmwareImage(folder.file("over.bin"), nullptr), ImageCheck::Corrupted);

    std::vector<uint8_t> buffer;
    // readWholeFile returns the number of bytes read, which is capped at the limit for both files.
    EXPECT_EQ(readWholeFile(folder.file("limit.bin"), buffer, kImageReadLimit), kImageReadLimit);
    EXPECT_EQ(readWholeFile(folder.file("over.bin"), buffer, kImageReadLimit), kImageReadLimit);
}

TEST(ImageFile, MissingEmptyAndFolderReadAsNothing)
{
    ScratchFolder folder;
    folder.write("empty.bin", "");
    // The buffer starts non-empty, yet each failed read still returns 0.
    std::vector<uint8_t> buffer{1, 2, 3};
    EXPECT_EQ(readWholeFile(folder.file("missing.bin"), buffer, kImageReadLimit), 0u);
    EXPECT_EQ(readWholeFile(folder.path(), buffer, kImageReadLimit), 0u);
    // An empty file gets the same verdict as empty input: Unreadable.
    EXPECT_EQ(loadFirmwareImage(folder.file("empty.bin"), nullptr), ImageCheck::Unreadable);
}

TEST(ImageFile, NamesAreTakenByteForByte)
{
    // Characters outside the Basic Multilingual Plane, and names that are not
    // valid UTF-8 at all, must reach the file system unchanged.
    ScratchFolder folder;
    for (const std::string name : {"obraz \xC5\xBC\xC3\xB3\xC5\x82w.bin", "\xF0\x9F\x9A\x97 car.bin", "raw\xFF.bin"}) {
        SCOPED_TRACE(name);
        folder.write(name, asText(imageFile(testPayload(10000))));
        FirmwareImage image;
        // Loading by each name must find the file that was written under those same bytes.
        EXPECT_EQ(loadFirmwareImage(folder.file(name), &image), ImageCheck::Usable);
    }
}

}  // namespace
