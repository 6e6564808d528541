// The BLE module's device list and activity as the module window reads them,
// computed without a device or a window: module command numbers, the replies
// of GetDeviceSummary, GetDevice, GetStatus and GetActivity, the level an icon
// shows for a battery or signal value, and the checks and payloads of the
// module name. Every reply is the accepted line of tunnelRequest (command echo
// and status first, payload from offset 4); a reply too short or with a
// character that is not an upper-case hex digit where one is expected is
// refused as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace module_cmd {
constexpr uint8_t GetVersion = 0x01;
constexpr uint8_t GetStatus = 0x02;
constexpr uint8_t GetMac = 0x03;
constexpr uint8_t GetId = 0x04;
constexpr uint8_t GetNameLimit = 0x05;
constexpr uint8_t GetName = 0x06;
constexpr uint8_t GetDevice = 0x07;
constexpr uint8_t GetDeviceSummary = 0x08;
constexpr uint8_t SetName = 0x09;
constexpr uint8_t StartRegistering = 0x10;
constexpr uint8_t StopRegistering = 0x11;
constexpr uint8_t RemoveDevice = 0x12;
constexpr uint8_t RemoveAllDevices = 0x13;
constexpr uint8_t GetActivity = 0x15;
}  // namespace module_cmd

constexpr int kDeviceRows = 10;      // rows of the module window
constexpr int kMaxButtons = 5;       // button icons a row can show
constexpr int kJokerWarningCount = 6;
constexpr uint8_t kRegisteringState = 0xE7;
constexpr uint8_t kPressedAlsoFirst = 0x80;  // a press that also counts as button 0

// The rows a device count fills: never more than the window has.
int rowsToFill(int deviceCount);

// What the module window's periodic refresh does on one call, by the phase of
// its counter (counter mod 8): while a registration runs only its poll, in
// phase 0; otherwise the status in phase 0 and, with devices paired, the
// activity in phase 2. One module command every fourth call at most leaves
// the main loop time for the link between exchanges.
enum class TickWork { Nothing, PollRegistration, ReadStatus, ReadActivity };
TickWork tickWork(unsigned counter, bool registering, int deviceCount);

// Two upper-case hex digits at text[0..1], or -1.
int hexPair(const char* text);
// "%02X" of the low byte.
std::string hexPairText(unsigned value);

struct DeviceSummary {
    int state = 0;     // kRegisteringState while a registration runs
    int count = 0;
    int capacity = 0;
};
// GetDeviceSummary: three hex pairs from offset 4 (state, count, capacity).
std::optional<DeviceSummary> parseDeviceSummary(const char* reply);
// The registration is still running: the payload begins with "E7".
bool registrationRunning(const char* reply);

enum class DeviceKind { Phone = 1, Joker = 2, Remote = 3, Speaker = 4 };
enum class TypeIcon { Android, Apple, Joker, Remote, Speaker, Unknown };

struct DeviceRecord {
    int variant = 0;
    int type = 0;
    std::string name;
};
// GetDevice: characters 6..9 variant and type as hex pairs, the name from 10.
std::optional<DeviceRecord> parseDeviceRecord(const char* reply);
// Phones and remotes have 2 buttons, a joker 1, a loudspeaker none, others 5.
int buttonCount(int deviceType);
TypeIcon typeIcon(int deviceType, int variant);

// GetNameLimit: the first hex pair of the payload.
std::optional<int> parseNameLimit(const char* reply);
// GetName: the payload without trailing blanks.
std::string trimmedName(const char* reply);

// GetStatus: characters 10 and 11 as hex digits; bit r of the result (r 0..7)
// is row r's status bit: bits 0..3 of character 11 for rows 0..3, of
// character 10 for rows 4..7.
std::optional<unsigned> parseStatusRows(const char* reply);

struct Activity {
    int pressed = 0;
    int alternate = 0;
    int index = 0;
    int battery = 0;
    int signal = 0;
};
// GetActivity: from offset 4 the hex digits of pressed bits (2), alternate
// flag (2), device index (2), an unused byte (2), battery (4), an unused word
// (4), signal (2).
std::optional<Activity> parseActivity(const char* reply);

// Battery icon level 0..5 and signal icon level 0..4 for a measured value.
int batteryLevel(int value);
int signalLevel(int value);

// Icon state of a button and what its press says on the status label.
enum class ButtonState { Idle = 0, Pressed = 1, PressedAlternate = 2 };
enum class PressNote { Untouched, Empty, LockOpening, LockClosing };
struct ButtonView {
    ButtonState state = ButtonState::Idle;
    PressNote note = PressNote::Untouched;
};
// Button b of a row drawn with the pressed bits and alternate flag it got
// (bit 7 presses button 0 as well, without the lock-opening note).
ButtonView buttonView(int button, int pressed, int alternate);

// The module name the "Change" button sends.
enum class NameCheck { Ok, Empty, TooLong };
// Empty, longer than the module's limit, or longer than one module write
// carries: refused before anything is sent.
NameCheck checkModuleName(const std::string& name, int nameLimit);
// SetName payload: the length as two upper-case hex digits, then the name;
// "00" asks for the default name.
std::string setNamePayload(const std::string& name);
