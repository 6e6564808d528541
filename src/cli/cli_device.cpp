#include "cli/cli_device.h"

#include <functional>
#include <iostream>
#include <utility>

#include "cli/cli_report.h"
#include "core/i18n/messages.h"
#include "core/link/link_state.h"
#include "core/ui/format.h"
#include "device/link/device_query.h"
#include "device/link/discovery.h"
#include "device/link/link.h"
#include "device/link/unit_hold.h"
#include "platform/clock.h"
#include "device/session/unit_state.h"

namespace {

constexpr unsigned kSearchPauseMs = 100;
constexpr unsigned kPassPauseMs = 5;
// Probing passes before a device that never tells its identity is let go.
constexpr int kProbePasses = 400;

struct Deadline {
    std::optional<int> seconds;
    uint64_t start = platformMonotonicMilliseconds();
    bool passed() const
    {
        return seconds && platformMonotonicMilliseconds() - start >= static_cast<uint64_t>(*seconds) * 1000u;
    }
    // "within 10 s", for what did not happen in time.
    std::string within() const { return formatText("within %d s", seconds.value_or(0)); }
};

// "sim:1 (port 1-1.2)", or the path alone where no port is known.
std::string described(const ListedUnit& unit)
{
    return unit.port.empty() ? unit.path : formatText("%s (port %s)", unit.path.c_str(), unit.port.c_str());
}

CliResult inUse(const ListedUnit& unit)
{
    return cliFailure(described(unit) + " is in use by another kvprog-cli or kvprog");
}

// Said once a run: such a unit may come back from a restart under another
// path, and another unit under this one.
void noteWhenNoPort(const ListedUnit& unit)
{
    if (unit.port.empty())
        std::cerr << "kvprog-cli: the system tells no USB port for " << unit.path
                  << ": the unit is followed by its path, which may change when it restarts\n";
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
    Busy,      // held by another program of ours: not disturbed
    NoAccess,  // listed, but may not be opened
    Silent,    // opened, but never told its identity
};
struct UnitReport {
    ListedUnit unit;
    UnitState state = UnitState::Silent;
    Device device;  // identity and serial number of an application
};

UnitSummary summaryOf(const UnitReport& report)
{
    static constexpr const char* kStates[] = {"application", "unsupported", "bootloader",
                                              "busy",        "no-access",   "silent"};
    UnitSummary summary{report.unit.path, report.unit.port, kStates[static_cast<int>(report.state)], std::nullopt, {},
                        std::nullopt};
    if (report.state == UnitState::Application || report.state == UnitState::Unsupported) {
        summary.model = report.device.identity.model_code;
        summary.identifier = report.device.identifier;
        summary.serial = report.device.serial;
    }
    return summary;
}

// Another program may hold the unit only for a moment (a list, a search by
// serial number asking each unit in turn): waited for until the time is up.
UnitHoldTry waitToHold(const ListedUnit& unit, const Deadline& deadline)
{
    for (;;) {
        if (holdUnit(unit) == UnitHoldTry::Held)
            return UnitHoldTry::Held;
        if (deadline.passed())
            return UnitHoldTry::Busy;
        platformSleepMilliseconds(kSearchPauseMs);
    }
}

// The unit --device names by its path or its port, once the system lists it.
std::variant<ListedUnit, CliResult> waitForListed(const std::function<bool(const ListedUnit&)>& named,
                                                  const std::string& name, const Deadline& deadline)
{
    for (;;) {
        for (const ListedUnit& unit : listOurUnits())
            if (named(unit))
                return unit;
        if (deadline.passed())
            return cliFailure("no device found at " + name + " " + deadline.within());
        platformSleepMilliseconds(kSearchPauseMs);
    }
}

CliResult severalConnected()
{
    std::string text = "several devices are connected: name one with --device PATH, --device port:PORT or "
                       "--device serial:N\n";
    for (const UnitSummary& unit : surveyUnits())
        text += unitLine(unit);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();  // the outcome's message gets its own line end
    return CliResult{kCliExitUsage, text};
}

// Without --device: the only unit connected; two or more are refused.
std::variant<ListedUnit, CliResult> theOnlyUnit(const Deadline& deadline)
{
    for (;;) {
        const std::vector<ListedUnit> units = listOurUnits();
        if (units.size() >= 2)
            return severalConnected();
        if (units.size() == 1)
            return units.front();
        if (deadline.passed())
            return cliFailure("no device found " + deadline.within());
        platformSleepMilliseconds(kSearchPauseMs);
    }
}

// Opens the unit held until it answers or the time is up.
std::variant<Device, CliResult> search(const Deadline& deadline, OnBootloader onBootloader)
{
    // What the last attempt met: a device that refused its open while it
    // re-enumerated and then went away is reported as gone.
    std::string lastProblem = "no device found " + deadline.within();
    for (;;) {
        linkClose();
        setLinkState(Searching);
        switch (linkDiscover()) {
        case ProgrammerFound:
            if (probeIdentity()) {
                Device device;
                if (const auto refused = identifyApplication(device))
                    return *refused;
                return device;
            }
            lastProblem = "the device did not tell its identity " + deadline.within();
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
        case DeviceInUse:  // a held unit is never another's
        case NothingFound: lastProblem = "no device found " + deadline.within(); break;
        }
        if (deadline.passed())
            return cliFailure(lastProblem);
        platformSleepMilliseconds(kSearchPauseMs);
    }
}

// Asks each free unit in turn for its serial number; the one that has it is
// held and left open. A unit in its bootloader has none to tell.
std::variant<Device, CliResult> searchSerial(int32_t serial, const Deadline& deadline)
{
    for (;;) {
        for (const ListedUnit& unit : listOurUnits()) {
            if (holdUnit(unit) == UnitHoldTry::Busy)
                continue;
            Device device;
            if (linkDiscover() == ProgrammerFound && probeIdentity() && !identifyApplication(device) &&
                device.serial == serial) {
                noteWhenNoPort(unit);
                return device;
            }
            releaseDevice();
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
    const Deadline deadline{timeoutSeconds};
    if (const auto* numbered = std::get_if<CliDeviceSerial>(&choice))
        return searchSerial(numbered->serial, deadline);
    const auto choose = [&]() -> std::variant<ListedUnit, CliResult> {
        if (const auto* named = std::get_if<CliDevicePath>(&choice))
            return waitForListed([&](const ListedUnit& unit) { return unit.path == named->path; }, named->path,
                                 deadline);
        if (const auto* port = std::get_if<CliDevicePort>(&choice))
            return waitForListed([&](const ListedUnit& unit) { return unit.port == port->port; },
                                 "port " + port->port, deadline);
        return theOnlyUnit(deadline);
    };
    const std::variant<ListedUnit, CliResult> chosen = choose();
    if (const auto* problem = std::get_if<CliResult>(&chosen))
        return *problem;
    const ListedUnit& unit = std::get<ListedUnit>(chosen);
    if (waitToHold(unit, deadline) == UnitHoldTry::Busy)
        return inUse(unit);
    noteWhenNoPort(unit);
    return search(deadline, onBootloader);
}

std::variant<Device, CliResult> findDeviceAgain(std::optional<int> timeoutSeconds, OnBootloader onBootloader)
{
    return search(Deadline{timeoutSeconds}, onBootloader);
}

void releaseDevice()
{
    linkClose();
    releaseUnit();
}

std::vector<UnitSummary> surveyUnits()
{
    std::vector<UnitSummary> units;
    for (const ListedUnit& unit : listOurUnits()) {
        UnitReport report{unit, UnitState::Silent, {}};
        if (holdUnit(unit) == UnitHoldTry::Busy) {
            report.state = UnitState::Busy;
            units.push_back(summaryOf(report));
            continue;
        }
        switch (linkDiscover()) {
        case ProgrammerFound:
            if (probeIdentity())
                report.state = identifyApplication(report.device) ? UnitState::Unsupported : UnitState::Application;
            break;
        case BootloaderFound: report.state = UnitState::Bootloader; break;
        case DeviceNotPermitted: report.state = UnitState::NoAccess; break;
        case DeviceInUse:
        case NothingFound:
            releaseDevice();
            continue;  // gone meanwhile, or not a device of ours
        }
        releaseDevice();
        units.push_back(summaryOf(report));
    }
    return units;
}
