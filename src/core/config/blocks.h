// The device's parameter blocks: where each lives, how long it is, which bytes
// hold which field and how, the images "Default settings" loads, and the
// battery threshold conversion. Everything here is computed; nothing talks to
// the device.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/link/identity.h"

// ---------------------------------------------------------------------------
// Device variant: the two identity values that steer the layout while the
// device stays connected.

constexpr uint16_t kKv511ModelCode = 511;
// Firmware 4.28 (4 * 256 + 28) is the last one with short addressing and
// 16-byte phone number fields.
constexpr uint16_t kLastShortAddressingFirmware = 1052;

constexpr bool isKv512(uint16_t modelCode) { return modelCode == kModelKv512; }
constexpr bool longAddressing(uint16_t firmwareVersion) { return firmwareVersion > kLastShortAddressingFirmware; }

struct DeviceVariant {
    uint16_t modelCode = kModelKv512;
    uint16_t firmwareVersion = 0;  // major * 256 + minor

    constexpr bool kv512() const { return isKv512(modelCode); }
    constexpr bool longAddressing() const { return ::longAddressing(firmwareVersion); }
};

// ---------------------------------------------------------------------------
// Blocks, in the order they are exchanged.

enum class BlockId : uint8_t { Main1, Main2, Gsm1, Kvpin, Phone1, Phones23, Gsm2, SimPin };
constexpr size_t kBlockCount = 8;
inline constexpr std::array<BlockId, kBlockCount> kBlockOrder = {
    BlockId::Main1, BlockId::Main2,  BlockId::Gsm1, BlockId::Kvpin,
    BlockId::Phone1, BlockId::Phones23, BlockId::Gsm2, BlockId::SimPin,
};
constexpr size_t blockIndex(BlockId block) { return static_cast<size_t>(block); }

// Whether a write checks and writes the SIM PIN block: only once its row has
// been revealed on the GSM page.
enum class SimPinBlock {
    Leave,
    Write,
};

constexpr uint16_t kMain1Address = 0x200;  // 512
constexpr size_t kMain1Length = 9;
constexpr uint16_t kMain2Address = 0x20C;  // 524
constexpr size_t kMain2Length = 7;
constexpr uint16_t kGsm1Address = 0x218;  // 536
constexpr size_t kGsm1Length = 9;
constexpr uint16_t kKvpinAddress = 0x224;  // 548
constexpr size_t kKvpinLength = 16;
constexpr uint16_t kGsm2Address = 0x2C6;  // 710
constexpr size_t kGsm2Length = 5;
constexpr uint16_t kSimPinAddress = 0x2CC;  // 716
constexpr size_t kSimPinLength = 5;

constexpr size_t kKvpinDigits = 5;   // bytes 0..4; byte 5 ends the text on reading
constexpr size_t kSimPinDigits = 4;  // bytes 0..3; byte 4 is 0

constexpr size_t kPhoneEntryCount = 3;
constexpr size_t kPhoneFieldWidthShort = 16;
constexpr size_t kPhoneFieldWidthLong = 20;
constexpr size_t kLongestPhoneNumberShort = 15;
constexpr size_t kLongestPhoneNumberLong = 18;

constexpr uint16_t kPhone1ShortAddress = 0x234;  // 564
constexpr size_t kPhone1ShortLength = kPhoneFieldWidthShort;
constexpr uint16_t kPhones23ShortAddress = 0x244;  // 580
constexpr size_t kPhones23ShortLength = 2 * kPhoneFieldWidthShort;
constexpr uint16_t kPhone1LongAddress = 0x3B6;  // 950
constexpr size_t kPhone1LongLength = kPhoneFieldWidthLong;
constexpr uint16_t kPhones23LongAddress = 0x3CA;  // 970
constexpr size_t kPhones23LongLength = 2 * kPhoneFieldWidthLong;

constexpr size_t kMaxBlockLength = kPhones23LongLength;

// Short addressing sends the address as one byte above 512.
constexpr uint16_t kShortAddressBase = 512;
constexpr size_t kShortAddressWindow = 256;

struct BlockLayout {
    uint16_t address;
    uint8_t length;
};

// Address and length of a block; the phone blocks depend on the firmware range.
constexpr BlockLayout blockLayout(BlockId block, bool longAddressing)
{
    switch (block) {
    case BlockId::Main1: return {kMain1Address, kMain1Length};
    case BlockId::Main2: return {kMain2Address, kMain2Length};
    case BlockId::Gsm1: return {kGsm1Address, kGsm1Length};
    case BlockId::Kvpin: return {kKvpinAddress, kKvpinLength};
    case BlockId::Phone1:
        return longAddressing ? BlockLayout{kPhone1LongAddress, kPhone1LongLength}
                              : BlockLayout{kPhone1ShortAddress, kPhone1ShortLength};
    case BlockId::Phones23:
        return longAddressing ? BlockLayout{kPhones23LongAddress, kPhones23LongLength}
                              : BlockLayout{kPhones23ShortAddress, kPhones23ShortLength};
    case BlockId::Gsm2: return {kGsm2Address, kGsm2Length};
    case BlockId::SimPin: return {kSimPinAddress, kSimPinLength};
    }
    return {0, 0};
}

constexpr size_t phoneFieldWidth(bool longAddressing)
{
    return longAddressing ? kPhoneFieldWidthLong : kPhoneFieldWidthShort;
}
constexpr size_t longestPhoneNumber(bool longAddressing)
{
    return longAddressing ? kLongestPhoneNumberLong : kLongestPhoneNumberShort;
}
// Phone entry 0 is alone in phone 1; entries 1 and 2 share phones 2-3.
constexpr BlockId phoneBlock(size_t phone) { return phone == 0 ? BlockId::Phone1 : BlockId::Phones23; }
constexpr size_t phoneOffset(size_t phone, bool longAddressing)
{
    return phone == 2 ? phoneFieldWidth(longAddressing) : 0;
}

// ---------------------------------------------------------------------------
// Block images.

// One block's bytes. The capacity fits the longest block; `length` is the
// block's own length and nothing past it is ever sent or read.
struct BlockImage {
    BlockId block = BlockId::Main1;
    uint16_t address = 0;
    uint8_t length = 0;
    std::array<uint8_t, kMaxBlockLength> bytes{};

    std::span<const uint8_t> view() const { return {bytes.data(), length}; }
    std::span<uint8_t> view() { return {bytes.data(), length}; }
};

// A full set, indexed by blockIndex().
using ParameterImages = std::array<BlockImage, kBlockCount>;

// A zero-filled image of the block.
BlockImage emptyImage(BlockId block, bool longAddressing);
// The block's bytes taken from what the device sent: the first `length` bytes
// of `received`. Nothing when fewer bytes arrived than the block holds.
std::optional<BlockImage> receivedImage(BlockId block, bool longAddressing, std::span<const uint8_t> received);

// The images "Default settings" loads, each exactly as long as its block.
inline constexpr std::array<uint8_t, kMain1Length> kMain1Defaults = {0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
inline constexpr std::array<uint8_t, kMain2Length> kMain2Defaults = {0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
inline constexpr std::array<uint8_t, kGsm1Length> kGsm1Defaults = {0x00, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00};
inline constexpr std::array<uint8_t, kKvpinLength> kKvpinDefaults = {'7', '3', '9', '1', '6'};  // then eleven zeros
inline constexpr std::array<uint8_t, kGsm2Length> kGsm2Defaults = {0xFF, 0x00, 0xFF, 0xFF, 0x00};
inline constexpr std::array<uint8_t, kSimPinLength> kSimPinDefaults = {};
// Both phone blocks default to zeros whatever their length.

BlockImage defaultImage(BlockId block, bool longAddressing);
ParameterImages defaultImages(bool longAddressing);

// ---------------------------------------------------------------------------
// Fields held as one value each (the configuration record keeps one reference
// value per field). The phone flags, the phone numbers, the threshold raw value
// and the SIM PIN are laid out below the table.

enum class FieldId : uint8_t {
    // main 1
    OperatingMode,
    CanLevel,
    GreyWireActiveSignal,
    HazardLightsMode,
    CanBusControl,
    AudibleConfirmation,
    PowerWindows,
    AntiHijack,
    GpsModule,
    // main 2
    Rearming,
    DisarmingByRemotes,
    CanBusIgnoreCode,
    GreyWireMinLength,
    AuxMode,
    Immobiliser,
    Siren,
    // GSM 1
    PhoneCount,
    IgnitionStateSms,
    SystemStateSms,
    DoorStateSms,
    PowerSupplyStatus,
    SmsForwarding,
    // KVPIN
    Kvpin,
    // GSM 2
    ThresholdOption,
    SmsLanguage,
    CarNumber,
    VoiceCallAttempts,
};
constexpr size_t kFieldCount = 27;
constexpr size_t fieldIndex(FieldId field) { return static_cast<size_t>(field); }

enum class FieldEncoding : uint8_t {
    Byte,        // used as stored; a value outside 0..255 (a list with nothing chosen) is written 0xFF
    NoYes,       // 0 No, 1 Yes; a stored value above 1 loads as 1
    PhoneCount,  // 0..3; a stored value above 3 loads as 3
    CanLevel,    // held as 1..255, stored as the level minus one
    CarNumber,   // 16-bit code, big-endian over two bytes
    KvpinText,   // five ASCII digits, held as the integer value of their text
};

struct FieldLayout {
    FieldId id;
    BlockId block;
    uint8_t offset;
    FieldEncoding encoding;
    bool kv512Only;   // not loaded and written as 0 on other models
    int32_t minimum;  // range of the value held
    int32_t maximum;
    const char* cfgKey;
};

constexpr int32_t kThresholdNotChosen = 0xFF;  // threshold option byte with no choice
constexpr int32_t kNoCarNumber = 0xFFFF;       // default car number: no vehicle

// The table, in the order of the enum (which is block then offset order).
inline constexpr std::array<FieldLayout, kFieldCount> kFieldTable = {{
    {FieldId::OperatingMode, BlockId::Main1, 0, FieldEncoding::Byte, false, 0, 5, "operatingmode"},
    {FieldId::CanLevel, BlockId::Main1, 1, FieldEncoding::CanLevel, false, 1, 255, "canlevel"},
    {FieldId::GreyWireActiveSignal, BlockId::Main1, 2, FieldEncoding::Byte, false, 0, 3, "greywireactivesignal"},
    {FieldId::HazardLightsMode, BlockId::Main1, 3, FieldEncoding::Byte, false, 0, 2, "hazardlightsmode"},
    {FieldId::CanBusControl, BlockId::Main1, 4, FieldEncoding::Byte, false, 0, 7, "canbuscontrol"},
    {FieldId::AudibleConfirmation, BlockId::Main1, 5, FieldEncoding::Byte, true, 0, 1, "audibleconfirmation"},
    {FieldId::PowerWindows, BlockId::Main1, 6, FieldEncoding::Byte, true, 0, 1, "powerwindows"},
    {FieldId::AntiHijack, BlockId::Main1, 7, FieldEncoding::Byte, false, 0, 3, "antihijackfunction"},
    {FieldId::GpsModule, BlockId::Main1, 8, FieldEncoding::NoYes, false, 0, 1, "gpsmodule"},

    {FieldId::Rearming, BlockId::Main2, 0, FieldEncoding::NoYes, true, 0, 1, "rearming"},
    {FieldId::DisarmingByRemotes, BlockId::Main2, 1, FieldEncoding::NoYes, true, 0, 1, "disarmingvoranremotesonly"},
    {FieldId::CanBusIgnoreCode, BlockId::Main2, 2, FieldEncoding::Byte, false, 0, 255, "canbusignorecode"},
    {FieldId::GreyWireMinLength, BlockId::Main2, 3, FieldEncoding::Byte, false, 0, 4, "greywiresignalminlength"},
    {FieldId::AuxMode, BlockId::Main2, 4, FieldEncoding::Byte, false, 0, 15, "auxoutputconfig"},
    {FieldId::Immobiliser, BlockId::Main2, 5, FieldEncoding::Byte, false, 0, 3, "immobiliser"},
    {FieldId::Siren, BlockId::Main2, 6, FieldEncoding::Byte, false, 0, 1, "siren"},

    {FieldId::PhoneCount, BlockId::Gsm1, 0, FieldEncoding::PhoneCount, false, 0, 3, "phonenumbercount"},
    {FieldId::IgnitionStateSms, BlockId::Gsm1, 1, FieldEncoding::NoYes, false, 0, 1, "ignitionstatesmsstatus"},
    {FieldId::SystemStateSms, BlockId::Gsm1, 2, FieldEncoding::NoYes, false, 0, 1, "systemstatesmsstatus"},
    {FieldId::DoorStateSms, BlockId::Gsm1, 3, FieldEncoding::NoYes, false, 0, 1, "doorstatesmsstatus"},
    {FieldId::PowerSupplyStatus, BlockId::Gsm1, 4, FieldEncoding::Byte, false, 0, 2, "smspowersupplystatus"},
    {FieldId::SmsForwarding, BlockId::Gsm1, 5, FieldEncoding::NoYes, false, 0, 1, "smsforwardfirstnumber"},

    {FieldId::Kvpin, BlockId::Kvpin, 0, FieldEncoding::KvpinText, false, 0, 99999, "kvpin"},

    {FieldId::ThresholdOption, BlockId::Gsm2, 0, FieldEncoding::Byte, false, 0, 2, "batteryvoltdropthreshold"},
    {FieldId::SmsLanguage, BlockId::Gsm2, 1, FieldEncoding::Byte, false, 0, 6, "language"},
    {FieldId::CarNumber, BlockId::Gsm2, 2, FieldEncoding::CarNumber, false, 0, 0xFFFF, "carnumber"},
    {FieldId::VoiceCallAttempts, BlockId::Gsm2, 4, FieldEncoding::Byte, false, 0, 2, "voicecallnotifyattempts"},
}};

constexpr const FieldLayout& fieldLayout(FieldId field) { return kFieldTable[fieldIndex(field)]; }

// The operating mode offers 0..1 on models other than the KV512.
constexpr int32_t kOperatingModeMaximumOtherModels = 1;
int32_t fieldMaximum(FieldId field, bool kv512);

// Bytes a field takes in its block.
constexpr size_t fieldWidth(FieldEncoding encoding)
{
    switch (encoding) {
    case FieldEncoding::CarNumber: return 2;
    case FieldEncoding::KvpinText: return kKvpinDigits;
    default: return 1;
    }
}

// The value a field loads from its block, the loading rules applied. 0 when
// the block is too short to hold the field.
int32_t loadFieldValue(const FieldLayout& field, std::span<const uint8_t> block);
// Writes a field's value into its block image; nothing when the block is too
// short. The KVPIN is written from its text (storeKvpinText), so this leaves it alone.
void storeFieldValue(const FieldLayout& field, int32_t value, std::span<uint8_t> block);

// ---------------------------------------------------------------------------
// GSM 1: phone flags and the threshold raw value.

constexpr size_t kGsm1FlagsAOffset = 6;
constexpr size_t kGsm1ThresholdRawOffset = 7;
constexpr size_t kGsm1FlagsBOffset = 8;

// Flags A: TEL of phones 1-3 in bits 0-2, SMS in bits 3-5. Flags B: AP in bits
// 0-2. The other bits are written 0 and ignored on reading.
constexpr uint8_t telFlagBit(size_t phone) { return static_cast<uint8_t>(1u << phone); }
constexpr uint8_t smsFlagBit(size_t phone) { return static_cast<uint8_t>(1u << (3 + phone)); }
constexpr uint8_t apFlagBit(size_t phone) { return static_cast<uint8_t>(1u << phone); }
constexpr uint8_t kFlagsAMask = 0x3F;
constexpr uint8_t kFlagsBMask = 0x07;

// ---------------------------------------------------------------------------
// Battery voltage drop threshold: the option (GSM 2) keeps the choice, the raw
// value (GSM 1) the voltage in steps of 0.12 V.

constexpr int32_t kThreshold12V = 0;
constexpr int32_t kThreshold24V = 1;
constexpr int32_t kThresholdOther = 2;
constexpr float kThresholdVoltsPerStep = 0.12f;
constexpr float kThreshold12VVolts = 11.0f;
constexpr float kThreshold24VVolts = 22.0f;
constexpr float kThresholdFallbackVolts = 11.0f;  // when the typed text is no number

// raw = voltage / 0.12 + 0.5 in single precision, truncated, clamped to 0..255.
uint8_t thresholdRawFromVoltage(float volts);
// The voltage a typed text holds: leading blanks, then a decimal number ("." or
// "," as the point). Nothing when the text holds no number.
std::optional<float> parseThresholdVoltage(std::string_view text);
// Options 0 and 1 use their fixed voltages; any other option (2, or nothing
// chosen) uses the typed text.
bool thresholdUsesTypedVoltage(int32_t option);
uint8_t thresholdRawForWrite(int32_t option, std::string_view typedText);
// raw * 0.12 as "%2.1f", always with a decimal point.
std::string thresholdVoltageText(uint8_t raw);

// ---------------------------------------------------------------------------
// Texts: KVPIN, SIM PIN, phone numbers.

// A text stored in a block: read up to the first zero byte and never past
// `maxChars`. Bytes outside printable ASCII show as '?', so a damaged device
// memory cannot put invalid UTF-8 into an entry.
std::string storedText(std::span<const uint8_t> bytes, size_t maxChars);
// Writes at most `maxChars` bytes of `text` at the start of `field`, zeros after.
void storeText(std::string_view text, size_t maxChars, std::span<uint8_t> field);

std::string kvpinTextFromBlock(std::span<const uint8_t> block);
void storeKvpinText(std::string_view text, std::span<uint8_t> block);
