/*
 * Builds the module operations on the tunnel. moduleQueryLine sends one request and fills a zeroed
 * reply line, moduleQuery cuts the payload after the reply head, and the readers hand the line to
 * the ble_devices parsers. Longer operations (a row, the list, the reset) chain these commands and
 * call the caller's optional callbacks between them. Results are optionals or outcome enums, and
 * only a row's record read is retried here.
 */
#include "device/radio/ble_module.h"

#include "core/link/commands.h"
#include "device/link/link.h"
#include "platform/clock.h"
#include "device/radio/radio_state.h"

namespace {

// Only whether the module answered matters, so the reply payload is thrown away.
bool plainCommand(uint8_t code, unsigned replyDelayMs)
{
    std::string ignored;
    return moduleQuery(code, "", replyDelayMs, ignored);
}

std::optional<std::string> queryText(uint8_t code)
{
    std::string payload;
    if (!moduleQuery(code, "", kQuickReplyMs, payload))
        return std::nullopt;
    return payload;
}

// A step the caller did not give goes on.
template <typename Step, typename... Args>
bool goOn(const Step& step, const Args&... args)
{
    // An empty std::function counts as true; a given one decides with its own result.
    return !step || step(args...);
}

}  // namespace

bool moduleQueryLine(uint8_t code, const std::string& request, unsigned replyDelayMs,
                     char (&reply)[kTunnelReplyCapacity])
{
    return tunnelRequest(code, request.data(), request.size(), reply, replyDelayMs);
}

bool moduleQuery(uint8_t code, const std::string& request, unsigned replyDelayMs, std::string& payload)
{
    // The buffer starts zeroed, so the payload copied below ends at the first zero byte after the
    // head.
    char reply[kTunnelReplyCapacity] = {};
    if (!moduleQueryLine(code, request, replyDelayMs, reply))
        return false;
    payload = reply + kReplyHeadChars;
    return true;
}

std::optional<std::string> readModuleVersion()
{
    return queryText(module_cmd::GetVersion);
}

std::optional<ModuleIdentity> readModuleIdentity()
{
    // GetId is not sent at all when GetMac fails.
    std::optional<std::string> mac = queryText(module_cmd::GetMac);
    if (!mac)
        return std::nullopt;
    std::optional<std::string> id = queryText(module_cmd::GetId);
    if (!id)
        return std::nullopt;
    return ModuleIdentity{std::move(*mac), std::move(*id)};
}

std::optional<DeviceSummary> readDeviceSummary(unsigned replyDelayMs)
{
    char reply[kTunnelReplyCapacity] = {};
    if (!moduleQueryLine(module_cmd::GetDeviceSummary, "", replyDelayMs, reply))
        return std::nullopt;
    return parseDeviceSummary(reply);
}

std::optional<DeviceRecord> readDeviceRecord(int row)
{
    char reply[kTunnelReplyCapacity] = {};
    // The row index goes out as the text hexPairText makes of it, and the reply gets the longer
    // list delay.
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

std::optional<std::string> readModuleName(unsigned replyDelayMs, NameBlanks blanks)
{
    char reply[kTunnelReplyCapacity] = {};
    if (!moduleQueryLine(module_cmd::GetName, "", replyDelayMs, reply))
        return std::nullopt;
    if (blanks == NameBlanks::Trimmed)
        return trimmedName(reply);
    // Kept: everything after the reply head, trailing blanks included.
    return std::string(reply + kReplyHeadChars);
}

DeviceRow readDeviceRow(int row, const ModulePause& afterReply)
{
    DeviceRow result;
    // A row outside 0..kDeviceRows-1 comes back Unreadable without a command being sent.
    if (row < 0 || row >= kDeviceRows)
        return result;
    // A failed read just tries again, and afterReply runs only once a record has come. Three
    // failures leave the outcome at its default, Unreadable.
    for (int attempt = 0; attempt < kRowTries; ++attempt) {
        std::optional<DeviceRecord> record = readDeviceRecord(row);
        if (!record)
            continue;
        // A record that came is still dropped when the pause says stop, so the caller sees Stopped
        // rather than Read.
        if (!goOn(afterReply)) {
            result.outcome = RowRead::Stopped;
            return result;
        }
        result.outcome = RowRead::Read;
        result.record = std::move(*record);
        return result;
    }
    return result;
}

DeviceList readDeviceList(const DeviceListSteps& steps)
{
    DeviceList list;
    const std::optional<DeviceSummary> summary = readDeviceSummary(kListReplyMs);
    // A failed summary, and below a failed name, leaves the outcome at its default, Failed, with
    // whatever was read so far filled in.
    if (!summary)
        return list;
    list.summary = *summary;
    if (!goOn(steps.summary, list.summary)) {
        list.outcome = ListRead::Stopped;
        return list;
    }
    std::optional<std::string> name = readModuleName(kListReplyMs, NameBlanks::Trimmed);
    if (!name)
        return list;
    list.name = std::move(*name);
    if (!goOn(steps.name, list.name)) {
        list.outcome = ListRead::Stopped;
        return list;
    }
    // Only the rows that rowsToFill gives for the summary's count are asked for; the rest stay
    // nothing.
    for (int row = 0; row < rowsToFill(list.summary.count); ++row) {
        DeviceRow read = readDeviceRow(row, steps.afterRecord);
        if (read.outcome == RowRead::Stopped) {
            list.outcome = ListRead::Stopped;
            return list;
        }
        // An unreadable row stays nothing, and the row step is not called for it.
        if (read.outcome == RowRead::Unreadable)
            continue;
        list.rows[row] = read.record;
        if (steps.row)
            steps.row(row, read.record);
    }
    list.outcome = ListRead::Read;
    return list;
}

std::optional<unsigned> readStatusRows()
{
    char reply[kTunnelReplyCapacity] = {};
    if (!moduleQueryLine(module_cmd::GetStatus, "", kQuickReplyMs, reply))
        return std::nullopt;
    // A command that succeeded but whose status cannot be parsed gives 0 (no row lit), which is
    // distinct from nothing, the failed command.
    return parseStatusRows(reply).value_or(0u);
}

ActivityRead readActivity()
{
    ActivityRead result;
    char reply[kTunnelReplyCapacity] = {};
    // activity stays nothing when the command succeeded but its reply could not be parsed.
    result.failed = !moduleQueryLine(module_cmd::GetActivity, "", kQuickReplyMs, reply);
    if (!result.failed)
        result.activity = parseActivity(reply);
    return result;
}

RegisterStep toggleRegistration(const DeviceSummary& known, bool registering)
{
    // The capacity check comes before the registering check, so a full module returns Full without
    // the stop being sent.
    if (known.count >= known.capacity)
        return RegisterStep::Full;
    if (registering)
        return plainCommand(module_cmd::StopRegistering, kQuickReplyMs) ? RegisterStep::Stopped : RegisterStep::Failed;
    return plainCommand(module_cmd::StartRegistering, kQuickReplyMs) ? RegisterStep::Started : RegisterStep::Failed;
}

RegistrationPoll pollRegistration()
{
    char reply[kTunnelReplyCapacity] = {};
    if (!moduleQueryLine(module_cmd::GetDeviceSummary, "", kQuickReplyMs, reply))
        return RegistrationPoll::Failed;
    // A registration is judged from a summary reply, read with the quick delay rather than the
    // list delay.
    return registrationRunning(reply) ? RegistrationPoll::Running : RegistrationPoll::Ended;
}

bool removeDevice(int row)
{
    if (row < 0 || row >= kDeviceRows)
        return false;
    const std::string index = hexPairText(static_cast<unsigned>(row));
    // Removal uses tunnelSend, so only the write's acknowledgement is awaited and no reply is
    // read.
    return tunnelSend(module_cmd::RemoveDevice, index.data(), index.size());
}

bool removeAllDevices()
{
    return tunnelSend(module_cmd::RemoveAllDevices, nullptr, 0);
}

bool setModuleName(const std::string& name)
{
    std::string ignored;
    return moduleQuery(module_cmd::SetName, setNamePayload(name), kNameReplyMs, ignored);
}

bool setDefaultModuleName()
{
    std::string ignored;
    return moduleQuery(module_cmd::SetName, "00", kNameReplyMs, ignored);
}

NameChange changeModuleName(const std::string& name, int nameLimit)
{
    // Empty and too long names return before anything is sent.
    switch (checkModuleName(name, nameLimit)) {
    case NameCheck::Empty:
        return NameChange::Empty;
    case NameCheck::TooLong:
        return NameChange::TooLong;
    case NameCheck::Ok:
        break;
    }
    return setModuleName(name) ? NameChange::Changed : NameChange::Failed;
}

std::optional<std::string> restoreDefaultName()
{
    if (!setDefaultModuleName())
        return std::nullopt;
    // The name is read back untrimmed, with the same longer delay the write used.
    return readModuleName(kNameReplyMs, NameBlanks::Kept);
}

void resumeRadioWork()
{
    resumeRadio();
}

void sendModuleReset(int times)
{
    const uint8_t reset[] = {kModuleAppAddress, module_op::Reset, 0x00, kModuleWriteFiller};
    // Each request goes out with no reply read, and linkSend's results are not checked.
    for (int i = 0; i < times; ++i)
        linkSend(command::ModuleWrite, reset, sizeof reset);
}

void resetBleModule(const ModulePause& afterRequests)
{
    sendModuleReset(kResetRequests);
    // A stop from the pause changes nothing: the restart wait follows all the same.
    goOn(afterRequests);
    platformSleepMilliseconds(kAfterResetMs);
}
