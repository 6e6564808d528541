/*
 * Decodes the BLE module's text replies into the values the module window shows, and builds the
 * one payload it sends. Each parser first passes payloadOf or its own length check. It then reads
 * fixed offsets as upper-case hex through hexDigit and hexValue, and refuses the whole reply when
 * any expected digit is not one. tickWork picks which reply a refresh asks for. The level, icon
 * and button functions turn parsed numbers into icon choices, and checkModuleName judges the name
 * that setNamePayload prefixes with its length.
 */
#include "core/radio/ble_devices.h"

#include <cstdio>
#include <cstring>

#include "core/radio/tunnel_line.h"

namespace {

// Three hex pairs: state, count and capacity.
constexpr size_t kSummaryChars = 6;
constexpr size_t kRecordTypeAt = 6;      // variant at 6..7, type at 8..9
constexpr size_t kRecordNameAt = 10;
constexpr size_t kStatusHighAt = 10;     // rows 4..7
constexpr size_t kStatusLowAt = 11;      // rows 0..3
constexpr size_t kActivityChars = 18;
constexpr size_t kNameLengthDigits = 2;

// Inclusive upper bounds: 1486 is still level 1, 1487 is level 2, and anything above 1589 is level
// 5.
constexpr int kBatteryBounds[] = {1424, 1486, 1532, 1566, 1589};  // highest value of levels 0..4
// Also inclusive: 9 gives level 0, 10 gives 1, and 70 or more gives 4.
constexpr int kSignalBounds[] = {9, 29, 49, 69};                   // highest value of levels 0..3


// Only '0'-'9' and 'A'-'F' count, so a lower-case hex letter gives -1 like any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// `digits` upper-case hex digits at text, or -1; the caller has checked the length.
int hexValue(const char* text, size_t digits)
{
    // Most significant digit first: "1A" gives 1*16+10 = 26. The first non-digit returns -1, never
    // a partial value.
    int value = 0;
    for (size_t i = 0; i < digits; ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0)
            return -1;
        value = value * 16 + d;
    }
    return value;
}

// The payload begins after the kReplyHeadChars head characters. The reply must carry at least
// `needed` characters beyond them, or the caller gets null; with 0, only the head is required.
const char* payloadOf(const char* reply, size_t needed)
{
    if (reply == nullptr || std::strlen(reply) < kReplyHeadChars + needed)
        return nullptr;
    return reply + kReplyHeadChars;
}

}  // namespace

int rowsToFill(int deviceCount)
{
    // Clamps to 0..kDeviceRows: -3 gives 0 and 12 gives 10.
    return deviceCount < 0 ? 0 : deviceCount > kDeviceRows ? kDeviceRows : deviceCount;
}

TickWork tickWork(unsigned counter, bool registering, int deviceCount)
{
    constexpr unsigned kPhases = 8;
    constexpr unsigned kStatusPhase = 0;
    constexpr unsigned kActivityPhase = 2;
    // Counter 10 is phase 2, so it reads activity when not registering and devices exist; counter
    // 16 is phase 0 and reads status.
    const unsigned phase = counter % kPhases;
    // Tested first, so while registering, no status or activity is read, not even in phase 2.
    if (registering)
        return phase == kStatusPhase ? TickWork::PollRegistration : TickWork::Nothing;
    if (phase == kStatusPhase)
        return TickWork::ReadStatus;
    if (phase == kActivityPhase && deviceCount > 0)
        return TickWork::ReadActivity;
    return TickWork::Nothing;
}

int hexPair(const char* text)
{
    // A null, empty or one-character string gives -1.
    if (text == nullptr || text[0] == '\0' || text[1] == '\0')
        return -1;
    return hexValue(text, 2);
}

std::string hexPairText(unsigned value)
{
    char text[3];
    // Only the low byte is printed, so 300 becomes "2C" and always fits the three-character
    // buffer.
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

std::optional<DeviceSummary> parseDeviceSummary(const char* reply)
{
    const char* p = payloadOf(reply, kSummaryChars);
    if (!p)
        return std::nullopt;
    // Payload "E70308" gives state 0xE7 (registering), count 3 and capacity 8. A -1 in any field
    // refuses the reply.
    DeviceSummary s{hexPair(p), hexPair(p + 2), hexPair(p + 4)};
    if (s.state < 0 || s.count < 0 || s.capacity < 0)
        return std::nullopt;
    return s;
}

bool registrationRunning(const char* reply)
{
    const char* p = payloadOf(reply, 2);
    // A short or non-hex payload counts as not running.
    return p && hexPair(p) == kRegisteringState;
}

std::optional<DeviceRecord> parseDeviceRecord(const char* reply)
{
    // Unlike the payload parsers, these offsets count from the reply's first character, head
    // included. A reply of exactly 10 characters gives an empty name.
    if (reply == nullptr || std::strlen(reply) < kRecordNameAt)
        return std::nullopt;
    // The name runs from character 10 to the terminator, with trailing blanks kept.
    DeviceRecord record{hexPair(reply + kRecordTypeAt), hexPair(reply + kRecordTypeAt + 2), reply + kRecordNameAt};
    if (record.variant < 0 || record.type < 0)
        return std::nullopt;
    return record;
}

int buttonCount(int deviceType)
{
    // Every named kind returns inside the switch, so only a type outside 1..4 reaches the
    // kMaxButtons return.
    switch (static_cast<DeviceKind>(deviceType)) {
    case DeviceKind::Phone:
    case DeviceKind::Remote:
        return 2;
    case DeviceKind::Joker:
        return 1;
    case DeviceKind::Speaker:
        return 0;
    }
    return kMaxButtons;
}

TypeIcon typeIcon(int deviceType, int variant)
{
    constexpr int kAndroidVariant = 2;
    constexpr int kAppleVariant = 3;
    switch (static_cast<DeviceKind>(deviceType)) {
    case DeviceKind::Phone:
        // Only variants 2 and 3 pick a platform icon; any other phone variant shows Unknown.
        return variant == kAndroidVariant ? TypeIcon::Android
               : variant == kAppleVariant ? TypeIcon::Apple
                                          : TypeIcon::Unknown;
    case DeviceKind::Joker:
        return TypeIcon::Joker;
    case DeviceKind::Remote:
        return TypeIcon::Remote;
    case DeviceKind::Speaker:
        return TypeIcon::Speaker;
    }
    return TypeIcon::Unknown;
}

std::optional<int> parseNameLimit(const char* reply)
{
    const char* p = payloadOf(reply, 2);
    // A missing or non-hex pair leaves -1, which becomes no value.
    const int limit = p ? hexPair(p) : -1;
    if (limit < 0)
        return std::nullopt;
    return limit;
}

std::string trimmedName(const char* reply)
{
    // A reply that is only the head, and a null or short reply, both give an empty string.
    const char* p = payloadOf(reply, 0);
    if (!p)
        return {};
    std::string name = p;
    // Only trailing spaces go; leading spaces and other whitespace stay.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

std::optional<unsigned> parseStatusRows(const char* reply)
{
    // Requires at least 12 characters so that character 11 exists.
    if (reply == nullptr || std::strlen(reply) <= kStatusLowAt)
        return std::nullopt;
    const int high = hexDigit(reply[kStatusHighAt]);
    const int low = hexDigit(reply[kStatusLowAt]);
    if (high < 0 || low < 0)
        return std::nullopt;
    // Characters '5' and 'A' give 0x5A: rows 1, 3, 4 and 6 set.
    return static_cast<unsigned>(((high & 0x0F) << 4) | (low & 0x0F));
}

std::optional<Activity> parseActivity(const char* reply)
{
    const char* p = payloadOf(reply, kActivityChars);
    if (!p)
        return std::nullopt;
    // Pressed, alternate and index are the pairs at 0, 2 and 4; battery is the four digits at 8;
    // signal is the pair at 16.
    Activity a{hexValue(p, 2), hexValue(p + 2, 2), hexValue(p + 4, 2), hexValue(p + 8, 4), hexValue(p + 16, 2)};
    // The unused byte at 6 and word at 12 are still checked, so a bad digit there refuses the
    // whole reply.
    if (a.pressed < 0 || a.alternate < 0 || a.index < 0 || a.battery < 0 || a.signal < 0 || hexValue(p + 6, 2) < 0 ||
        hexValue(p + 12, 4) < 0)
        return std::nullopt;
    return a;
}

int batteryLevel(int value)
{
    int level = 0;
    for (int bound : kBatteryBounds) {
        if (value <= bound)
            return level;
        ++level;
    }
    // Above every bound, the level equals the bound count, 5.
    return level;
}

int signalLevel(int value)
{
    int level = 0;
    for (int bound : kSignalBounds) {
        if (value <= bound)
            return level;
        ++level;
    }
    // Above every bound, the level equals the bound count, 4.
    return level;
}

ButtonView buttonView(int button, int pressed, int alternate)
{
    int bits = pressed;
    // Bit 7 is folded into bit 0, so pressed 0x80 shows button 0 as pressed.
    if (bits & kPressedAlsoFirst)
        bits |= 1;
    // An out-of-range button or an unset bit keeps the default Idle, Untouched view.
    if (button < 0 || button >= kMaxButtons || !(bits & (1 << button)))
        return {};
    // The alternate flag overrides every note.
    if (alternate != 0)
        return {ButtonState::PressedAlternate, PressNote::Empty};
    // Button 0 gets the lock-opening note only from its own bit: pressed 0x81 with alternate 0
    // gives Pressed with an Empty note.
    if (button == 0 && !(pressed & kPressedAlsoFirst))
        return {ButtonState::Pressed, PressNote::LockOpening};
    if (button == 1)
        return {ButtonState::Pressed, PressNote::LockClosing};
    return {ButtonState::Pressed, PressNote::Empty};
}

NameCheck checkModuleName(const std::string& name, int nameLimit)
{
    if (name.empty())
        return NameCheck::Empty;
    // A negative limit counts as 0, which makes any name too long. The second test keeps the two
    // length digits plus the name within one tunnel payload.
    if (name.size() > static_cast<size_t>(nameLimit < 0 ? 0 : nameLimit) ||
        kNameLengthDigits + name.size() > kMaxTunnelPayload)
        return NameCheck::TooLong;
    return NameCheck::Ok;
}

std::string setNamePayload(const std::string& name)
{
    // "Gate" gives "04Gate", and an empty name gives "00".
    return hexPairText(static_cast<unsigned>(name.size())) + name;
}
