/*
 * Tests the step from ConfigurationValues to block images and back, and the ConfigurationRecord
 * that keeps reference values. encodeImages and encodeBlock turn values into bytes for a
 * DeviceVariant, and decodeImages and decodeBlock fill values from bytes. The variant decides both
 * the phone layout and whether KV512-only fields are touched. adoptBlock takes one block's worth
 * of values into the record as references, with rules that differ between a load and a write.
 * currentRecord and adoptRecord give the process one shared record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/record.h"

namespace {

// Firmware 1052 and 1053 sit on either side of the switch from short to long addressing.
constexpr DeviceVariant kKv512Short{kModelKv512, 1052};
constexpr DeviceVariant kKv512Long{kModelKv512, 1053};
constexpr DeviceVariant kKv511Long{kKv511ModelCode, 1100};

std::vector<uint8_t> bytesOf(const BlockImage& image)
{
    return {image.view().begin(), image.view().end()};
}

// Values a user could set on the pages, every field away from its default.
ConfigurationValues sampleValues()
{
    // The KVPIN text and value agree, 04321 and 4321, and the threshold is typed rather than
    // chosen from the fixed options.
    ConfigurationValues v;
    v[FieldId::OperatingMode] = 3;
    v[FieldId::CanLevel] = 17;
    v[FieldId::GreyWireActiveSignal] = 2;
    v[FieldId::HazardLightsMode] = 1;
    v[FieldId::CanBusControl] = 6;
    v[FieldId::AudibleConfirmation] = 1;
    v[FieldId::PowerWindows] = 1;
    v[FieldId::AntiHijack] = 3;
    v[FieldId::GpsModule] = 0;
    v[FieldId::Rearming] = 0;
    v[FieldId::DisarmingByRemotes] = 1;
    v[FieldId::CanBusIgnoreCode] = 200;
    v[FieldId::GreyWireMinLength] = 4;
    v[FieldId::AuxMode] = 12;
    v[FieldId::Immobiliser] = 2;
    v[FieldId::Siren] = 1;
    v[FieldId::PhoneCount] = 3;
    v[FieldId::IgnitionStateSms] = 0;
    v[FieldId::SystemStateSms] = 1;
    v[FieldId::DoorStateSms] = 0;
    v[FieldId::PowerSupplyStatus] = 2;
    v[FieldId::SmsForwarding] = 1;
    v.kvpinText = "04321";
    v[FieldId::Kvpin] = 4321;
    v[FieldId::ThresholdOption] = kThresholdOther;
    v.thresholdText = "12.5";
    v[FieldId::SmsLanguage] = 3;
    v[FieldId::CarNumber] = 0x0A17;
    v[FieldId::VoiceCallAttempts] = 2;
    // Each entry lists tel, sms, ap and then the number. The flags here give TEL for phones 1 and
    // 3, SMS for phones 2 and 3, and AP for phone 2.
    v.phones[0] = {true, false, false, "+48123456789"};
    v.phones[1] = {false, true, true, "+4912"};
    v.phones[2] = {true, true, false, "+7"};
    v.simPin = "1234";
    return v;
}

// Compares every field in kFieldTable plus the texts and phone entries, naming the key or phone
// that differs.
void expectSameValues(const ConfigurationValues& a, const ConfigurationValues& b)
{
    for (const FieldLayout& field : kFieldTable)
        EXPECT_EQ(a[field.id], b[field.id]) << field.cfgKey;
    EXPECT_EQ(a.kvpinText, b.kvpinText);
    EXPECT_EQ(a.thresholdText, b.thresholdText);
    EXPECT_EQ(a.simPin, b.simPin);
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone) {
        SCOPED_TRACE(phone);
        EXPECT_EQ(a.phones[phone].tel, b.phones[phone].tel);
        EXPECT_EQ(a.phones[phone].sms, b.phones[phone].sms);
        EXPECT_EQ(a.phones[phone].ap, b.phones[phone].ap);
        EXPECT_EQ(a.phones[phone].number, b.phones[phone].number);
    }
}

}  // namespace

TEST(ConfigRecord, DefaultsLoad)
{
    ConfigurationValues v;
    // false selects the short-layout defaults, which match kKv512Short.
    ASSERT_TRUE(decodeImages(defaultImages(false), kKv512Short, v));
    EXPECT_EQ(v[FieldId::CarNumber], kNoCarNumber);
    EXPECT_EQ(v[FieldId::SmsLanguage], 0);
    EXPECT_EQ(v.kvpinText, "73916");
    EXPECT_EQ(v[FieldId::Kvpin], 73916);
    // Main1 byte 1 defaults to 2, which loads as level 3 because the byte holds the level minus
    // one.
    EXPECT_EQ(v[FieldId::CanLevel], 3);
    EXPECT_EQ(v[FieldId::GpsModule], 1);
    EXPECT_EQ(v[FieldId::Rearming], 1);
    EXPECT_EQ(v[FieldId::GreyWireMinLength], 2);
    EXPECT_EQ(v[FieldId::IgnitionStateSms], 1);
    EXPECT_EQ(v[FieldId::PowerSupplyStatus], 1);
    EXPECT_EQ(v[FieldId::ThresholdOption], kThresholdNotChosen);
    // The default raw threshold byte is 0, which is shown as 0.0.
    EXPECT_EQ(v.thresholdText, "0.0");
    EXPECT_EQ(v.phones[2].number, "");
    EXPECT_EQ(v.simPin, "");
}

TEST(ConfigRecord, RoundTripsInBothFirmwareRanges)
{
    for (const DeviceVariant& variant : {kKv512Short, kKv512Long}) {
        SCOPED_TRACE(variant.firmwareVersion);
        const ConfigurationValues original = sampleValues();
        const ParameterImages images = encodeImages(original, variant);
        ConfigurationValues decoded;
        ASSERT_TRUE(decodeImages(images, variant, decoded));
        expectSameValues(decoded, original);

        // And a set of bytes from a device comes back byte for byte.
        const ParameterImages again = encodeImages(decoded, variant);
        for (BlockId block : kBlockOrder)
            EXPECT_EQ(bytesOf(again[blockIndex(block)]), bytesOf(images[blockIndex(block)]));
    }
}

TEST(ConfigRecord, BlockBytesOfTheSample)
{
    const ConfigurationValues v = sampleValues();
    // CanLevel 17 is stored as byte 16, the level minus one.
    EXPECT_EQ(bytesOf(encodeBlock(BlockId::Main1, v, kKv512Short)),
              (std::vector<uint8_t>{3, 16, 2, 1, 6, 1, 1, 3, 0}));
    EXPECT_EQ(bytesOf(encodeBlock(BlockId::Main2, v, kKv512Short)),
              (std::vector<uint8_t>{0, 1, 200, 4, 12, 2, 1}));
    // Flags A: TEL 1 and 3 (bits 0, 2), SMS 2 and 3 (bits 4, 5). Flags B: AP 2 (bit 1).
    EXPECT_EQ(bytesOf(encodeBlock(BlockId::Gsm1, v, kKv512Short)),
              (std::vector<uint8_t>{3, 0, 1, 0, 2, 1, 0x35, 104, 0x02}));
    // Car number 0x0A17 is stored big-endian at offsets 2 and 3.
    EXPECT_EQ(bytesOf(encodeBlock(BlockId::Gsm2, v, kKv512Short)),
              (std::vector<uint8_t>{2, 3, 0x0A, 0x17, 2}));
    // The SIM PIN block is five bytes, so four digits leave one trailing zero.
    EXPECT_EQ(bytesOf(encodeBlock(BlockId::SimPin, v, kKv512Short)),
              (std::vector<uint8_t>{'1', '2', '3', '4', 0}));
    EXPECT_EQ(bytesOf(encodeBlock(BlockId::Kvpin, v, kKv512Short)),
              (std::vector<uint8_t>{'0', '4', '3', '2', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ConfigRecord, Kv511IgnoresAndZeroesKv512Fields)
{
    ConfigurationValues v = sampleValues();
    const BlockImage main1 = encodeBlock(BlockId::Main1, v, kKv511Long);
    const BlockImage main2 = encodeBlock(BlockId::Main2, v, kKv511Long);
    // The KV512-only bytes, Main1 offsets 5 and 6 and Main2 offset 1, go out as 0 on a KV511
    // although the sample sets them to 1.
    EXPECT_EQ(bytesOf(main1), (std::vector<uint8_t>{3, 16, 2, 1, 6, 0, 0, 3, 0}));
    EXPECT_EQ(bytesOf(main2), (std::vector<uint8_t>{0, 0, 200, 4, 12, 2, 1}));

    // Reading leaves those fields as they were.
    std::array<uint8_t, kMain1Length> stored1 = {1, 0, 0, 0, 0, 1, 1, 0, 1};
    std::array<uint8_t, kMain2Length> stored2 = {1, 1, 0, 0, 0, 0, 0};
    ConfigurationValues loaded;
    // -7 marks each KV512-only field, so a decode that touched one would show.
    loaded[FieldId::AudibleConfirmation] = -7;
    loaded[FieldId::PowerWindows] = -7;
    loaded[FieldId::Rearming] = -7;
    loaded[FieldId::DisarmingByRemotes] = -7;
    ASSERT_TRUE(decodeBlock(BlockId::Main1, stored1, kKv511Long, loaded));
    ASSERT_TRUE(decodeBlock(BlockId::Main2, stored2, kKv511Long, loaded));
    EXPECT_EQ(loaded[FieldId::AudibleConfirmation], -7);
    EXPECT_EQ(loaded[FieldId::PowerWindows], -7);
    EXPECT_EQ(loaded[FieldId::Rearming], -7);
    EXPECT_EQ(loaded[FieldId::DisarmingByRemotes], -7);
    // The fields the KV511 does load still come from the stored bytes.
    EXPECT_EQ(loaded[FieldId::GpsModule], 1);
    EXPECT_EQ(loaded[FieldId::OperatingMode], 1);

    // And on a KV512 they load.
    ASSERT_TRUE(decodeBlock(BlockId::Main1, stored1, kKv512Long, loaded));
    EXPECT_EQ(loaded[FieldId::AudibleConfirmation], 1);
}

TEST(ConfigRecord, PhoneFlagsIgnoreAndClearTheSpareBits)
{
    // Both flag bytes are 0xFF, spare bits included, and the raw threshold is 92.
    std::array<uint8_t, kGsm1Length> gsm1 = {0, 0, 0, 0, 0, 0, 0xFF, 92, 0xFF};
    ConfigurationValues v;
    ASSERT_TRUE(decodeBlock(BlockId::Gsm1, gsm1, kKv512Short, v));
    // Every TEL, SMS and AP flag reads as set, and the spare bits change nothing.
    for (const PhoneValues& phone : v.phones)
        EXPECT_TRUE(phone.tel && phone.sms && phone.ap);
    EXPECT_EQ(v.thresholdText, "11.0");

    v[FieldId::ThresholdOption] = kThreshold12V;
    const BlockImage image = encodeBlock(BlockId::Gsm1, v, kKv512Short);
    // Only the used bits come back: six in flags A for TEL and SMS on three phones, and three in
    // flags B for AP.
    EXPECT_EQ(image.bytes[kGsm1FlagsAOffset], 0x3F);
    EXPECT_EQ(image.bytes[kGsm1FlagsBOffset], 0x07);
}

TEST(ConfigRecord, PhoneNumbersInTheirFields)
{
    ConfigurationValues v = sampleValues();
    v.phones[1].number = "+1234567890123456789012";  // longer than either range allows
    v.phones[2].number = "+99";
    for (const DeviceVariant& variant : {kKv512Short, kKv512Long}) {
        SCOPED_TRACE(variant.firmwareVersion);
        const size_t width = phoneFieldWidth(variant.longAddressing());
        const size_t longest = longestPhoneNumber(variant.longAddressing());
        const BlockImage phones = encodeBlock(BlockId::Phones23, v, variant);
        // Phones23 holds two fields, each of width bytes.
        ASSERT_EQ(phones.length, 2 * width);
        // Number 2 is cut at the longest number and keeps a zero before number 3.
        EXPECT_EQ(std::string(phones.bytes.begin(), phones.bytes.begin() + longest), v.phones[1].number.substr(0, longest));
        // The bytes from the cut to the end of the field are zero, so number 2 ends before number
        // 3 begins.
        for (size_t i = longest; i < width; ++i)
            EXPECT_EQ(phones.bytes[i], 0) << i;
        EXPECT_EQ(std::string(phones.bytes.begin() + width, phones.bytes.begin() + width + 3), "+99");
        EXPECT_EQ(writtenPhoneNumber(v, 1, variant.longAddressing()), v.phones[1].number.substr(0, longest));

        // A device that fills a field without a zero does not run into the next number.
        BlockImage full = phones;
        std::fill(full.bytes.begin(), full.bytes.begin() + width, '5');
        ConfigurationValues loaded;
        ASSERT_TRUE(decodeBlock(BlockId::Phones23, full.view(), variant, loaded));
        // The field is read in full, width bytes of '5', and number 3 is still read from its own
        // offset.
        EXPECT_EQ(loaded.phones[1].number, std::string(width, '5'));
        EXPECT_EQ(loaded.phones[2].number, "+99");
    }

    // Numbers beyond the phone count are written empty whatever the entries hold.
    v[FieldId::PhoneCount] = 1;
    // Phone1 still carries number 1 in full.
    const BlockImage phone1 = encodeBlock(BlockId::Phone1, v, kKv512Long);
    const BlockImage phones23 = encodeBlock(BlockId::Phones23, v, kKv512Long);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(phone1.bytes.data())), "+48123456789");
    // Numbers 2 and 3 are beyond a count of 1, so the whole block is zero.
    EXPECT_EQ(bytesOf(phones23), std::vector<uint8_t>(kPhones23LongLength, 0));
}

TEST(ConfigRecord, ThresholdOptionNotChosen)
{
    // A stored 0xFF loads as is (the list shows nothing) ...
    const std::array<uint8_t, kGsm2Length> gsm2 = {0xFF, 0, 0, 0, 0};
    ConfigurationValues v = sampleValues();
    // The 0xFF at Gsm2 byte 0 replaces the sample's typed choice as it is, not mapped to -1.
    ASSERT_TRUE(decodeBlock(BlockId::Gsm2, gsm2, kKv512Short, v));
    EXPECT_EQ(v[FieldId::ThresholdOption], 0xFF);

    // ... and a write with nothing chosen stores 0xFF and takes the typed voltage.
    v[FieldId::ThresholdOption] = -1;
    v.thresholdText = "12.5";
    // -1 and 0xFF both mean nothing chosen. The option byte is written as 0xFF, and Gsm1 takes 104
    // from the typed 12.5 V.
    EXPECT_EQ(encodeBlock(BlockId::Gsm2, v, kKv512Short).bytes[0], 0xFF);
    EXPECT_EQ(encodeBlock(BlockId::Gsm1, v, kKv512Short).bytes[kGsm1ThresholdRawOffset], 104);
    v[FieldId::ThresholdOption] = kThreshold24V;
    // A fixed 24 V choice gives 183 whatever text is typed.
    EXPECT_EQ(encodeBlock(BlockId::Gsm1, v, kKv512Short).bytes[kGsm1ThresholdRawOffset], 183);
}

TEST(ConfigRecord, ShortInputLoadsNothing)
{
    ConfigurationValues v = sampleValues();
    const std::array<uint8_t, kPhones23LongLength - 1> bytes{};
    // 39 bytes are short of the 40 the long layout needs, so decodeBlock fails and the number is
    // left as it was.
    EXPECT_FALSE(decodeBlock(BlockId::Phones23, bytes, kKv512Long, v));
    EXPECT_EQ(v.phones[1].number, "+4912");
    // 32 zero bytes fill the short layout, so number 2 loads as empty.
    EXPECT_TRUE(decodeBlock(BlockId::Phones23, std::span(bytes).first(32), kKv512Short, v));
    EXPECT_EQ(v.phones[1].number, "");

    // A set whose slots are out of order is refused rather than misread.
    ParameterImages images = defaultImages(false);
    std::swap(images[0], images[1]);
    EXPECT_FALSE(decodeImages(images, kKv512Short, v));
}

TEST(ConfigRecord, AdoptLoadedBlocks)
{
    ConfigurationRecord record;
    ConfigurationValues v;
    // The long-layout defaults are adopted block by block, as if read from a device.
    ASSERT_TRUE(decodeImages(defaultImages(true), kKv512Long, v));
    for (BlockId block : kBlockOrder)
        record.adoptBlock(block, v, kKv512Long, ReferenceSource::Loaded);
    // The references follow the loaded values: level 3, car number 0xFFFF, KVPIN 73916 and option
    // 0xFF.
    EXPECT_EQ(record.reference(FieldId::CanLevel), 3);
    EXPECT_EQ(record.reference(FieldId::CarNumber), 0xFFFF);
    EXPECT_EQ(record.reference(FieldId::Kvpin), 73916);
    EXPECT_EQ(record.reference(FieldId::ThresholdOption), 0xFF);
    EXPECT_EQ(record.reference(FieldId::Rearming), 1);
    EXPECT_EQ(record.thresholdText(), "0.0");

    const ConfigurationValues sample = sampleValues();
    for (BlockId block : kBlockOrder)
        record.adoptBlock(block, sample, kKv512Long, ReferenceSource::Loaded);
    for (const FieldLayout& field : kFieldTable)
        EXPECT_EQ(record.reference(field.id), sample[field.id]) << field.cfgKey;
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone) {
        EXPECT_EQ(record.phoneNumber(phone), sample.phones[phone].number);
        EXPECT_EQ(record.phoneFlag(phone, PhoneFlag::Tel), sample.phones[phone].tel ? 1 : 0);
        EXPECT_EQ(record.phoneFlag(phone, PhoneFlag::Sms), sample.phones[phone].sms ? 1 : 0);
        EXPECT_EQ(record.phoneFlag(phone, PhoneFlag::Ap), sample.phones[phone].ap ? 1 : 0);
    }
    EXPECT_EQ(record.thresholdText(), "12.5");

    // A load takes the shown voltage whatever the option says.
    ConfigurationValues fixed = sample;
    fixed[FieldId::ThresholdOption] = kThreshold12V;
    fixed.thresholdText = "11.0";
    record.adoptBlock(BlockId::Gsm1, fixed, kKv512Long, ReferenceSource::Loaded);
    EXPECT_EQ(record.thresholdText(), "11.0");

    // On a KV511 the KV512-only references stay as they were.
    ConfigurationValues other = sample;
    other[FieldId::Rearming] = 1;
    other[FieldId::OperatingMode] = 0;
    // Rearming keeps the 0 taken from the sample although other holds 1, while OperatingMode does
    // take other's 0.
    record.adoptBlock(BlockId::Main2, other, kKv511Long, ReferenceSource::Loaded);
    record.adoptBlock(BlockId::Main1, other, kKv511Long, ReferenceSource::Loaded);
    EXPECT_EQ(record.reference(FieldId::Rearming), 0);
    EXPECT_EQ(record.reference(FieldId::OperatingMode), 0);
}

TEST(ConfigRecord, AdoptWrittenBlocks)
{
    ConfigurationRecord record;
    // keep is a marker that shows whether the threshold text was replaced.
    record.setThresholdText("keep");
    ConfigurationValues v = sampleValues();
    v.kvpinText = "00042";

    // A fixed threshold choice leaves the reference text alone; a typed one takes it.
    v[FieldId::ThresholdOption] = kThreshold12V;
    record.adoptBlock(BlockId::Gsm1, v, kKv512Short, ReferenceSource::Written);
    EXPECT_EQ(record.thresholdText(), "keep");
    v[FieldId::ThresholdOption] = -1;
    record.adoptBlock(BlockId::Gsm1, v, kKv512Short, ReferenceSource::Written);
    EXPECT_EQ(record.thresholdText(), "12.5");

    // The KVPIN reference is the integer value of the text written.
    record.adoptBlock(BlockId::Kvpin, v, kKv512Short, ReferenceSource::Written);
    EXPECT_EQ(record.reference(FieldId::Kvpin), 42);

    // Numbers take what went to the device: empty beyond the count, cut to the range.
    v[FieldId::PhoneCount] = 2;
    v.phones[1].number = "+12345678901234567890";
    record.setPhoneNumber(2, "old");
    record.adoptBlock(BlockId::Phones23, v, kKv512Short, ReferenceSource::Written);
    EXPECT_EQ(record.phoneNumber(1), "+12345678901234");
    EXPECT_EQ(record.phoneNumber(2), "");
}

TEST(ConfigRecord, ReferenceLimits)
{
    ConfigurationRecord record;
    // Over-long values are cut to the reference limits as they are set.
    record.setPhoneNumber(0, std::string(150, '1'));
    EXPECT_EQ(record.phoneNumber(0).size(), kMaxReferenceNumberChars);
    record.setThresholdText(std::string(80, '2'));
    EXPECT_EQ(record.thresholdText().size(), kMaxThresholdReferenceChars);

    // A cut never splits a UTF-8 character: "é" is two bytes and would straddle byte 51.
    const std::string accented = std::string(50, 'x') + "\xC3\xA9" + "tail";
    record.setThresholdText(accented);
    EXPECT_EQ(record.thresholdText(), std::string(50, 'x'));

    // Flags hold 0 or 1; phone indexes past the three entries are ignored.
    record.setPhoneFlag(1, PhoneFlag::Ap, 5);
    EXPECT_EQ(record.phoneFlag(1, PhoneFlag::Ap), 1);
    // Index 3 and above name no entry: the setters change nothing, and the getters give 0 or an
    // empty text.
    record.setPhoneFlag(3, PhoneFlag::Tel, 1);
    record.setPhoneNumber(7, "+48");
    EXPECT_EQ(record.phoneFlag(3, PhoneFlag::Tel), 0);
    EXPECT_EQ(record.phoneNumber(7), "");
}

TEST(ConfigRecord, SimPinRowRevealStaysSet)
{
    ConfigurationRecord record;
    // A new record starts with the row hidden, and revealSimPinRow sets the flag that
    // simPinRowRevealed reads.
    EXPECT_FALSE(record.simPinRowRevealed());
    record.revealSimPinRow();
    EXPECT_TRUE(record.simPinRowRevealed());

    // The process-wide record is one object: what it adopted is what it reads.
    ConfigurationRecord adopted;
    adopted.setReference(FieldId::Siren, 1);
    // After adoptRecord the shared record reads back the adopted reference, and currentRecord
    // gives the same object on every call.
    adoptRecord(adopted);
    EXPECT_EQ(currentRecord().reference(FieldId::Siren), 1);
    EXPECT_EQ(&currentRecord(), &currentRecord());
}
