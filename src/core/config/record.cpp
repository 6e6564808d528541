/*
 * Translates between raw block images and ConfigurationValues, and holds the run's single
 * ConfigurationRecord in a function-local static. Table fields go through kFieldTable; each block
 * also has extras: the GSM1 flag bytes and threshold, the KVPIN text, the phone numbers and the
 * SIM PIN. Decoding fills an existing value set block by block. Encoding builds each image from
 * emptyImage. adoptBlock copies one block's values into the record's references, following rules
 * that depend on the ReferenceSource. Readers use currentRecord, and a change replaces the whole
 * record through adoptRecord.
 */
#include "core/config/record.h"

#include <algorithm>
#include <utility>

#include "core/config/marks.h"

namespace {

struct RecordState {
    ConfigurationRecord record;
};

RecordState& recordState()
{
    static RecordState state;
    return state;
}

bool loadsOn(const FieldLayout& field, const DeviceVariant& variant)
{
    // A kv512Only field is skipped unless the variant reports a KV512; every other field always
    // applies.
    return !field.kv512Only || variant.kv512();
}

// Cuts a text to `limit` bytes without splitting a UTF-8 character.
std::string_view boundedText(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t end = limit;
    // Steps back over continuation bytes (10xxxxxx) so the cut lands at the start of a character.
    // For "abé" (4 bytes) with limit 3, text[3] is a continuation byte, so the result is "ab".
    // Here text[end] is in range because the size exceeds the limit.
    while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

int32_t phoneCountOf(const ConfigurationValues& values)
{
    // A stored count outside 0..kPhoneEntryCount is treated as the nearest end; a negative count
    // means no phones are written.
    return std::clamp<int32_t>(values[FieldId::PhoneCount], 0, static_cast<int32_t>(kPhoneEntryCount));
}

void decodeFields(BlockId block, std::span<const uint8_t> bytes, const DeviceVariant& variant,
                  ConfigurationValues& values)
{
    for (const FieldLayout& field : kFieldTable) {
        // Only this block's fields are written, so one value set can collect several blocks.
        if (field.block == block && loadsOn(field, variant))
            values[field.id] = loadFieldValue(field, bytes);
    }
}

void decodeGsm1Extras(std::span<const uint8_t> bytes, ConfigurationValues& values)
{
    // The TEL and SMS bits of all phones share flagsA, and the AP bits share flagsB.
    const uint8_t flagsA = bytes[kGsm1FlagsAOffset];
    const uint8_t flagsB = bytes[kGsm1FlagsBOffset];
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone) {
        values.phones[phone].tel = (flagsA & telFlagBit(phone)) != 0;
        values.phones[phone].sms = (flagsA & smsFlagBit(phone)) != 0;
        values.phones[phone].ap = (flagsB & apFlagBit(phone)) != 0;
    }
    values.thresholdText = thresholdVoltageText(bytes[kGsm1ThresholdRawOffset]);
}

void decodePhones(BlockId block, std::span<const uint8_t> bytes, bool longAddressing, ConfigurationValues& values)
{
    const size_t width = phoneFieldWidth(longAddressing);
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone) {
        // The phone numbers are spread over Phone1 and Phones23, and each block decodes only the
        // entries it holds.
        if (phoneBlock(phone) != block)
            continue;
        // The field has room for a terminating zero, but a device that fills it
        // must not make us read into the next number.
        values.phones[phone].number = storedText(bytes.subspan(phoneOffset(phone, longAddressing), width), width);
    }
}

void encodeGsm1Extras(const ConfigurationValues& values, std::span<uint8_t> bytes)
{
    uint8_t flagsA = 0;
    uint8_t flagsB = 0;
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone) {
        if (values.phones[phone].tel)
            flagsA |= telFlagBit(phone);
        if (values.phones[phone].sms)
            flagsA |= smsFlagBit(phone);
        if (values.phones[phone].ap)
            flagsB |= apFlagBit(phone);
    }
    // The masks keep only the bits that kFlagsAMask and kFlagsBMask allow.
    bytes[kGsm1FlagsAOffset] = flagsA & kFlagsAMask;
    bytes[kGsm1FlagsBOffset] = flagsB & kFlagsBMask;
    // The raw threshold byte is chosen from both the threshold option and the typed text.
    bytes[kGsm1ThresholdRawOffset] = thresholdRawForWrite(values[FieldId::ThresholdOption], values.thresholdText);
}

}  // namespace

bool decodeBlock(BlockId block, std::span<const uint8_t> bytes, const DeviceVariant& variant,
                 ConfigurationValues& values)
{
    const bool longForm = variant.longAddressing();
    const size_t length = blockLayout(block, longForm).length;
    // The length is checked before any byte is read, so a short image leaves `values` untouched.
    if (bytes.size() < length)
        return false;
    // Trims longer input so the field decoders and extras see exactly the block's bytes.
    bytes = bytes.first(length);

    decodeFields(block, bytes, variant, values);
    switch (block) {
    case BlockId::Gsm1: decodeGsm1Extras(bytes, values); break;
    case BlockId::Kvpin: values.kvpinText = kvpinTextFromBlock(bytes); break;
    case BlockId::Phone1:
    case BlockId::Phones23: decodePhones(block, bytes, longForm, values); break;
    case BlockId::SimPin: values.simPin = storedText(bytes, kSimPinDigits); break;
    default: break;
    }
    return true;
}

bool decodeImages(const ParameterImages& images, const DeviceVariant& variant, ConfigurationValues& values)
{
    for (BlockId block : kBlockOrder) {
        const BlockImage& image = images[blockIndex(block)];
        // A mismatched or short image stops the loop, but blocks decoded before it stay in
        // `values`.
        if (image.block != block || !decodeBlock(block, image.view(), variant, values))
            return false;
    }
    return true;
}

std::string writtenPhoneNumber(const ConfigurationValues& values, size_t phone, bool longAddressing)
{
    // Entries at or beyond the clamped phone count are written empty; with a count of 1, entries 1
    // and 2 go out blank.
    if (phone >= kPhoneEntryCount || static_cast<int32_t>(phone) >= phoneCountOf(values))
        return {};
    const std::string& number = values.phones[phone].number;
    // Cut by bytes to the longest number the addressing form allows.
    return number.substr(0, std::min(number.size(), longestPhoneNumber(longAddressing)));
}

BlockImage encodeBlock(BlockId block, const ConfigurationValues& values, const DeviceVariant& variant)
{
    const bool longForm = variant.longAddressing();
    // Bytes that no field or extra covers keep emptyImage's content.
    BlockImage image = emptyImage(block, longForm);
    const std::span<uint8_t> bytes = image.view();

    for (const FieldLayout& field : kFieldTable) {
        if (field.block == block && loadsOn(field, variant))
            storeFieldValue(field, values[field.id], bytes);
    }
    switch (block) {
    case BlockId::Gsm1: encodeGsm1Extras(values, bytes); break;
    case BlockId::Kvpin: storeKvpinText(values.kvpinText, bytes); break;
    case BlockId::Phone1:
    case BlockId::Phones23: {
        const size_t width = phoneFieldWidth(longForm);
        for (size_t phone = 0; phone < kPhoneEntryCount; ++phone) {
            if (phoneBlock(phone) == block)
                storeText(writtenPhoneNumber(values, phone, longForm), longestPhoneNumber(longForm),
                          bytes.subspan(phoneOffset(phone, longForm), width));
        }
        break;
    }
    case BlockId::SimPin: storeText(values.simPin, kSimPinDigits, bytes); break;
    default: break;
    }
    return image;
}

ParameterImages encodeImages(const ConfigurationValues& values, const DeviceVariant& variant)
{
    ParameterImages images;
    for (BlockId block : kBlockOrder)
        images[blockIndex(block)] = encodeBlock(block, values, variant);
    return images;
}

int32_t ConfigurationRecord::phoneFlag(size_t phone, PhoneFlag flag) const
{
    // An out-of-range entry reads 0 instead of indexing past phones_.
    if (phone >= kPhoneEntryCount)
        return 0;
    const PhoneReference& entry = phones_[phone];
    switch (flag) {
    case PhoneFlag::Tel: return entry.tel;
    case PhoneFlag::Sms: return entry.sms;
    case PhoneFlag::Ap: return entry.ap;
    }
    return 0;
}

void ConfigurationRecord::setPhoneFlag(size_t phone, PhoneFlag flag, int32_t value)
{
    if (phone >= kPhoneEntryCount)
        return;
    PhoneReference& entry = phones_[phone];
    // Normalised so a stored flag is only ever 0 or 1; 5 is stored as 1.
    const int32_t bit = value != 0 ? 1 : 0;
    switch (flag) {
    case PhoneFlag::Tel: entry.tel = bit; break;
    case PhoneFlag::Sms: entry.sms = bit; break;
    case PhoneFlag::Ap: entry.ap = bit; break;
    }
}

const std::string& ConfigurationRecord::phoneNumber(size_t phone) const
{
    // A static empty string, so the returned reference stays valid for an out-of-range index.
    static const std::string none;
    return phone < kPhoneEntryCount ? phones_[phone].number : none;
}

void ConfigurationRecord::setPhoneNumber(size_t phone, std::string_view text)
{
    if (phone < kPhoneEntryCount)
        phones_[phone].number = boundedText(text, kMaxReferenceNumberChars);
}

void ConfigurationRecord::setThresholdText(std::string_view text)
{
    thresholdText_ = boundedText(text, kMaxThresholdReferenceChars);
}

ConfigurationValues ConfigurationRecord::referenceValues() const
{
    ConfigurationValues values;
    values.fields = references_;
    // Rebuilt from the integer, so leading zeros are lost: a reference of 7 gives "7" even if
    // "007" was read.
    values.kvpinText = std::to_string(reference(FieldId::Kvpin));
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone) {
        const PhoneReference& held = phones_[phone];
        values.phones[phone] = PhoneValues{held.tel != 0, held.sms != 0, held.ap != 0, held.number};
    }
    values.thresholdText = thresholdText_;
    return values;
}

void ConfigurationRecord::adoptBlock(BlockId block, const ConfigurationValues& values, const DeviceVariant& variant,
                                     ReferenceSource source)
{
    for (const FieldLayout& field : kFieldTable) {
        if (field.block != block || !loadsOn(field, variant))
            continue;
        // The KVPIN reference is the parsed text ("007" gives 7), matching how numericEntryMarked
        // compares it.
        const int32_t value = field.id == FieldId::Kvpin ? integerValueOfText(values.kvpinText) : values[field.id];
        setReference(field.id, value);
    }
    const bool longForm = variant.longAddressing();
    switch (block) {
    case BlockId::Gsm1:
        for (size_t phone = 0; phone < kPhoneEntryCount; ++phone) {
            // Every phone's flags come from GSM1, because all the flag bytes live in that block.
            setPhoneFlag(phone, PhoneFlag::Tel, values.phones[phone].tel);
            setPhoneFlag(phone, PhoneFlag::Sms, values.phones[phone].sms);
            setPhoneFlag(phone, PhoneFlag::Ap, values.phones[phone].ap);
        }
        // Loaded always takes the threshold text; Written and Saved take it only when the option
        // uses the typed voltage, otherwise the previous reference text stays.
        if (source == ReferenceSource::Loaded || thresholdUsesTypedVoltage(values[FieldId::ThresholdOption]))
            setThresholdText(values.thresholdText);
        break;
    case BlockId::Phone1:
    case BlockId::Phones23:
        for (size_t phone = 0; phone < kPhoneEntryCount; ++phone) {
            if (phoneBlock(phone) != block)
                continue;
            // Written adopts the number as encodeBlock sent it (empty beyond the count, cut to
            // length); Loaded and Saved take it as held.
            setPhoneNumber(phone, source == ReferenceSource::Written ? writtenPhoneNumber(values, phone, longForm)
                                                                     : values.phones[phone].number);
        }
        break;
    default: break;
    }
}

const ConfigurationRecord& currentRecord()
{
    return recordState().record;
}

void adoptRecord(ConfigurationRecord record)
{
    // Replaces the record whole; the caller's copy is moved in.
    recordState().record = std::move(record);
}
