/*
 * Builds and decodes parameter block images without touching the device, and checks the layout
 * tables at compile time. emptyImage gives a zeroed image at the block's address and length, which
 * receivedImage fills from the device's reply and defaultImage fills from the default arrays.
 * Fields move between an image and one int32 value through loadFieldValue and storeFieldValue,
 * chosen by each field's encoding. The battery threshold is held as a raw step count and converted
 * to and from volts and typed text. Texts are stored zero-padded and read up to the first zero.
 */
#include "core/config/blocks.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "core/config/marks.h"

namespace {

// The layout must hold together before anything is sent: every block fits the
// image, every block sent in the short form fits the one-byte address window,
// and every field lies inside its block without overlapping another.
constexpr bool blockFits(BlockId block, bool longForm)
{
    const BlockLayout layout = blockLayout(block, longForm);
    // A zero length marks a block the layout switch does not know; 40 bytes (two long phone
    // fields) is the largest an image holds.
    return layout.length > 0 && layout.length <= kMaxBlockLength;
}

constexpr bool allBlocksFit()
{
    // Both addressing forms are checked, since the phone blocks change address and length between
    // them.
    for (BlockId block : kBlockOrder) {
        if (!blockFits(block, false) || !blockFits(block, true))
            return false;
    }
    return true;
}
static_assert(allBlocksFit());

constexpr bool shortFormReaches(BlockId block)
{
    const BlockLayout layout = blockLayout(block, false);
    // Main 1 at 512 starts the window at 0; the SIM PIN at 716 ends at 716 - 512 + 5 = 209, inside
    // 256. Only the short layouts are checked here.
    return layout.address >= kShortAddressBase &&
           size_t{layout.address} - kShortAddressBase + layout.length <= kShortAddressWindow;
}

constexpr bool shortBlocksInWindow()
{
    for (BlockId block : kBlockOrder) {
        if (!shortFormReaches(block))
            return false;
    }
    return true;
}
static_assert(shortBlocksInWindow());

// Phones 2-3 hold exactly two number fields, each longest number leaves at least one byte after
// it, the PIN digits likewise, and the GSM 1 flag and raw offsets fall inside that block.
static_assert(kPhones23ShortLength == 2 * kPhoneFieldWidthShort && kPhones23LongLength == 2 * kPhoneFieldWidthLong);
static_assert(kLongestPhoneNumberShort < kPhoneFieldWidthShort && kLongestPhoneNumberLong < kPhoneFieldWidthLong);
static_assert(kKvpinDigits < kKvpinLength && kSimPinDigits < kSimPinLength);
static_assert(kGsm1FlagsBOffset < kGsm1Length && kGsm1ThresholdRawOffset < kGsm1Length && kGsm1FlagsAOffset < kGsm1Length);

constexpr bool fieldTableSound()
{
    for (size_t i = 0; i < kFieldTable.size(); ++i) {
        const FieldLayout& field = kFieldTable[i];
        // The table must follow the enum order so that fieldLayout can index it directly.
        if (fieldIndex(field.id) != i)
            return false;
        // The phone blocks hold only numbers; every other block is the same length in both forms.
        if (field.block == BlockId::Phone1 || field.block == BlockId::Phones23)
            return false;
        // Only the short-form length is used, which holds because the phone blocks were refused
        // above.
        const size_t end = field.offset + fieldWidth(field.encoding);
        if (end > blockLayout(field.block, false).length)
            return false;
        for (size_t j = 0; j < i; ++j) {
            const FieldLayout& other = kFieldTable[j];
            if (other.block != field.block)
                continue;
            const size_t otherEnd = other.offset + fieldWidth(other.encoding);
            // Ranges [offset, end) overlap when each starts before the other ends; the car number
            // at 2..3 and the voice attempts at 4 do not.
            if (field.offset < otherEnd && other.offset < end)
                return false;
        }
        if (field.minimum > field.maximum)
            return false;
    }
    return true;
}
static_assert(fieldTableSound());

bool fieldFits(const FieldLayout& field, size_t blockLength)
{
    // A span shorter than the field makes a load return 0 and a store do nothing instead of
    // indexing past it.
    return field.offset + fieldWidth(field.encoding) <= blockLength;
}

// Any value above 0xFF goes the same way, so 300 is also written as 0xFF.
uint8_t byteOf(int32_t value)
{
    // A list with nothing chosen (-1) goes to the device as 0xFF.
    return value >= 0 && value <= 0xFF ? static_cast<uint8_t>(value) : 0xFF;
}

bool isBlank(char c)
{
    // The same six characters isspace accepts in the C locale, with no dependence on the current
    // locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

BlockImage emptyImage(BlockId block, bool longAddressing)
{
    // The bytes array is value-initialised, so everything, including the capacity past length,
    // starts at zero.
    const BlockLayout layout = blockLayout(block, longAddressing);
    BlockImage image;
    image.block = block;
    image.address = layout.address;
    image.length = layout.length;
    return image;
}

std::optional<BlockImage> receivedImage(BlockId block, bool longAddressing, std::span<const uint8_t> received)
{
    BlockImage image = emptyImage(block, longAddressing);
    // Extra bytes past the block's length are ignored; a short reply gives nothing rather than a
    // partly filled image.
    if (received.size() < image.length)
        return std::nullopt;
    std::copy_n(received.begin(), image.length, image.bytes.begin());
    return image;
}

BlockImage defaultImage(BlockId block, bool longAddressing)
{
    BlockImage image = emptyImage(block, longAddressing);
    auto put = [&image](const auto& defaults) {
        // The assertion keeps the copy inside the bytes array; each defaults array is exactly its
        // block's length.
        static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(defaults)>> <= kMaxBlockLength);
        std::copy(defaults.begin(), defaults.end(), image.bytes.begin());
    };
    switch (block) {
    case BlockId::Main1: put(kMain1Defaults); break;
    case BlockId::Main2: put(kMain2Defaults); break;
    case BlockId::Gsm1: put(kGsm1Defaults); break;
    case BlockId::Kvpin: put(kKvpinDefaults); break;
    case BlockId::Gsm2: put(kGsm2Defaults); break;
    case BlockId::SimPin: put(kSimPinDefaults); break;
    case BlockId::Phone1:
    case BlockId::Phones23: break;  // all zeros
    }
    return image;
}

ParameterImages defaultImages(bool longAddressing)
{
    ParameterImages images;
    // kBlockOrder lists each block once and blockIndex is the enum value, so every slot is filled.
    for (BlockId block : kBlockOrder)
        images[blockIndex(block)] = defaultImage(block, longAddressing);
    return images;
}

int32_t fieldMaximum(FieldId field, bool kv512)
{
    // On other models the table's 0..5 range narrows to 0..1.
    if (field == FieldId::OperatingMode && !kv512)
        return kOperatingModeMaximumOtherModels;
    return fieldLayout(field).maximum;
}

int32_t loadFieldValue(const FieldLayout& field, std::span<const uint8_t> block)
{
    // The check covers the car number's second byte too, since fieldWidth counts two bytes for it.
    if (!fieldFits(field, block.size()))
        return 0;
    const uint8_t stored = block[field.offset];
    switch (field.encoding) {
    case FieldEncoding::Byte: return stored;
    // A stored 2 or more loads as 1; the phone count below caps a stored 7 at 3.
    case FieldEncoding::NoYes: return std::min<int32_t>(stored, 1);
    case FieldEncoding::PhoneCount: return std::min<int32_t>(stored, static_cast<int32_t>(kPhoneEntryCount));
    // A stored 0 loads as level 1 and a stored 0xFF as 256, one above the table's maximum.
    case FieldEncoding::CanLevel: return stored + 1;
    // Big-endian: bytes 0x12, 0x34 give 0x1234 = 4660; 0xFF, 0xFF gives kNoCarNumber.
    case FieldEncoding::CarNumber: return stored << 8 | block[field.offset + 1u];
    // The whole block is passed, and only its first five bytes are read as text.
    case FieldEncoding::KvpinText: return integerValueOfText(kvpinTextFromBlock(block));
    }
    return 0;
}

void storeFieldValue(const FieldLayout& field, int32_t value, std::span<uint8_t> block)
{
    if (!fieldFits(field, block.size()))
        return;
    switch (field.encoding) {
    case FieldEncoding::Byte:
    case FieldEncoding::NoYes:
    // Values outside a byte go through byteOf, so an unchosen list (-1) is stored as 0xFF.
    case FieldEncoding::PhoneCount: block[field.offset] = byteOf(value); break;
    case FieldEncoding::CanLevel:
        // The checks on Write keep the level in 1..255; a stored 0xFF reads back as 256.
        block[field.offset] = static_cast<uint8_t>(std::clamp<int32_t>(value, 1, 256) - 1);
        break;
    case FieldEncoding::CarNumber: {
        // Clamping keeps both bytes meaningful: 4660 is written 0x12 then 0x34, and a negative
        // value becomes 0.
        const int32_t code = std::clamp<int32_t>(value, 0, 0xFFFF);
        block[field.offset] = static_cast<uint8_t>(code >> 8);
        block[field.offset + 1u] = static_cast<uint8_t>(code & 0xFF);
        break;
    }
    // The KVPIN bytes are written from the typed text by storeKvpinText instead.
    case FieldEncoding::KvpinText: break;
    }
}

uint8_t thresholdRawFromVoltage(float volts)
{
    // Rounds to the nearest step: 11.0 V gives 91.67 + 0.5 = 92.17, stored as 92; 22.0 V gives
    // 183.83, stored as 183.
    const float steps = volts / kThresholdVoltsPerStep + 0.5f;
    if (!(steps >= 0.0f))  // negative or not a number
        return 0;
    // 30.6 V and above, infinity included, all give 255.
    if (steps >= 255.0f)
        return 255;
    return static_cast<uint8_t>(steps);
}

std::optional<float> parseThresholdVoltage(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    // from_chars accepts no leading '+', so one is skipped here; "+-5" is refused rather than read
    // as -5.
    if (start < text.size() && text[start] == '+') {
        ++start;
        if (start < text.size() && text[start] == '-')
            return std::nullopt;
    }
    // Older files written under a locale with a decimal comma hold "12,5".
    std::string number(text.substr(start));
    // Only the first comma changes, and from_chars stops at the first character it cannot use, so
    // "1,2,3" reads as 1.2.
    if (const size_t comma = number.find(','); comma != std::string::npos)
        number[comma] = '.';
    const char* first = number.data();
    const char* last = first + number.size();

    float volts = 0.0f;
    const auto parsed = std::from_chars(first, last, volts);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too large or too small for single precision: place it at the edge.
        double wide = 0.0;
        // A value beyond even double's range gives nothing.
        if (std::from_chars(first, last, wide).ec != std::errc())
            return std::nullopt;
        // Past FLT_MAX the result is an infinity of the same sign, which thresholdRawFromVoltage
        // turns into 255 or 0; otherwise the value underflowed and becomes 0.
        if (std::fabs(wide) > FLT_MAX)
            return wide > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        return 0.0f;
    }
    // Text such as "nan" parses but is refused, so thresholdRawForWrite uses its fallback.
    if (parsed.ec != std::errc() || std::isnan(volts))
        return std::nullopt;
    return volts;
}

bool thresholdUsesTypedVoltage(int32_t option)
{
    // Anything else, including 2 and kThresholdNotChosen (0xFF), uses the typed voltage.
    return option != kThreshold12V && option != kThreshold24V;
}

uint8_t thresholdRawForWrite(int32_t option, std::string_view typedText)
{
    if (option == kThreshold12V)
        return thresholdRawFromVoltage(kThreshold12VVolts);
    if (option == kThreshold24V)
        return thresholdRawFromVoltage(kThreshold24VVolts);
    // Text that holds no number falls back to 11 V, raw 92.
    return thresholdRawFromVoltage(parseThresholdVoltage(typedText).value_or(kThresholdFallbackVolts));
}

std::string thresholdVoltageText(uint8_t raw)
{
    // Fixed notation with one decimal, like "%2.1f", but never a locale's comma.
    char text[16];
    // Raw 92 gives 11.04, written "11.0"; the largest, 255, gives "30.6", well inside 16 bytes.
    const double volts = raw * static_cast<double>(kThresholdVoltsPerStep);
    const auto written = std::to_chars(text, text + sizeof text, volts, std::chars_format::fixed, 1);
    return std::string(text, written.ptr);
}

std::string storedText(std::span<const uint8_t> bytes, size_t maxChars)
{
    std::string text;
    const size_t limit = std::min(bytes.size(), maxChars);
    // Stops at the first zero byte or at maxChars, whichever comes first, so a field filled to its
    // end still gives a bounded text.
    for (size_t i = 0; i < limit && bytes[i] != 0; ++i) {
        const uint8_t b = bytes[i];
        text.push_back(b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '?');
    }
    return text;
}

void storeText(std::string_view text, size_t maxChars, std::span<uint8_t> field)
{
    // Zero-filling the whole field first clears any longer old text; when count equals the field
    // size, no zero byte follows the text.
    std::fill(field.begin(), field.end(), uint8_t{0});
    const size_t count = std::min({text.size(), maxChars, field.size()});
    std::copy_n(reinterpret_cast<const uint8_t*>(text.data()), count, field.begin());
}

std::string kvpinTextFromBlock(std::span<const uint8_t> block)
{
    // Reads at most five characters, so the byte after them is never part of the text.
    return storedText(block, kKvpinDigits);
}

void storeKvpinText(std::string_view text, std::span<uint8_t> block)
{
    // Only bytes 0..4 receive text; storeText zeroes the rest of the span, bytes 5..15 for a full
    // KVPIN block.
    storeText(text, kKvpinDigits, block);
}
