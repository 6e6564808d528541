/*
 * Turns the session layer's connection outcomes into the command line's Device, or into a
 * CliResult that carries a message and an exit status. findChosenDevice and findDeviceAgain both
 * go through deviceOf, which maps each ConnectProblem to its message and copies the identity only
 * for a running application. The unit stays held by the session layer between a find and
 * releaseDevice, and this code keeps no state of its own. listUnits surveys the connected units
 * and turns each survey state into the word the list prints.
 */
#include "cli/cli_device.h"

#include <iostream>

#include "core/i18n/messages.h"
#include "core/ui/format.h"

namespace {

// "sim:1 (port 1-1.2)", or the path alone where no port is known.
std::string described(const ListedUnit& unit)
{
    return unit.port.empty() ? unit.path : formatText("%s (port %s)", unit.path.c_str(), unit.port.c_str());
}

// Ends the not-found messages. For example, a timeout of 30 gives "within 30 s".
std::string within(std::optional<int> timeoutSeconds)
{
    return formatText("within %d s", timeoutSeconds.value_or(0));
}

CliResult severalConnected()
{
    std::string text = "several devices are connected: name one with --device PATH, --device port:PORT or "
                       "--device serial:N\n";
    for (const UnitSummary& unit : listUnits())
        text += unitLine(unit);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();  // the outcome's message gets its own line end
    // Returns the usage exit status, not a device failure, because the user must name one of the
    // listed units.
    return CliResult{kCliExitUsage, text};
}

CliResult describedFailure(const ConnectFailure& failed, const CliDeviceChoice& choice,
                           std::optional<int> timeoutSeconds)
{
    const DeviceIdentity& id = failed.identity;
    switch (failed.problem) {
    case ConnectProblem::NothingFound:
        // The wording follows the choice: the path or port that was asked for, or no location when
        // a serial number or nothing was given.
        if (const auto* path = std::get_if<UnitPath>(&choice))
            return cliFailure("no device found at " + path->path + " " + within(timeoutSeconds));
        if (const auto* port = std::get_if<UnitPort>(&choice))
            return cliFailure("no device found at port " + port->port + " " + within(timeoutSeconds));
        return cliFailure("no device found " + within(timeoutSeconds));
    case ConnectProblem::SeveralConnected: return severalConnected();
    case ConnectProblem::InUse: return cliFailure(described(failed.unit) + " is in use by another kvprog-cli or kvprog");
    case ConnectProblem::NoSuchSerial:
        // The serial number in the message is read from the choice.
        return cliFailure(formatText("no device with serial number %d answered", std::get<UnitSerial>(choice).serial));
    case ConnectProblem::Silent: return cliFailure("the device did not tell its identity " + within(timeoutSeconds));
    case ConnectProblem::NotPermitted: return cliFailure(msg(MessageId::DevicePermissionDenied));
    case ConnectProblem::InBootloader: return cliFailure(msg(MessageId::DeviceNotProgrammedProperly));
    case ConnectProblem::Unsupported:
        return cliFailure(formatText(msg(MessageId::FirmwareVersionNotSupported), id.model_code, id.firmware_major,
                                     id.firmware_minor, id.hardware_family, id.hardware_variant));
    case ConnectProblem::NoVariantReply: return cliFailure(msg(MessageId::ConfigurationReadError));
    }
    // Reached only for a problem value outside the enum's listed cases.
    return cliFailure(msg(MessageId::ConfigurationReadError));
}

std::variant<Device, CliResult> deviceOf(const Connection& connection, const CliDeviceChoice& choice,
                                         std::optional<int> timeoutSeconds)
{
    if (const auto* failed = std::get_if<ConnectFailure>(&connection))
        return describedFailure(*failed, choice, timeoutSeconds);
    const ConnectedUnit& connected = std::get<ConnectedUnit>(connection);
    Device device;
    device.unit = connected.unit;
    device.inBootloader = connected.inBootloader;
    // A bootloader has no identity to copy, so its identity, serial and identifier keep their
    // defaults. The identifier stays empty.
    if (!connected.inBootloader) {
        device.identity = connected.identity;
        device.serial = connected.serial;
        device.identifier = firmwareIdentifier(connected.identity.model_code, connected.identity.firmware_major,
                                               connected.identity.firmware_minor);
    }
    return device;
}

}  // namespace

std::variant<Device, CliResult> findChosenDevice(const CliDeviceChoice& choice, std::optional<int> timeoutSeconds,
                                               OnBootloader onBootloader)
{
    return deviceOf(connectUnit(choice, timeoutSeconds, onBootloader), choice, timeoutSeconds);
}

void noteWhenFollowedByPath(const Device& device)
{
    if (device.unit.port.empty())
        std::cerr << "kvprog-cli: the system tells no USB port for " << device.unit.path
                  << ": the unit is followed by its path, which may change when it restarts\n";
}

std::variant<Device, CliResult> findDeviceAgain(std::optional<int> timeoutSeconds, OnBootloader onBootloader)
{
    // An empty choice makes any not-found message use the wording without a location.
    return deviceOf(reconnectUnit(timeoutSeconds, onBootloader), CliDeviceChoice(), timeoutSeconds);
}

void releaseDevice()
{
    letUnitGo();
}

std::vector<UnitSummary> listUnits()
{
    // Indexed by the survey state cast to int, so this order must follow SurveyState's order.
    static constexpr const char* kStates[] = {"application", "unsupported", "bootloader",
                                              "busy",        "no-access",   "silent"};
    std::vector<UnitSummary> summaries;
    for (const SurveyedUnit& surveyed : surveyUnits()) {
        UnitSummary summary{surveyed.unit.path, surveyed.unit.port, kStates[static_cast<int>(surveyed.state)],
                            std::nullopt, {}, std::nullopt};
        // Model, identifier and serial are filled only for the two states in which the identity
        // was read.
        if (surveyed.state == SurveyState::Application || surveyed.state == SurveyState::Unsupported) {
            const DeviceIdentity& id = surveyed.identity;
            summary.model = id.model_code;
            summary.identifier = firmwareIdentifier(id.model_code, id.firmware_major, id.firmware_minor);
            summary.serial = surveyed.serial;
        }
        summaries.push_back(summary);
    }
    return summaries;
}
