// The BLE module's commands as the module window sends them: each one module
// command through the module tunnel (radio/tunnel.h) with the reply delay it
// needs, its reply judged by radio/ble_devices.h. Device I/O on the link; no
// GTK. False (or nothing) means the tunnel gave up or the reply made no sense;
// the caller closes its window then.
#pragma once

#include <optional>
#include <string>

#include "radio/ble_devices.h"
#include "radio/tunnel.h"

// Reply delays, in milliseconds.
constexpr unsigned kQuickReplyMs = 50;
constexpr unsigned kListReplyMs = 100;
constexpr unsigned kNameReplyMs = 300;

// A module command with a text payload; `payload` is the reply payload (from offset 4).
bool moduleQuery(uint8_t command, const std::string& request, unsigned replyDelayMs, std::string& payload);
// The whole accepted reply line, for the parsers that count from its start.
bool moduleQueryLine(uint8_t command, const std::string& request, unsigned replyDelayMs,
                     char (&reply)[kTunnelReplyCapacity]);

std::optional<DeviceSummary> readDeviceSummary(unsigned replyDelayMs);
// GetDeviceSummary while registering: true with `running` set while the module still registers.
bool pollRegistration(bool& running);
std::optional<DeviceRecord> readDeviceRecord(int row);
std::optional<int> readNameLimit();
// The module name as received; `trimmed` drops its trailing blanks.
std::optional<std::string> readModuleName(unsigned replyDelayMs, bool trimmed);
std::optional<unsigned> readStatusRows();
// Nothing when the command failed; a reply the window cannot read counts as no press.
std::optional<Activity> readActivity(bool& failed);

bool setModuleName(const std::string& name);
bool setDefaultModuleName();
bool startRegistering();
bool stopRegistering();
// Sent with tunnelSend: true when the module write was acknowledged.
bool removeDevice(int row);
bool removeAllDevices();

// Radio service mode 0x01: the radio resumes its normal work.
void resumeRadioWork();
// The module reset request (module write 0x30, 0xC0, 0x00, 0xFF), sent
// `times` times without waiting for an answer.
void sendModuleReset(int times);
