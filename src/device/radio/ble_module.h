// The BLE module's operations: its identity, the device list and its rows,
// the status and activity reports, registration, removal, the module name and
// the reset. Each is one or a few module commands through the module tunnel
// (radio/tunnel.h) with the reply delay it needs, its reply judged by
// radio/ble_devices.h, and a plain result: nothing is shown here. Device I/O
// on the link; no GTK. A failed command is reported, never repeated beyond
// the tunnel's own attempts; the caller decides what it means (the module
// window closes).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/radio/ble_devices.h"
#include "device/radio/tunnel.h"

// Reply delays, in milliseconds.
constexpr unsigned kQuickReplyMs = 50;
constexpr unsigned kListReplyMs = 100;
constexpr unsigned kNameReplyMs = 300;

constexpr int kRowTries = 3;          // reads of one device record before its row is given up
constexpr int kResetRequests = 5;
constexpr unsigned kAfterResetMs = 3000;  // the module restarts meanwhile

// A point between two module commands of a longer operation where the caller
// processes its pending events; false stops the operation (its window went).
using ModulePause = std::function<bool()>;

// A module command with a text payload; `payload` is the reply payload (from offset 4).
bool moduleQuery(uint8_t command, const std::string& request, unsigned replyDelayMs, std::string& payload);
// The whole accepted reply line, for the parsers that count from its start.
bool moduleQueryLine(uint8_t command, const std::string& request, unsigned replyDelayMs,
                     char (&reply)[kTunnelReplyCapacity]);

// GetVersion: the module's firmware version text.
std::optional<std::string> readModuleVersion();
struct ModuleIdentity {
    std::string mac;
    std::string id;
};
// GetMac, then GetId; nothing when either fails.
std::optional<ModuleIdentity> readModuleIdentity();

std::optional<DeviceSummary> readDeviceSummary(unsigned replyDelayMs);
std::optional<DeviceRecord> readDeviceRecord(int row);
std::optional<int> readNameLimit();
// What reading the module name does with its trailing blanks.
enum class NameBlanks {
    Trimmed,
    Kept,
};
// The module name as received, its trailing blanks trimmed or kept.
std::optional<std::string> readModuleName(unsigned replyDelayMs, NameBlanks blanks);

// One device row: its record read up to kRowTries times until one answers.
// `afterReply` runs once a record came, before it is handed back.
enum class RowRead { Read, Unreadable, Stopped };
struct DeviceRow {
    RowRead outcome = RowRead::Unreadable;
    DeviceRecord record;  // when Read
};
DeviceRow readDeviceRow(int row, const ModulePause& afterReply);

// The device list: the summary, the module name (trimmed), then every row the
// count fills, each with its tries; a row that cannot be read stays unread and
// the list goes on. The steps let the caller show each part as it arrives
// and end the read between commands.
enum class ListRead { Read, Failed, Stopped };
struct DeviceListSteps {
    std::function<bool(const DeviceSummary&)> summary;  // false stops
    std::function<bool(const std::string&)> name;       // false stops
    ModulePause afterRecord;                            // after each record that came
    std::function<void(int row, const DeviceRecord&)> row;
};
struct DeviceList {
    ListRead outcome = ListRead::Failed;
    DeviceSummary summary;
    std::string name;
    std::optional<DeviceRecord> rows[kDeviceRows];  // nothing: not read
};
DeviceList readDeviceList(const DeviceListSteps& steps);

// GetStatus: bit r lights row r; a status that cannot be read lights none.
// Nothing when the command failed.
std::optional<unsigned> readStatusRows();
// GetActivity. A reply that cannot be read counts as no press.
struct ActivityRead {
    bool failed = false;
    std::optional<Activity> activity;
};
ActivityRead readActivity();

// The "Register remote" button: a full module is refused before anything is
// sent, also while a registration runs; otherwise a running registration is
// stopped and a new one started.
enum class RegisterStep { Full, Started, Stopped, Failed };
RegisterStep toggleRegistration(const DeviceSummary& known, bool registering);
// GetDeviceSummary while registering.
enum class RegistrationPoll { Running, Ended, Failed };
RegistrationPoll pollRegistration();

// Sent with tunnelSend: true when the module write was acknowledged. A row
// outside the list sends nothing.
bool removeDevice(int row);
bool removeAllDevices();

// A name the module would refuse is refused before anything is sent.
enum class NameChange { Changed, Empty, TooLong, Failed };
NameChange changeModuleName(const std::string& name, int nameLimit);
bool setModuleName(const std::string& name);
bool setDefaultModuleName();
// SetName "00", then the name the module took, as received; nothing when either fails.
std::optional<std::string> restoreDefaultName();

// Radio service mode 0x01: the radio resumes its normal work.
void resumeRadioWork();
// The module reset request (module write 0x30, 0xC0, 0x00, 0xFF), sent
// `times` times without waiting for an answer.
void sendModuleReset(int times);
// The reset the module window's button makes: kResetRequests requests,
// `afterRequests` (its result is not needed: the module restarts anyway),
// then the module's restart time.
void resetBleModule(const ModulePause& afterRequests);
