// radio and the ble commands: the radio module detection, then what the RF
// module monitor or the BLE module window would do, without the window.
// Detection leaves the radio suspended for the module's window; here the
// radio is handed back as closing that window would, on every way out.
// Killed half-way, a command would leave the car's remotes and jokers
// without their radio, so no Ctrl+C and no SIGTERM kills it: the first
// Ctrl+C lets the command finish (and says so at once), a second one or
// SIGTERM stops it at its next exchange, and the radio is handed back before
// the program ends. A BLE firmware transfer under way is finished even then.
#include <iostream>
#include <string>

#include "cli/cli_live.h"
#include "cli/cli_live_report.h"
#include "cli/cli_progress.h"
#include "core/i18n/messages.h"
#include "device/link/link.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"
#include "device/radio/ble_module.h"
#include "device/radio/ble_update.h"
#include "device/radio/detection.h"
#include "device/radio/radio_hand_back.h"
#include "device/radio/radio_state.h"

namespace {

// Whether a stop kept the command from an exchange it wanted: it then did not finish.
struct StopState {
    bool halted = false;
};

StopState& stops()
{
    static StopState state;
    return state;
}

// Asked at each exchange (and by the BLE update where it may stop): true once a stop was asked.
bool haltAtStop()
{
    if (platformEndRequest() != EndRequest::Stop)
        return false;
    stops().halted = true;
    return true;
}

// On a terminal the notice follows the "^C" it echoed (or a progress line): on a line of its own.
std::string noticeLine(MessageId text)
{
    return (platformStandardErrorIsTerminal() ? "\n" : "") + std::string(msg(text)) + "\n";
}

// Ctrl+C and SIGTERM held off for one radio command, with the notices the
// signal handler writes; the texts are made first, as the handler reads them.
class RadioCommandGuard {
public:
    explicit RadioCommandGuard(MessageId stopNotice)
        : finish_(noticeLine(MessageId::FinishingCommandNotice)), stop_(noticeLine(stopNotice)),
          guard_(finish_.c_str(), stop_.c_str())
    {
        stops() = StopState{};
    }
    bool halted() const { return stops().halted; }

private:
    std::string finish_;
    std::string stop_;
    InterruptGuard guard_;
};

// The command's own exchanges: once a stop is asked, the next one does not happen.
class LinkStopsOnRequest {
public:
    LinkStopsOnRequest() { linkSetStopCheck(haltAtStop); }
    ~LinkStopsOnRequest() { linkSetStopCheck(nullptr); }
    LinkStopsOnRequest(const LinkStopsOnRequest&) = delete;
    LinkStopsOnRequest& operator=(const LinkStopsOnRequest&) = delete;
};

CliResult communicationError()
{
    return cliFailure(msg(MessageId::BleModuleCommunicationError));
}

// What a detection that found nothing usable means for the command line. A
// device gone while the module was busy is told as gone.
CliResult detectionFailure(const DetectionResult& found)
{
    if (!linkIsOpen())
        return cliFailure(kCliDeviceGone);
    if (found.failure)
        return cliFailure(msg(*found.failure));
    switch (found.outcome) {
    case DetectionOutcome::NoServiceAnswer: return cliFailure("the radio did not answer the service mode request");
    case DetectionOutcome::DeviceGone: return cliFailure(kCliDeviceGone);
    case DetectionOutcome::NotStarted: return cliFailure("the radio is busy");
    default: return cliFailure(msg(MessageId::LockingRfModuleNotPresent));
    }
}

// Failures of module commands are told as the module window tells them; a
// device that went away meanwhile is told as gone.
CliResult moduleFailure()
{
    return linkIsOpen() ? communicationError() : cliFailure(kCliDeviceGone);
}

struct ReadList {
    bool ok = false;
    BleListSummary summary;
};

// The device list as the module window reads it, then one activity report as
// its periodic refresh reads it: the battery and signal of the device whose
// buttons it reports.
ReadList readList()
{
    ReadList result;
    const DeviceList list = readDeviceList({});
    if (list.outcome != ListRead::Read)
        return result;
    BleListSummary& summary = result.summary;
    summary.name = list.name;
    summary.count = list.summary.count;
    summary.capacity = list.summary.capacity;
    const int rows = rowsToFill(list.summary.count);
    for (int row = 0; row < rows; ++row)
        summary.rows.push_back(BleListRow{row, list.rows[row], std::nullopt, std::nullopt});
    if (rows > 0) {
        const ActivityRead read = readActivity();
        if (read.failed)
            return result;
        if (read.activity && read.activity->pressed != 0 && read.activity->index >= 0 &&
            read.activity->index < rows) {
            summary.rows[static_cast<size_t>(read.activity->index)].battery = read.activity->battery;
            summary.rows[static_cast<size_t>(read.activity->index)].signal = read.activity->signal;
        }
    }
    result.ok = true;
    return result;
}

CliResult printList(const CliOptions& options, const BleListSummary& list)
{
    std::cout << (options.json ? bleListJson(list) + "\n" : bleListText(list)) << std::flush;
    for (const BleListRow& row : list.rows) {
        if (!row.record)
            return cliFailure("row " + std::to_string(row.row) + " could not be read");
    }
    return {};
}

CliResult bleList(const CliOptions& options)
{
    const std::optional<std::string> version = readModuleVersion();
    if (!version)
        return moduleFailure();
    const std::optional<ModuleIdentity> identity = readModuleIdentity();
    if (!identity)
        return moduleFailure();
    ReadList read = readList();
    if (!read.ok)
        return moduleFailure();
    read.summary.module = BleModuleInfo{*version, identity->mac, identity->id, onewireId()};
    return printList(options, read.summary);
}

CliResult bleRemove(const CliOptions& options)
{
    const std::optional<DeviceSummary> summary = readDeviceSummary(kListReplyMs);
    if (!summary)
        return moduleFailure();
    const int paired = rowsToFill(summary->count);
    if (!options.row && paired == 0) {
        std::cout << "no paired devices\n";  // "Erase all" sends nothing then either
        return {};
    }
    if (options.row && *options.row >= paired)
        return cliFailure("row " + std::to_string(*options.row) + " holds no paired device (" +
                          std::to_string(paired) + " paired)");
    const bool sent = options.row ? removeDevice(*options.row) : removeAllDevices();
    if (!sent)
        return moduleFailure();
    // The list read again, as the window shows it after a removal.
    const ReadList read = readList();
    if (!read.ok)
        return moduleFailure();
    return printList(options, read.summary);
}

CliResult bleName(const CliOptions& options)
{
    if (options.defaultName) {
        const std::optional<std::string> name = restoreDefaultName();
        if (!name)
            return moduleFailure();
        std::cout << bleNameReport(*name, options.json) << std::flush;
        return {};
    }
    // The window learns the limit as it opens; the name is judged against it.
    const std::optional<int> limit = readNameLimit();
    if (!limit)
        return moduleFailure();
    switch (changeModuleName(options.argument, *limit)) {
    case NameChange::Empty: return cliFailure(msg(MessageId::NameCannotBeEmpty));
    case NameChange::TooLong: return cliFailure(msg(MessageId::NameTooLong));
    case NameChange::Failed: return moduleFailure();
    case NameChange::Changed: break;
    }
    std::cout << bleNameReport(options.argument, options.json) << std::flush;
    return {};
}

// Detection, then `onModule` with the module it found; the radio handed back
// on every way out, a stop included, before the signals are let go.
template <typename OnModule>
CliResult withDetectedModule(OnModule onModule)
{
    const RadioCommandGuard guard(MessageId::StoppingCommandNotice);
    RadioHandBack handBack;
    CliResult result;
    {
        const LinkStopsOnRequest stopping;
        const DetectionResult found = detectRadioModule();
        handBack.setKind(found.kind);
        if (found.outcome != DetectionOutcome::Found || found.kind == RadioModuleKind::None)
            result = detectionFailure(found);
        else
            result = onModule(found);
    }
    if (guard.halted()) {
        handBack.noteStopped();
        return handBack.now() ? cliFailure(msg(MessageId::CommandStopped)) : cliFailure(kCliDeviceGone);
    }
    return result;
}

}  // namespace

CliResult runRadio(const CliOptions& options)
{
    return withDetectedModule([&options](const DetectionResult& found) -> CliResult {
        const RadioSummary radio{found.kind == RadioModuleKind::Ble ? FoundModule::Ble : FoundModule::Rf, found.id,
                                 found.new_id_recorded};
        std::cout << (options.json ? radioJson(radio) + "\n" : radioText(radio)) << std::flush;
        return {};
    });
}

CliResult runBleCommand(const CliOptions& options)
{
    return withDetectedModule([&options](const DetectionResult& found) -> CliResult {
        if (found.kind != RadioModuleKind::Ble)
            return cliFailure("the fitted module is an RF module, not a BLE module");
        switch (options.command) {
        case CliCommand::BleList: return bleList(options);
        case CliCommand::BleRemove: return bleRemove(options);
        case CliCommand::BleName: return bleName(options);
        default: return CliResult{kCliExitUsage, "not a ble command"};
        }
    });
}

CliResult loadBleImageFile(const CliOptions& options, BleImage& image)
{
    switch (loadBleFile(options.argument, &image)) {
    case BleFileCheck::Usable: return {};
    case BleFileCheck::Unreadable:
        return cliFailure(std::string(msg(MessageId::CannotOpenFile)) + ": " + options.argument);
    case BleFileCheck::Corrupted: return cliFailure(msg(MessageId::FileCorrupted));
    }
    return cliFailure(msg(MessageId::FileCorrupted));
}

CliResult runBleFlash(const BleImage& image)
{
    // The update suspends the radio itself and resumes it on every way out;
    // it stops only before the module is told to enter its bootloader.
    const RadioCommandGuard guard(MessageId::StoppingBleUpdateNotice);
    const OperationResult result = runBleUpdate(image, cliProgressLine(), haltAtStop);
    cliEndProgressLine();
    if (guard.halted())  // before the module was touched; the update resumed what it suspended
        return linkIsOpen() ? cliFailure(msg(MessageId::CommandStopped)) : cliFailure(kCliDeviceGone);
    if (!result.ok)
        return cliFailure(describeOperationResult(result));
    std::cout << msg(result.message) << "\n";
    return {};
}
