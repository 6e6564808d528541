/*
 * Runs the station's recipe on one unit, from that unit's thread. programUnit opens a UnitSession,
 * connects to the unit by port or path, and then runRecipe flashes, writes and checks the
 * configuration, and tests an input signal, each only when its input was given. Each step is
 * reported before it starts, and flash progress is reported in per mille. The first step that
 * fails ends the recipe, and its text becomes the outcome's reason. The device is released on both
 * of programUnit's returns.
 */
#include "cli/cli_station_unit.h"

#include "cli/cli_configuration.h"
#include "cli/cli_device.h"
#include "core/monitors/signal_table.h"
#include "device/link/link.h"
#include "device/link/unit_session.h"
#include "device/monitors/signal_poller.h"
#include "device/session/unit_pass.h"
#include "platform/clock.h"

namespace {

// How long a unit that appeared is given to tell who it is.
constexpr int kConnectSeconds = 30;
// A signal status reply arrives within a few passes; a unit that sends none
// in this time fails the input check.
constexpr uint64_t kSignalWaitMs = 3000;
constexpr unsigned kPassPauseMs = 5;

void dropDeviceText(const uint8_t*, size_t) {}

// Uses the same rule as the station's port key: the port when one is known, else the path.
CliDeviceChoice choiceOf(const ListedUnit& unit)
{
    if (unit.port.empty())
        return UnitPath{unit.path};
    return UnitPort{unit.port};
}

// Passes with the signal monitor's poller until a status arrives; whether the signal is lit in it.
std::optional<std::string> inputCheck(int signal)
{
    // The local poller is registered only for the length of the check and removed before it goes
    // out of scope.
    SignalPoller poller;
    registerPoller(PollerSlot::SignalMonitor, &poller);
    const uint64_t start = platformMonotonicMilliseconds();
    std::optional<SignalUpdate> update;
    // Ends on a status, a closed link, or 3000 ms. Each pass is followed by a 5 ms pause.
    while (!update && linkIsOpen() && platformMonotonicMilliseconds() - start < kSignalWaitMs) {
        passUnit();
        update = poller.takeUpdate();
        platformSleepMilliseconds(kPassPauseMs);
    }
    registerPoller(PollerSlot::SignalMonitor, nullptr);
    const std::string name = signalInfo(signal).name;
    // Covers both a timeout and a link that closed before any status came.
    if (!update)
        return "input check: no signal status within 3 s";
    if (!signalBitSet(update->status.data(), signal))
        return "input check: " + name + " is not lit";
    return std::nullopt;
}

// The recipe on the connected unit; what went wrong, if anything.
std::optional<std::string> runRecipe(Device& device, const StationInputs& inputs, const UnitReporter& report,
                                     UnitOutcome& outcome)
{
    if (inputs.image) {
        report(UnitReport::stepTo(StationStep::Flashing));
        const ProgressListener progress = [&report](const OperationProgress& at) {
            report(UnitReport::progressOf(StationStep::Flashing, at.per_mille));
        };
        // Progress from the flash is forwarded as per-mille Progress reports of the Flashing step.
        const auto after = flashAndReconnect(device, *inputs.image, progress);
        if (const auto* problem = std::get_if<CliResult>(&after))
            return "flash: " + problem->message;
        // The device found again after the flash replaces the one found before, and its identifier
        // is the firmware it came back with.
        device = std::get<Device>(after);
        outcome.firmwareAfter = device.identifier;
    } else if (device.inBootloader) {
        return "the unit is in its bootloader, and the recipe has no --flash";
    }
    if (inputs.lines) {
        report(UnitReport::stepTo(StationStep::Writing));
        // The file's lines are laid over the device's own configuration, and the result is
        // written; the CRC covers the blocks written.
        const auto edited = deviceWithLines(device, *inputs.lines);
        if (const auto* problem = std::get_if<CliResult>(&edited))
            return "write: " + problem->message;
        const auto written = writeEdit(device, std::get<ConfigurationEdit>(edited));
        if (const auto* problem = std::get_if<CliResult>(&written))
            return "write: " + problem->message;
        outcome.crc = std::get<uint32_t>(written);
        report(UnitReport::stepTo(StationStep::Checking));
        // The configuration is read back and compared with the edit. For example, a key written as
        // 5 that reads 3 fails with "check: KEY reads 3, not 5", naming only the first differing
        // row.
        const auto compared = differences(device, std::get<ConfigurationEdit>(edited), false);
        if (const auto* problem = std::get_if<CliResult>(&compared))
            return "check: " + problem->message;
        const Differences& found = std::get<Differences>(compared);
        if (found.differ)
            return "check: " + found.rows.front().key + " reads " + found.rows.front().device + ", not " +
                   found.rows.front().file;
    }
    // The input check comes last, after any flash and write.
    if (inputs.signal) {
        report(UnitReport::stepTo(StationStep::InputCheck));
        if (auto problem = inputCheck(*inputs.signal))
            return problem;
    }
    return std::nullopt;
}

}  // namespace

const char* stationStepName(StationStep step)
{
    switch (step) {
    case StationStep::Connecting: return "connecting";
    case StationStep::Flashing: return "flashing";
    case StationStep::Writing: return "writing";
    case StationStep::Checking: return "checking";
    case StationStep::InputCheck: return "input check";
    }
    // Reached only for a value outside the enum.
    return "";
}

UnitOutcome programUnit(const ListedUnit& unit, const StationInputs& inputs, const UnitReporter& report)
{
    UnitSession session;
    // Each unit's thread has its own UnitSession, held by the scope for the whole call.
    const SessionScope scope(session);
    linkSetDeviceTextSink(dropDeviceText);
    UnitOutcome outcome;
    report(UnitReport::stepTo(StationStep::Connecting));
    // The bootloader is accepted only when there is an image to flash. The unit gets 30 s to
    // answer.
    auto found = findChosenDevice(choiceOf(unit), kConnectSeconds,
                                  inputs.image ? OnBootloader::Take : OnBootloader::Refuse);
    if (const auto* problem = std::get_if<CliResult>(&found)) {
        outcome.reason = problem->message;
        releaseDevice();
        return outcome;
    }
    Device device = std::get<Device>(found);
    outcome.serial = device.serial;
    outcome.firmwareBefore = device.identifier;
    // Without a flash, the firmware after is the firmware found.
    if (!inputs.image)
        outcome.firmwareAfter = device.identifier;  // a flash names the firmware it left, if it came back
    UnitReport identified;
    identified.kind = UnitReport::Kind::Identified;
    identified.identifier = device.identifier;
    identified.serial = device.serial;
    // Sent after connecting, before the first recipe step.
    report(identified);
    if (auto problem = runRecipe(device, inputs, report, outcome))
        outcome.reason = *problem;
    else
        outcome.passed = true;
    if (!outcome.serial)
        outcome.serial = device.serial;  // a unit found in its bootloader tells it once flashed
    releaseDevice();
    return outcome;
}
