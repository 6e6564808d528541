#include "cli/cli_device.h"

#include <utility>

#include "cli/cli_report.h"
#include "core/i18n/messages.h"
#include "device/link/device_query.h"
#include "device/link/discovery.h"
#include "device/link/link.h"
#include "core/link/link_state.h"
#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/state_folder.h"
#include "core/ui/format.h"

namespace {

constexpr unsigned kSearchPauseMs = 100;
constexpr unsigned kPassPauseMs = 5;
// Probing passes before a device that never tells its identity is let go.
constexpr int kProbePasses = 400;

// The unit this run holds, and its lock.
struct HeldUnit {
    std::string path;
    FileLock lock;
};

HeldUnit& held()
{
    static HeldUnit state;
    return state;
}

enum class LockTry { Taken, Busy };

// Takes the unit's lock unless another run holds it. When the lock file
// cannot be made (no writable runtime folder) the unit is taken unlocked: a
// station that cannot coordinate still works one unit at a time, as before.
LockTry tryLockUnit(const std::string& path, FileLock& lock)
{
    const std::string folder = platformRuntimeFolder();
    platformCreateFolders(folder);  // when it fails, the lock is simply not had
    bool busy = false;
    lock = platformLockFile(platformJoinPath(folder, unitLockName(path)), false, &busy);
    return busy ? LockTry::Busy : LockTry::Taken;
}

CliResult inUse(const std::string& path)
{
    return cliFailure(formatText("%s is in use by another kvprog-cli", path.c_str()));
}

std::string deviceIdentifier(const DeviceIdentity& id)
{
    return firmwareIdentifier(id.model_code, id.firmware_major, id.firmware_minor);
}

// The application that answered the probe: its identity, hardware variant and serial number.
std::optional<CliResult> identifyApplication(Device& device)
{
    const Identification identified = identifyDevice();
    device.identity = deviceIdentity();
    const DeviceIdentity& id = device.identity;
    device.identifier = deviceIdentifier(id);
    if (identified == Identification::Unsupported)
        return cliFailure(formatText(msg(FirmwareVersionNotSupported), id.model_code, id.firmware_major,
                                 id.firmware_minor, id.hardware_family, id.hardware_variant));
    if (identified == Identification::NoVariantReply)
        return cliFailure(msg(ConfigurationReadError));
    const std::optional<int32_t> serial = querySerialNumber();
    if (serial && *serial != kNoSerialNumber)
        device.serial = serial;
    setLinkState(Connected);
    return std::nullopt;
}

// Probes the programmer just found until it tells its identity.
bool probeIdentity()
{
    linkExchange();  // whatever was waiting in the device is stale
    setLinkState(Probing);
    for (int pass = 0; pass < kProbePasses && linkIsOpen(); ++pass) {
        if (probeReceive())
            return true;
        probeSend();
        platformSleepMilliseconds(kPassPauseMs);
    }
    return false;
}

// One connected unit as list shows it.
enum class UnitState {
    Application,  // answered with a supported identity
    Unsupported,  // answered, but with a model, variant or firmware not supported
    Bootloader,
    Busy,      // held by another kvprog-cli run: not disturbed
    NoAccess,  // listed, but may not be opened
    Silent,    // opened, but never told its identity
};
struct UnitReport {
    std::string path;
    UnitState state = UnitState::Silent;
    Device device;  // identity and serial number of an application
};

struct Deadline {
    std::optional<int> seconds;
    uint64_t start = platformMonotonicMilliseconds();
    bool passed() const
    {
        return seconds && platformMonotonicMilliseconds() - start >= static_cast<uint64_t>(*seconds) * 1000u;
    }
};

// Another run may hold the unit only for a moment (a list, a search by
// serial number asking each unit in turn): waited for until the time is up.
LockTry waitForUnit(const std::string& path, FileLock& lock, const Deadline& deadline)
{
    for (;;) {
        if (tryLockUnit(path, lock) == LockTry::Taken)
            return LockTry::Taken;
        if (deadline.passed())
            return LockTry::Busy;
        platformSleepMilliseconds(kSearchPauseMs);
    }
}

UnitSummary summaryOf(const UnitReport& unit)
{
    static constexpr const char* kStates[] = {"application", "unsupported", "bootloader",
                                              "busy",        "no-access",   "silent"};
    UnitSummary summary{unit.path, kStates[static_cast<int>(unit.state)], std::nullopt, {}, std::nullopt};
    if (unit.state == UnitState::Application || unit.state == UnitState::Unsupported) {
        summary.model = unit.device.identity.model_code;
        summary.identifier = unit.device.identifier;
        summary.serial = unit.device.serial;
    }
    return summary;
}

CliResult severalConnected()
{
    std::string text = "several devices are connected: name one with --device PATH or --device serial:N\n";
    for (const UnitSummary& unit : surveyUnits())
        text += unitLine(unit);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();  // the outcome's message gets its own line end
    return CliResult{kCliExitUsage, text};
}

// Searches until a device answers or the time is up. Unpinned, with
// refuseSeveral, two or more units connected are refused and the only one is held.
std::variant<Device, CliResult> search(std::optional<int> timeoutSeconds, OnBootloader onBootloader, bool refuseSeveral)
{
    const Deadline deadline{timeoutSeconds};
    // What the last attempt met: a device that refused its open while it
    // re-enumerated and then went away is reported as gone.
    std::string lastProblem = msg(SearchingForDevice);
    for (;;) {
        linkClose();
        setLinkState(Searching);
        if (refuseSeveral && linkPinnedDevice().empty()) {
            const std::vector<std::string> paths = listOurDevicePaths();
            if (paths.size() >= 2)
                return severalConnected();
            if (paths.size() == 1 && held().path != paths.front()) {
                FileLock lock;
                if (waitForUnit(paths.front(), lock, deadline) == LockTry::Busy)
                    return inUse(paths.front());
                held() = HeldUnit{paths.front(), std::move(lock)};
            }
        }
        switch (linkDiscover()) {
        case ProgrammerFound:
            if (probeIdentity()) {
                Device device;
                if (const auto refused = identifyApplication(device))
                    return *refused;
                return device;
            }
            lastProblem = msg(SearchingForDevice);
            break;
        case BootloaderFound:
            if (onBootloader == OnBootloader::Take) {
                Device device;
                device.inBootloader = true;
                return device;
            }
            linkClose();
            if (onBootloader == OnBootloader::Refuse)
                return cliFailure(msg(DeviceNotProgrammedProperly));
            lastProblem = msg(DeviceNotProgrammedProperly);
            break;
        case DeviceNotPermitted: lastProblem = msg(DevicePermissionDenied); break;
        case NothingFound: lastProblem = msg(SearchingForDevice); break;
        }
        if (deadline.passed())
            return cliFailure(lastProblem);
        platformSleepMilliseconds(kSearchPauseMs);
    }
}

// Asks each free unit in turn for its serial number; the one that has it is
// held and left open. A unit in its bootloader has none to tell.
std::variant<Device, CliResult> searchSerial(int32_t serial, std::optional<int> timeoutSeconds)
{
    const Deadline deadline{timeoutSeconds};
    for (;;) {
        for (const std::string& path : listOurDevicePaths()) {
            FileLock lock;
            if (tryLockUnit(path, lock) == LockTry::Busy)
                continue;
            linkPinDevice(path);
            Device device;
            if (linkDiscover() == ProgrammerFound && probeIdentity() && !identifyApplication(device) &&
                device.serial == serial) {
                held() = HeldUnit{path, std::move(lock)};
                return device;
            }
            linkClose();
            linkPinDevice({});
        }
        if (deadline.passed())
            return cliFailure(formatText("no device with serial number %d answered", static_cast<int>(serial)));
        platformSleepMilliseconds(kSearchPauseMs);
    }
}

}  // namespace


std::variant<Device, CliResult> findChosenDevice(const CliDeviceChoice& choice, std::optional<int> timeoutSeconds,
                                               OnBootloader onBootloader)
{
    releaseDevice();
    if (const auto* named = std::get_if<CliDevicePath>(&choice)) {
        FileLock lock;
        if (waitForUnit(named->path, lock, Deadline{timeoutSeconds}) == LockTry::Busy)
            return inUse(named->path);
        held() = HeldUnit{named->path, std::move(lock)};
        linkPinDevice(named->path);
        return search(timeoutSeconds, onBootloader, false);
    }
    if (const auto* numbered = std::get_if<CliDeviceSerial>(&choice))
        return searchSerial(numbered->serial, timeoutSeconds);
    return search(timeoutSeconds, onBootloader, true);
}

std::variant<Device, CliResult> findDeviceAgain(std::optional<int> timeoutSeconds, OnBootloader onBootloader)
{
    return search(timeoutSeconds, onBootloader, false);
}

void releaseDevice()
{
    linkClose();
    linkPinDevice({});
    held() = HeldUnit{};
}

std::vector<UnitSummary> surveyUnits()
{
    std::vector<UnitSummary> units;
    for (const std::string& path : listOurDevicePaths()) {
        UnitReport unit{path, UnitState::Silent, {}};
        FileLock lock;
        if (path != held().path && tryLockUnit(path, lock) == LockTry::Busy) {
            unit.state = UnitState::Busy;
            units.push_back(summaryOf(unit));
            continue;
        }
        linkPinDevice(path);
        switch (linkDiscover()) {
        case ProgrammerFound:
            if (probeIdentity())
                unit.state = identifyApplication(unit.device) ? UnitState::Unsupported : UnitState::Application;
            break;
        case BootloaderFound: unit.state = UnitState::Bootloader; break;
        case DeviceNotPermitted: unit.state = UnitState::NoAccess; break;
        case NothingFound: continue;  // gone meanwhile, or not a device of ours
        }
        linkClose();
        units.push_back(summaryOf(unit));
    }
    linkPinDevice({});
    return units;
}
