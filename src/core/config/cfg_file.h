// Configuration files (.cfg): the settings of the two pages as text, one
// "key=value" line per field, for setting up several devices alike. This is the
// pure part: the key table, the value texts of each kind of field, the parser of
// a file's bytes, the text of a saved file, the extension rule and whole-file
// reading and writing. config/cfg_values.h maps these texts onto a value set,
// for the command line and the pages alike; nothing here touches a widget.
//
// File format: "key=value" CR LF per line, the 39 keys of kCfgKeyTable each
// once in table order, no header, no comments, no blank lines. Reading accepts
// CR, LF or CR LF, splits a line at its first "=", skips a line without one,
// ignores keys not in the table and applies a key that occurs twice twice, in
// file order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/blocks.h"
#include "core/config/record.h"

// ---------------------------------------------------------------------------
// Limits of outside input.

// Bytes of a file read at most. A saved file is about 1 KiB; a longer file is
// read only up to here (its last line may then be cut).
constexpr size_t kCfgMaxFileBytes = 64 * 1024;
// Bytes of a value kept; the rest of a longer value is dropped. No field holds
// more: the reference number texts are the longest at 99 characters.
constexpr size_t kCfgMaxValueBytes = kMaxReferenceNumberChars;
// Bytes of the threshold text after ";" kept, as its reference text holds.
constexpr size_t kCfgMaxThresholdTextBytes = kMaxThresholdReferenceChars;

// ---------------------------------------------------------------------------
// The key table.

// How a field is shown, which decides how its value is written and read.
enum class CfgKind : uint8_t {
    List,           // option index; -1 when nothing is chosen
    NoYesPair,      // 0 "No", 1 "Yes"
    NumericEntry,   // saved as the entry's integer value, loaded as the text read
    TextEntry,      // the entry text as typed
    CheckBox,       // 0 off, 1 on
    PhoneCount,     // 0..3
    VoiceAttempts,  // 0..2 (buttons "1", "2", "3")
    CarNumber,      // the vehicle selection's car number
    Threshold,      // option, and for option 2 ";" and the threshold entry's text
};

// The keys in table (and file) order.
enum class CfgKey : uint8_t {
    OperatingMode,
    CarNumber,
    CanLevel,
    GreyWireActiveSignal,
    GreyWireMinLength,
    HazardLightsMode,
    CanBusControl,
    AudibleConfirmation,
    PowerWindows,
    Rearming,
    DisarmingByRemotes,
    AntiHijack,
    CanBusIgnoreCode,
    AuxMode,
    Immobiliser,
    Siren,
    PowerSupplyStatus,
    Threshold,
    GpsModule,
    Kvpin,
    PhoneCount,
    Phone1Tel,
    Phone1Sms,
    Phone1Ap,
    Phone1Number,
    Phone2Tel,
    Phone2Sms,
    Phone2Ap,
    Phone2Number,
    Phone3Tel,
    Phone3Sms,
    Phone3Ap,
    Phone3Number,
    VoiceCallAttempts,
    IgnitionStateSms,
    SystemStateSms,
    DoorStateSms,
    SmsForwarding,
    Language,
};
constexpr size_t kCfgKeyCount = 39;
constexpr size_t cfgKeyIndex(CfgKey key) { return static_cast<size_t>(key); }

constexpr int kCfgNoPhone = -1;

struct CfgKeyEntry {
    CfgKey id;
    std::string_view key;  // lower case, compared exactly
    CfgKind kind;
    // The field whose reference value the key sets, for every kind but the
    // phone entries' (CheckBox, TextEntry): those use `phone` (0..2) and, for
    // the boxes, `flag`. The threshold's field is its option.
    FieldId field;
    int phone;  // 0..2 for the phone entries' keys, kCfgNoPhone otherwise
    PhoneFlag flag;
    // Only the KV512 has widgets for these. On other models saving writes "0"
    // for them and loading skips them (the device gets 0 in any case).
    bool kv512Only;
};

namespace cfg_table_detail {
constexpr CfgKeyEntry field(CfgKey id, std::string_view key, CfgKind kind, FieldId field, bool kv512Only = false)
{
    return {id, key, kind, field, kCfgNoPhone, PhoneFlag::Tel, kv512Only};
}
constexpr CfgKeyEntry box(CfgKey id, std::string_view key, int phone, PhoneFlag flag)
{
    return {id, key, CfgKind::CheckBox, FieldId::PhoneCount, phone, flag, false};
}
constexpr CfgKeyEntry number(CfgKey id, std::string_view key, int phone)
{
    return {id, key, CfgKind::TextEntry, FieldId::PhoneCount, phone, PhoneFlag::Tel, false};
}
}  // namespace cfg_table_detail

inline constexpr std::array<CfgKeyEntry, kCfgKeyCount> kCfgKeyTable = [] {
    using namespace cfg_table_detail;
    using K = CfgKey;
    using F = FieldId;
    using C = CfgKind;
    return std::array<CfgKeyEntry, kCfgKeyCount>{{
        field(K::OperatingMode, "operatingmode", C::List, F::OperatingMode),
        field(K::CarNumber, "carnumber", C::CarNumber, F::CarNumber),
        field(K::CanLevel, "canlevel", C::NumericEntry, F::CanLevel),
        field(K::GreyWireActiveSignal, "greywireactivesignal", C::List, F::GreyWireActiveSignal),
        field(K::GreyWireMinLength, "greywiresignalminlength", C::List, F::GreyWireMinLength),
        field(K::HazardLightsMode, "hazardlightsmode", C::List, F::HazardLightsMode),
        field(K::CanBusControl, "canbuscontrol", C::List, F::CanBusControl),
        field(K::AudibleConfirmation, "audibleconfirmation", C::List, F::AudibleConfirmation, true),
        field(K::PowerWindows, "powerwindows", C::List, F::PowerWindows, true),
        field(K::Rearming, "rearming", C::NoYesPair, F::Rearming, true),
        field(K::DisarmingByRemotes, "disarmingvoranremotesonly", C::NoYesPair, F::DisarmingByRemotes, true),
        field(K::AntiHijack, "antihijackfunction", C::List, F::AntiHijack),
        field(K::CanBusIgnoreCode, "canbusignorecode", C::NumericEntry, F::CanBusIgnoreCode),
        field(K::AuxMode, "auxoutputconfig", C::List, F::AuxMode),
        field(K::Immobiliser, "immobiliser", C::List, F::Immobiliser),
        field(K::Siren, "siren", C::List, F::Siren),
        field(K::PowerSupplyStatus, "smspowersupplystatus", C::List, F::PowerSupplyStatus),
        field(K::Threshold, "batteryvoltdropthreshold", C::Threshold, F::ThresholdOption),
        field(K::GpsModule, "gpsmodule", C::NoYesPair, F::GpsModule),
        field(K::Kvpin, "kvpin", C::NumericEntry, F::Kvpin),
        field(K::PhoneCount, "phonenumbercount", C::PhoneCount, F::PhoneCount),
        box(K::Phone1Tel, "phone1tel", 0, PhoneFlag::Tel),
        box(K::Phone1Sms, "phone1sms", 0, PhoneFlag::Sms),
        box(K::Phone1Ap, "phone1ap", 0, PhoneFlag::Ap),
        number(K::Phone1Number, "phone1number", 0),
        box(K::Phone2Tel, "phone2tel", 1, PhoneFlag::Tel),
        box(K::Phone2Sms, "phone2sms", 1, PhoneFlag::Sms),
        box(K::Phone2Ap, "phone2ap", 1, PhoneFlag::Ap),
        number(K::Phone2Number, "phone2number", 1),
        box(K::Phone3Tel, "phone3tel", 2, PhoneFlag::Tel),
        box(K::Phone3Sms, "phone3sms", 2, PhoneFlag::Sms),
        box(K::Phone3Ap, "phone3ap", 2, PhoneFlag::Ap),
        number(K::Phone3Number, "phone3number", 2),
        field(K::VoiceCallAttempts, "voicecallnotifyattempts", C::VoiceAttempts, F::VoiceCallAttempts),
        field(K::IgnitionStateSms, "ignitionstatesmsstatus", C::NoYesPair, F::IgnitionStateSms),
        field(K::SystemStateSms, "systemstatesmsstatus", C::NoYesPair, F::SystemStateSms),
        field(K::DoorStateSms, "doorstatesmsstatus", C::NoYesPair, F::DoorStateSms),
        field(K::SmsForwarding, "smsforwardfirstnumber", C::NoYesPair, F::SmsForwarding),
        field(K::Language, "language", C::List, F::SmsLanguage),
    }};
}();

constexpr const CfgKeyEntry& cfgKeyEntry(CfgKey key) { return kCfgKeyTable[cfgKeyIndex(key)]; }

// The table entry of a key as a file names it, compared exactly and
// case-sensitively; null for a key not in the table.
const CfgKeyEntry* findCfgKey(std::string_view key);

// ---------------------------------------------------------------------------
// Values.

// The option of the threshold list that shows the threshold entry.
constexpr int32_t kCfgThresholdWithText = 2;
constexpr char kCfgThresholdSeparator = ';';

// What saving writes for one field. `number` is the widget's value (chosen
// index or -1, button value, flag, car number, threshold option); `text` the
// entry's text for the entry kinds and the threshold. A numeric entry is saved
// as the integer value of its text (so "00042" is saved as 42); a text entry as
// typed; the threshold as its option, followed by ";" and the text when the
// option is 2; the rest as "%d" of `number`.
std::string cfgWriteValue(CfgKind kind, int32_t number, std::string_view text = {});

// What loading does with one value text.
struct CfgReading {
    // The reference value, and what the widget takes: the list index to choose,
    // the button to activate (group kinds clamped to a button that exists: No/Yes
    // 0..1, phone count 0..3, voice attempts 0..2), the box flag (0 or 1), the car
    // number to select, the threshold option. Numeric entries: the text's value.
    int32_t number = 0;
    // Entries: the text to show, exactly as read (numeric and text entries).
    // Threshold: the text after ";" (at most kCfgMaxThresholdTextBytes), only
    // when `hasText`; without ";" the entry keeps its text.
    std::string text;
    bool hasText = false;
};
CfgReading cfgReadValue(CfgKind kind, std::string_view value);

// ---------------------------------------------------------------------------
// File text.

struct CfgLine {
    std::string key;
    std::string value;

    bool operator==(const CfgLine&) const = default;
};

// The lines of a file, in file order. A line ends at CR, LF or the end of the
// bytes, and is judged only up to its first NUL byte (what follows a NUL on the
// same line is dropped). A line without "=" is skipped; the first "=" splits it.
// A value longer than kCfgMaxValueBytes is cut there (never inside a UTF-8
// character), and every value is valid UTF-8: a byte that is not part of a
// valid character reads as "?". Keys are kept as they are (they only match when
// they equal a table key).
std::vector<CfgLine> parseCfgText(std::span<const uint8_t> bytes);
std::vector<CfgLine> parseCfgText(std::string_view text);

// "key=value" CR LF per line. CR, LF and NUL bytes inside a key or value are
// left out, so a value can never end its line early or start a line of its own.
std::string cfgFileText(std::span<const CfgLine> lines);

// Values for every key, indexed by cfgKeyIndex.
using CfgValues = std::array<std::string, kCfgKeyCount>;
// The lines a saved file holds: every key once, in table order.
std::vector<CfgLine> cfgLinesInTableOrder(const CfgValues& values);

// The name a file is saved under: ".cfg" appended unless the name already ends
// in ".cfg" or ".CFG" (any other capitalisation gets a second extension).
std::string cfgFileNameWithExtension(std::string_view name);

// ---------------------------------------------------------------------------
// Whole files.

// The lines of the file at `path` (at most kCfgMaxFileBytes of it); none when
// it cannot be opened or read.
std::optional<std::vector<CfgLine>> readCfgFile(const std::string& path);
// Replaces the file at `path` (taken as it is: apply cfgFileNameWithExtension
// first) with the lines; the file holds the old or the new text, never a part.
// False when it cannot be written.
bool writeCfgFile(const std::string& path, std::span<const CfgLine> lines);
