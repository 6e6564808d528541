// The configuration record: the tool's own copy of the configuration, one
// reference value per field, against which the pages mark their edits. Also the
// pure translation between block images and field values, so the transfer only
// moves bytes and the pages only move values.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/config/blocks.h"

constexpr size_t kMaxReferenceNumberChars = 99;
constexpr size_t kMaxThresholdReferenceChars = 51;

enum class PhoneFlag : uint8_t { Tel, Sms, Ap };

struct PhoneValues {
    bool tel = false;
    bool sms = false;
    bool ap = false;
    std::string number;
};

// Every field's value, as a set of blocks holds it or as the pages show it.
struct ConfigurationValues {
    // One per FieldId. The KVPIN slot holds the integer value of `kvpinText`;
    // the block is written from the text, which keeps leading zeros.
    std::array<int32_t, kFieldCount> fields{};
    std::string kvpinText;
    std::array<PhoneValues, kPhoneEntryCount> phones{};
    std::string thresholdText;  // the voltage, e.g. "11.0"
    std::string simPin;

    int32_t& operator[](FieldId field) { return fields[fieldIndex(field)]; }
    int32_t operator[](FieldId field) const { return fields[fieldIndex(field)]; }
};

// Loads the fields of one block into `values`, the loading rules applied; the
// other fields stay as they are. On models other than the KV512 the KV512-only
// fields are not loaded. False (and nothing loaded) when `bytes` is shorter
// than the block.
bool decodeBlock(BlockId block, std::span<const uint8_t> bytes, const DeviceVariant& variant,
                 ConfigurationValues& values);
// All blocks in exchange order; false at the first image that does not fit.
bool decodeImages(const ParameterImages& images, const DeviceVariant& variant, ConfigurationValues& values);

// Builds one block from the values, starting from zeros. KV512-only fields are
// 0 on other models; numbers beyond the phone count are empty; a list with
// nothing chosen is 0xFF; the threshold raw value follows the threshold option.
BlockImage encodeBlock(BlockId block, const ConfigurationValues& values, const DeviceVariant& variant);
ParameterImages encodeImages(const ConfigurationValues& values, const DeviceVariant& variant);

// The number text that goes to the device for a phone entry: empty beyond the
// phone count, cut at the longest number of the firmware range.
std::string writtenPhoneNumber(const ConfigurationValues& values, size_t phone, bool longAddressing);

// How a block's fields reached the device or the pages.
enum class ReferenceSource {
    Loaded,   // read from the device, or the default images
    Written,  // taken from the pages while the block was built for a write
    Saved,    // taken from the pages into a .cfg file: the numbers as shown,
              // the threshold text only when the typed voltage is chosen
};

class ConfigurationRecord {
public:
    int32_t reference(FieldId field) const { return references_[fieldIndex(field)]; }
    void setReference(FieldId field, int32_t value) { references_[fieldIndex(field)] = value; }

    // Phone entries 0..2; others read 0 / empty and are not stored.
    int32_t phoneFlag(size_t phone, PhoneFlag flag) const;
    void setPhoneFlag(size_t phone, PhoneFlag flag, int32_t value);  // any non-zero value is 1
    const std::string& phoneNumber(size_t phone) const;
    void setPhoneNumber(size_t phone, std::string_view text);  // keeps at most 99 bytes

    const std::string& thresholdText() const { return thresholdText_; }
    void setThresholdText(std::string_view text);  // keeps at most 51 bytes

    // Set by the page's Ctrl+I; stays set for the rest of the run.
    bool simPinRowRevealed() const { return simPinRowRevealed_; }
    void revealSimPinRow() { simPinRowRevealed_ = true; }

    // A read stopped part-way: the pages show values the device never sent for
    // the blocks after it, and a Write would put them over the device's own.
    // A complete read, the default settings or a complete write clear it.
    bool shownInPart() const { return shownInPart_; }
    void setShownInPart(bool inPart) { shownInPart_ = inPart; }

    // Every reference value as a value set (the KVPIN's text is its value's).
    ConfigurationValues referenceValues() const;

    // Takes the reference values of one block's fields from `values`. A write
    // takes the threshold text only when the typed voltage was used, and the
    // numbers as written; a save takes the threshold text as a write does and
    // the numbers as shown. KV512-only fields are left alone on other models.
    void adoptBlock(BlockId block, const ConfigurationValues& values, const DeviceVariant& variant,
                    ReferenceSource source);

private:
    struct PhoneReference {
        int32_t tel = 0;
        int32_t sms = 0;
        int32_t ap = 0;
        std::string number;
    };

    std::array<int32_t, kFieldCount> references_{};
    std::array<PhoneReference, kPhoneEntryCount> phones_{};
    std::string thresholdText_;
    bool simPinRowRevealed_ = false;
    bool shownInPart_ = false;
};

// The one record of this run, shared by the pages, the transfer and the .cfg
// files. It starts with every reference 0, empty texts and the SIM PIN row
// hidden. It outlives each connection: the SIM PIN row, once revealed, stays
// so for the rest of the run. Read it here; a change takes a copy and adopts
// it whole, so every place that changes the record says so.
const ConfigurationRecord& currentRecord();
void adoptRecord(ConfigurationRecord record);
