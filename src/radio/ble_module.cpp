/*
 * Wraps each BLE module command in one tunnel request and hands the reply line to the parser for
 * that command. Every query and read passes through moduleQueryLine with a zeroed reply buffer of
 * kTunnelReplyCapacity. Removals go through tunnelSend, which reports only whether the write was
 * acknowledged. Service mode and reset frames bypass the tunnel as raw link frames.
 */
#include "radio/ble_module.h"

#include "link/commands.h"
#include "link/link.h"

namespace {

constexpr uint8_t kResume = 0x01;

void sendServiceMode(uint8_t mode)
{
    linkSend(command::RadioServiceMode, &mode, 1);
}

// Sends a command with no request text and discards the payload, so only whether a reply was
// accepted matters.
bool plainCommand(uint8_t code, unsigned replyDelayMs)
{
    std::string ignored;
    return moduleQuery(code, "", replyDelayMs, ignored);
}

}  // namespace

bool moduleQueryLine(uint8_t code, const std::string& request, unsigned replyDelayMs,
                     char (&reply)[kTunnelReplyCapacity])
{
    return tunnelRequest(code, request.data(), request.size(), reply, replyDelayMs);
}

bool moduleQuery(uint8_t code, const std::string& request, unsigned replyDelayMs, std::string& payload)
{
    char reply[kTunnelReplyCapacity] = {};
    if (!moduleQueryLine(code, request, replyDelayMs, reply))
        return false;
    // Skips the reply's head characters and copies the rest, up to the first NUL, as the payload.
    payload = reply + kReplyHeadChars;
    return true;
}

std::optional<DeviceSummary> readDeviceSummary(unsigned replyDelayMs)
{
    char reply[kTunnelReplyCapacity] = {};
    if (!moduleQueryLine(module_cmd::GetDeviceSummary, "", replyDelayMs, reply))
        return std::nullopt;
    return parseDeviceSummary(reply);
}

bool pollRegistration(bool& running)
{
    char reply[kTunnelReplyCapacity] = {};
    if (!moduleQueryLine(module_cmd::GetDeviceSummary, "", kQuickReplyMs, reply))
        return false;
    // A failed tunnel request returns false and leaves `running` as the caller set it.
    running = registrationRunning(reply);
    return true;
}

std::optional<DeviceRecord> readDeviceRecord(int row)
{
    char reply[kTunnelReplyCapacity] = {};
    // The row goes out as the text hexPairText makes of it, with the longer list reply delay.
    if (!moduleQueryLine(module_cmd::GetDevice, hexPairText(static_cast<unsigned>(row)), kListReplyMs, reply))
        return std::nullopt;
    return parseDeviceRecord(reply);
}

std::optional<int> readNameLimit()
{
    char reply[kTunnelReplyCapacity] = {};
    if (!moduleQueryLine(module_cmd::GetNameLimit, "", kQuickReplyMs, reply))
        return std::nullopt;
    return parseNameLimit(reply);
}

std::optional<std::string> readModuleName(unsigned replyDelayMs, bool trimmed)
{
    char reply[kTunnelReplyCapacity] = {};
    if (!moduleQueryLine(module_cmd::GetName, "", replyDelayMs, reply))
        return std::nullopt;
    // trimmedName takes the whole line, while the untrimmed form skips the head here.
    if (trimmed)
        return trimmedName(reply);
    return std::string(reply + kReplyHeadChars);
}

std::optional<unsigned> readStatusRows()
{
    char reply[kTunnelReplyCapacity] = {};
    if (!moduleQueryLine(module_cmd::GetStatus, "", kQuickReplyMs, reply))
        return std::nullopt;
    // A status the window cannot read lights no row.
    return parseStatusRows(reply).value_or(0u);
}

std::optional<Activity> readActivity(bool& failed)
{
    char reply[kTunnelReplyCapacity] = {};
    // `failed` is set on every call. This separates a failed command from whatever parseActivity
    // makes of a reply it cannot read.
    failed = !moduleQueryLine(module_cmd::GetActivity, "", kQuickReplyMs, reply);
    if (failed)
        return std::nullopt;
    return parseActivity(reply);
}

bool setModuleName(const std::string& name)
{
    std::string ignored;
    return moduleQuery(module_cmd::SetName, setNamePayload(name), kNameReplyMs, ignored);
}

bool setDefaultModuleName()
{
    std::string ignored;
    // The default name is requested through the same SetName command with the fixed request text
    // "00", and its reply is ignored like a normal rename.
    return moduleQuery(module_cmd::SetName, "00", kNameReplyMs, ignored);
}

bool startRegistering()
{
    return plainCommand(module_cmd::StartRegistering, kQuickReplyMs);
}

bool stopRegistering()
{
    return plainCommand(module_cmd::StopRegistering, kQuickReplyMs);
}

bool removeDevice(int row)
{
    const std::string index = hexPairText(static_cast<unsigned>(row));
    // No reply payload is read, so true means only that tunnelSend succeeded.
    return tunnelSend(module_cmd::RemoveDevice, index.data(), index.size());
}

bool removeAllDevices()
{
    return tunnelSend(module_cmd::RemoveAllDevices, nullptr, 0);
}

void resumeRadioWork()
{
    sendServiceMode(kResume);
}

void sendModuleReset(int times)
{
    // The frame holds the module address, the reset operation and a filler byte, and it goes
    // straight to ModuleWrite rather than through the tunnel.
    const uint8_t reset[] = {kModuleAppAddress, module_op::Reset, 0x00, kModuleWriteFiller};
    // The frames go out back to back without waiting. A zero or negative `times` sends nothing.
    for (int i = 0; i < times; ++i)
        linkSend(command::ModuleWrite, reset, sizeof reset);
}
