/*
 * Tests the parameter blocks below the level of the values. It covers each block's default image,
 * and where each block sits and how long it is under short and long addressing. It also covers the
 * conversions between threshold voltage, raw byte and shown text, how single fields are loaded
 * from and stored into a block, the text helpers, and how a received buffer becomes an image.
 * Images are compared through view(), which covers only the block's length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/config/blocks.h"

namespace {

// Copies only the bytes view() spans, which is the block's length; the rest of the buffer is
// checked on its own.
std::vector<uint8_t> bytesOf(const BlockImage& image)
{
    return {image.view().begin(), image.view().end()};
}

std::vector<uint8_t> zeros(size_t count)
{
    return std::vector<uint8_t>(count, 0);
}

}  // namespace

TEST(ConfigBlocks, DefaultImagesByteForByte)
{
    struct Case {
        BlockId block;
        bool longForm;
        uint16_t address;
        std::vector<uint8_t> bytes;
    };
    const std::vector<uint8_t> kvpin = {'7', '3', '9', '1', '6', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Long addressing moves Phone1 to 950 with 20 bytes and Phones23 to 970 with 40, while Main1,
    // Kvpin and Gsm2 keep their address and defaults. The default KVPIN is five ASCII digits
    // followed by zeros.
    const Case cases[] = {
        {BlockId::Main1, false, 512, {0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {BlockId::Main2, false, 524, {0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}},
        {BlockId::Gsm1, false, 536, {0x00, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {BlockId::Kvpin, false, 548, kvpin},
        {BlockId::Phone1, false, 564, zeros(16)},
        {BlockId::Phones23, false, 580, zeros(32)},
        {BlockId::Gsm2, false, 710, {0xFF, 0x00, 0xFF, 0xFF, 0x00}},
        {BlockId::SimPin, false, 716, zeros(5)},
        {BlockId::Main1, true, 512, {0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {BlockId::Kvpin, true, 548, kvpin},
        {BlockId::Phone1, true, 950, zeros(20)},
        {BlockId::Phones23, true, 970, zeros(40)},
        {BlockId::Gsm2, true, 710, {0xFF, 0x00, 0xFF, 0xFF, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "block " << int(blockIndex(c.block)) << (c.longForm ? " long" : " short"));
        const BlockImage image = defaultImage(c.block, c.longForm);
        EXPECT_EQ(image.block, c.block);
        EXPECT_EQ(image.address, c.address);
        EXPECT_EQ(bytesOf(image), c.bytes);
        // Nothing beyond the block's length is ever set.
        for (size_t i = image.length; i < kMaxBlockLength; ++i)
            EXPECT_EQ(image.bytes[i], 0) << "byte " << i;
    }

    // defaultImages gives one image per block, reached through blockIndex, and each equals that
    // block's own default.
    const ParameterImages all = defaultImages(true);
    for (BlockId block : kBlockOrder)
        EXPECT_EQ(bytesOf(all[blockIndex(block)]), bytesOf(defaultImage(block, true)));
}

TEST(ConfigBlocks, FirmwareVersionChoosesPhoneBlocks)
{
    struct Case {
        uint16_t firmware;
        bool longForm;
        uint16_t phone1Address;
        size_t phone1Length;
        uint16_t phones23Address;
        size_t phones23Length;
        size_t width;
        size_t longest;
    };
    // Firmware 0 and 1052 use the short layout, while 1053 and 0xFFFF use the long one. A field is
    // 16 or 20 bytes wide, and a number may fill 15 or 18 of them.
    const Case cases[] = {
        {0, false, 564, 16, 580, 32, 16, 15},
        {1052, false, 564, 16, 580, 32, 16, 15},  // 4.28
        {1053, true, 950, 20, 970, 40, 20, 18},   // 4.29
        {0xFFFF, true, 950, 20, 970, 40, 20, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        const DeviceVariant variant{kModelKv512, c.firmware};
        ASSERT_EQ(variant.longAddressing(), c.longForm);
        const BlockLayout phone1 = blockLayout(BlockId::Phone1, c.longForm);
        const BlockLayout phones23 = blockLayout(BlockId::Phones23, c.longForm);
        EXPECT_EQ(phone1.address, c.phone1Address);
        EXPECT_EQ(phone1.length, c.phone1Length);
        EXPECT_EQ(phones23.address, c.phones23Address);
        EXPECT_EQ(phones23.length, c.phones23Length);
        EXPECT_EQ(phoneFieldWidth(c.longForm), c.width);
        EXPECT_EQ(longestPhoneNumber(c.longForm), c.longest);
        // The third number, index 2, starts one field width into Phones23, because that block
        // holds numbers 2 and 3 back to back.
        EXPECT_EQ(phoneOffset(2, c.longForm), c.width);
        // The other blocks do not move.
        EXPECT_EQ(blockLayout(BlockId::Gsm2, c.longForm).address, 710);
    }
    EXPECT_TRUE(isKv512(512));
    EXPECT_FALSE(isKv512(511));
}

TEST(ConfigBlocks, ThresholdVoltageToRaw)
{
    struct Case {
        float volts;
        uint8_t raw;
    };
    // Voltages are clamped to the byte: 40 V and 30.6 V give 255, 30.5 V gives 254, and anything
    // at or below 0 V gives 0.
    const Case cases[] = {
        {11.0f, 92}, {22.0f, 183}, {12.5f, 104}, {40.0f, 255}, {-3.0f, 0}, {0.0f, 0}, {30.6f, 255}, {30.5f, 254},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thresholdRawFromVoltage(c.volts), c.raw) << c.volts;
    // Infinities are clamped to the ends of the range, and NaN gives 0.
    EXPECT_EQ(thresholdRawFromVoltage(INFINITY), 255);
    EXPECT_EQ(thresholdRawFromVoltage(-INFINITY), 0);
    EXPECT_EQ(thresholdRawFromVoltage(NAN), 0);
}

TEST(ConfigBlocks, ThresholdRawToText)
{
    // The text has one decimal. Raw 255 shows as 30.6, the top of the range, and every raw value's
    // text must read back as that same raw value.
    EXPECT_EQ(thresholdVoltageText(92), "11.0");
    EXPECT_EQ(thresholdVoltageText(183), "22.0");
    EXPECT_EQ(thresholdVoltageText(104), "12.5");
    EXPECT_EQ(thresholdVoltageText(255), "30.6");
    EXPECT_EQ(thresholdVoltageText(0), "0.0");
    EXPECT_EQ(thresholdVoltageText(1), "0.1");

    // What the entry shows must give the same raw value when written back.
    for (int raw = 0; raw <= 255; ++raw)
        EXPECT_EQ(thresholdRawForWrite(kThresholdOther, thresholdVoltageText(static_cast<uint8_t>(raw))), raw);
}

TEST(ConfigBlocks, ThresholdRawForWrite)
{
    struct Case {
        int32_t option;
        const char* text;
        uint8_t raw;
    };
    // The entry is read loosely: leading spaces, a trailing V, a plus sign and a decimal comma are
    // all accepted. Huge or tiny exponents clamp to 255 or 0, and infinity gives 255.
    const Case cases[] = {
        {kThreshold12V, "30", 92},  // the fixed choices ignore the entry
        {kThreshold24V, "", 183},
        {kThresholdOther, "12.5", 104},
        {0xFF, "12.5", 104},  // nothing chosen uses the entry too
        {-1, "12.5", 104},
        {kThresholdOther, "  12.5V", 104},
        {kThresholdOther, "+12.5", 104},
        {kThresholdOther, "12,5", 104},
        {kThresholdOther, "40", 255},
        {kThresholdOther, "-5", 0},
        {kThresholdOther, "1e99", 255},
        {kThresholdOther, "-1e99", 0},
        {kThresholdOther, "1e-99", 0},
        {kThresholdOther, "inf", 255},
        // No number: 11.0 V.
        {kThresholdOther, "", 92},
        {kThresholdOther, "abc", 92},
        {kThresholdOther, "nan", 92},
        {kThresholdOther, "+-5", 92},
        {kThresholdOther, ".", 92},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thresholdRawForWrite(c.option, c.text), c.raw) << c.option << " \"" << c.text << '"';
}

TEST(ConfigBlocks, FieldEncodings)
{
    // CanLevel lives in Main1 byte 1 and is stored as the level minus one. Level 17 becomes 16,
    // level 1 becomes 0, and 255 is capped at 254.
    const FieldLayout& canLevel = fieldLayout(FieldId::CanLevel);
    std::array<uint8_t, kMain1Length> main1{};

    // CAN level byte 0 is level 1; level 255 is stored as 254.
    EXPECT_EQ(loadFieldValue(canLevel, main1), 1);
    storeFieldValue(canLevel, 255, main1);
    EXPECT_EQ(main1[1], 254);
    storeFieldValue(canLevel, 1, main1);
    EXPECT_EQ(main1[1], 0);
    // An erased 0xFF reads as 256 (refused by the checks) and survives a round trip.
    main1[1] = 0xFF;
    EXPECT_EQ(loadFieldValue(canLevel, main1), 256);
    storeFieldValue(canLevel, 256, main1);
    EXPECT_EQ(main1[1], 0xFF);

    // A list with nothing chosen goes out as 0xFF.
    storeFieldValue(fieldLayout(FieldId::AntiHijack), -1, main1);
    // AntiHijack is Main1 byte 7.
    EXPECT_EQ(main1[7], 0xFF);

    // The car number is big-endian over GSM 2 offsets 2-3.
    std::array<uint8_t, kGsm2Length> gsm2{};
    const FieldLayout& carNumber = fieldLayout(FieldId::CarNumber);
    // 0x1234 splits into 0x12 at offset 2 and 0x34 at offset 3, and the bytes on either side stay
    // zero.
    storeFieldValue(carNumber, 0x1234, gsm2);
    EXPECT_EQ(gsm2[2], 0x12);
    EXPECT_EQ(gsm2[3], 0x34);
    EXPECT_EQ(gsm2[1], 0);
    EXPECT_EQ(gsm2[4], 0);
    EXPECT_EQ(loadFieldValue(carNumber, gsm2), 0x1234);

    // A block too short for the field is neither read nor written.
    std::array<uint8_t, 3> shortBlock = {7, 7, 7};
    // A three-byte block ends before offset 3, so the store does nothing and the load gives 0.
    storeFieldValue(carNumber, 0, shortBlock);
    EXPECT_EQ(shortBlock[2], 7);
    EXPECT_EQ(loadFieldValue(carNumber, shortBlock), 0);
}

TEST(ConfigBlocks, LoadingRules)
{
    struct Case {
        FieldId field;
        uint8_t stored;
        int32_t loaded;
    };
    // Yes/no fields load any non-zero byte as 1 (7, 2, 5 and 0xFF all give 1). PhoneCount caps at
    // 3, and lists and numbers load as stored.
    const Case cases[] = {
        {FieldId::GpsModule, 7, 1},          {FieldId::GpsModule, 0, 0},
        {FieldId::Rearming, 2, 1},           {FieldId::DisarmingByRemotes, 0xFF, 1},
        {FieldId::IgnitionStateSms, 5, 1},   {FieldId::SystemStateSms, 2, 1},
        {FieldId::DoorStateSms, 1, 1},       {FieldId::SmsForwarding, 9, 1},
        {FieldId::PhoneCount, 9, 3},         {FieldId::PhoneCount, 2, 2},
        {FieldId::AntiHijack, 3, 3},         {FieldId::AntiHijack, 200, 200},  // as stored
        {FieldId::ThresholdOption, 0xFF, 0xFF}, {FieldId::AuxMode, 15, 15},
        {FieldId::OperatingMode, 4, 4},      {FieldId::CanBusIgnoreCode, 255, 255},
    };
    for (const Case& c : cases) {
        const FieldLayout& field = fieldLayout(c.field);
        // Each case uses a zeroed block with one byte set at the field's offset, cut to the
        // short-form length of the field's block.
        std::array<uint8_t, kMaxBlockLength> block{};
        block[field.offset] = c.stored;
        EXPECT_EQ(loadFieldValue(field, std::span(block).first(blockLayout(field.block, false).length)), c.loaded)
            << field.cfgKey << " stored " << int(c.stored);
    }
    // OperatingMode's maximum is 5 when the flag is true and 1 when it is false.
    EXPECT_EQ(fieldMaximum(FieldId::OperatingMode, true), 5);
    EXPECT_EQ(fieldMaximum(FieldId::OperatingMode, false), 1);
}

TEST(ConfigBlocks, StoredTextsStayInsideTheirField)
{
    // Read up to the first zero, never past the limit, unprintable bytes shown as '?'.
    const uint8_t bytes[] = {'+', '4', '8', 0x01, 0xC3, '1', 0, '9'};
    // 0x01 and 0xC3 become '?', and the zero stops the read before the final '9'.
    EXPECT_EQ(storedText(bytes, sizeof bytes), "+48??1");
    EXPECT_EQ(storedText(bytes, 2), "+4");
    EXPECT_EQ(storedText(std::span<const uint8_t>(), 10), "");

    std::array<uint8_t, 6> field;
    field.fill(0xEE);
    // With a limit of 4, the call writes 1234 and zeros the rest of the field over the 0xEE fill.
    storeText("123456789", 4, field);
    EXPECT_EQ(field, (std::array<uint8_t, 6>{'1', '2', '3', '4', 0, 0}));
    // Here the span bounds the write, not the limit: only the first three bytes are touched, and
    // no zero is forced into them.
    storeText("123456789", 40, std::span(field).first(3));
    EXPECT_EQ(field, (std::array<uint8_t, 6>{'1', '2', '3', '4', 0, 0}));

    // KVPIN: byte 5 ends the text; the writer keeps five characters and zeros.
    std::array<uint8_t, kKvpinLength> kvpin;
    kvpin.fill('9');
    // Every byte is '9', yet both the text and the value stop at five digits.
    EXPECT_EQ(kvpinTextFromBlock(kvpin), "99999");
    EXPECT_EQ(loadFieldValue(fieldLayout(FieldId::Kvpin), kvpin), 99999);
    // Seven digits go in and five are kept, "01234" with its leading zero.
    storeKvpinText("0123456", kvpin);
    EXPECT_EQ(kvpinTextFromBlock(kvpin), "01234");
    for (size_t i = kKvpinDigits; i < kvpin.size(); ++i)
        EXPECT_EQ(kvpin[i], 0) << i;
}

TEST(ConfigBlocks, ReceivedImageTakesOnlyTheBlock)
{
    std::vector<uint8_t> received(kMaxBlockLength + 8, 0xAB);
    // The buffer is longer than any block. Only kGsm2Length bytes are taken, and the byte after
    // them stays zero.
    const auto image = receivedImage(BlockId::Gsm2, true, received);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->length, kGsm2Length);
    EXPECT_EQ(bytesOf(*image), std::vector<uint8_t>(kGsm2Length, 0xAB));
    EXPECT_EQ(image->bytes[kGsm2Length], 0);

    // The long Phones23 needs 40 bytes, so 39 are refused, while the short form needs only 32.
    EXPECT_FALSE(receivedImage(BlockId::Phones23, true, std::span(received).first(39)));
    EXPECT_TRUE(receivedImage(BlockId::Phones23, false, std::span(received).first(32)));
}
