/*
 * Detects the fitted radio module in one synchronous pass. It suspends the radio with a
 * service-mode frame, reads the stored 1-Wire ID from parameter memory, puts the radio link in
 * detect mode and scans the bus for a module record. A record with the stored ID is accepted, and
 * a different one is first written back and announced. The ID's family byte then decides whether
 * the RF monitor, the module window or nothing opens. A function-local RadioState holds the ID and
 * the busy flag that stops a second detection from starting.
 */
#include "radio/detection.h"

#include "config/block_transfer.h"
#include "config/blocks.h"
#include "i18n/messages.h"
#include "link/commands.h"
#include "link/identity.h"
#include "link/link.h"
#include "platform/clock.h"
#include "radio/module_window.h"
#include "radio/rf_monitor.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/shared.h"

namespace {

constexpr int kServiceAnswerPolls = 99;
constexpr unsigned kBeforeIdReadMs = 500;
constexpr unsigned kAfterRadioLinkMs = 50;
constexpr int kBusScanCycles = 200;
constexpr unsigned kBeforeIdWriteMs = 400;
constexpr unsigned kMessageWaitStepMs = 20;
constexpr uint8_t kSuspendRadio = 0x00;
constexpr uint8_t kResumeRadio = 0x01;
constexpr uint8_t kBusScanAll = 0x00;

struct RadioState {
    OnewireId onewire_id{};
    bool radio_busy = false;
};

RadioState& radio()
{
    static RadioState state;
    return state;
}

void sendServiceMode(uint8_t mode)
{
    linkSend(command::RadioServiceMode, &mode, 1);
}

// Every way out without a window ends here, so the radio never stays suspended.
void commonEnd()
{
    radio().radio_busy = false;
    busyEnd();
    sendServiceMode(kResumeRadio);
}

bool suspendRadio()
{
    sendServiceMode(kSuspendRadio);
    // Each poll is one exchange. The first generic reply counts as the acknowledgement, other
    // frames are skipped, and after 99 polls without one the suspend gives up.
    for (int i = 0; i < kServiceAnswerPolls; ++i) {
        if (linkExchange() == 1 && linkResponse().code() == reply::Generic)
            return true;
    }
    return false;
}

bool longForm()
{
    // The addressing form for block transfers follows the firmware version the device identity
    // reports.
    return longAddressing(static_cast<uint16_t>(deviceIdentity().firmware_version_number));
}

// A device that keeps sending must not hold the drain forever.
void drain()
{
    for (int i = 0; i < kMaxDrainFrames && linkExchange() == 1; ++i) {
    }
}

void waitForMessageClosed()
{
    // Checks every 20 ms and pumps events so the box stays usable; detection resumes only after
    // the user closes it.
    while (messageBoxOpen()) {
        pumpEvents();
        platformSleepMilliseconds(kMessageWaitStepMs);
    }
}

enum class ScanResult { Found, NotFound, DeviceGone, WriteFailed };

// A new module's ID goes to parameter memory and is announced before its window opens.
bool recordNewModule(const OnewireId& id)
{
    // The ID is stored before the write, so RadioState holds the new ID even when the write fails.
    radio().onewire_id = id;
    // Leftover scan replies are drained and a 400 ms pause follows before the block write.
    drain();
    platformSleepMilliseconds(kBeforeIdWriteMs);
    if (!writeBlock(id.data(), kOnewireIdAddress, kOnewireIdSize, longForm()))
        return false;
    // The busy state ends before the message, which waits for the user to close it.
    busyEnd();
    showMessage(formatText(msg(NewRadioConfigured), id[0], id[1], id[2], id[3], id[4], id[5], id[6], id[7]).c_str());
    waitForMessageClosed();
    return true;
}

ScanResult scanBus()
{
    // Up to 200 scan frames are sent. A cycle without exactly one response retries unless the link
    // has closed, and a response with no module record also retries.
    for (int cycle = 0; cycle < kBusScanCycles; ++cycle) {
        const uint8_t all = kBusScanAll;
        linkSend(command::BusScan, &all, 1);
        if (linkExchange() != 1) {
            if (!linkIsOpen())
                return ScanResult::DeviceGone;
            continue;
        }
        const std::optional<OnewireId> found = findModuleRecord(linkResponse());
        if (!found)
            continue;
        // A match with the ID read from memory means the module is already recorded.
        if (*found == radio().onewire_id)
            return ScanResult::Found;
        return recordNewModule(*found) ? ScanResult::Found : ScanResult::WriteFailed;
    }
    return ScanResult::NotFound;
}

}  // namespace

const OnewireId& onewireId()
{
    return radio().onewire_id;
}

bool radioBusy()
{
    return radio().radio_busy;
}

void setRadioBusy(bool busy)
{
    radio().radio_busy = busy;
}

void detectRadioModule()
{
    // Returns at once with no link, or while another detection still holds the busy flag.
    if (!linkIsOpen() || radio().radio_busy)
        return;
    if (rfMonitorOpen()) {
        raiseRfMonitor();
        return;
    }
    if (moduleWindowOpen()) {
        raiseModuleWindow();
        return;
    }

    // From here every path clears radio_busy, and the paths that reach commonEnd also resume the
    // radio.
    radio().radio_busy = true;
    busyBegin();
    if (!suspendRadio()) {
        commonEnd();
        return;
    }

    platformSleepMilliseconds(kBeforeIdReadMs);
    OnewireId stored{};
    if (!readBlock(kOnewireIdAddress, kOnewireIdSize, longForm(), stored.data())) {
        showMessage(msg(ConfigurationReadError));
        commonEnd();
        return;
    }
    radio().onewire_id = stored;

    const RadioLinkCommand detect = radioLinkCommand(kRadioLinkDetectMode, 0x00, kNoModuleId);
    linkSend(command::RadioLink, detect.data(), detect.size());
    platformSleepMilliseconds(kAfterRadioLinkMs);
    // A single exchange collects the answer to the detect-mode command, which is not checked.
    linkExchange();

    const ScanResult scan = scanBus();
    switch (scan) {
    // With the device gone no resume frame is sent; only the busy state is cleared.
    case ScanResult::DeviceGone:
        busyEnd();
        radio().radio_busy = false;
        return;
    case ScanResult::WriteFailed:
        showMessage(msg(EepromWriteError));
        commonEnd();
        return;
    case ScanResult::NotFound:
        busyEnd();
        showMessage(msg(LockingRfModuleNotPresent));
        commonEnd();
        return;
    case ScanResult::Found:
        break;
    }

    busyEnd();
    // The busy flag is cleared before a window opens, so the flag covers only the detection
    // itself.
    radio().radio_busy = false;
    // The first ID byte gives the family: the RF family opens the monitor, the BLE family opens
    // the module window, and any other family only resumes the radio.
    if (radio().onewire_id[0] == kRfModuleFamily) {
        openRfMonitor();  // the radio stays in service mode until the monitor closes
        return;
    }
    if (radio().onewire_id[0] == kBleModuleFamily) {
        openModuleWindow();  // its close routine resumes the radio
        return;
    }
    commonEnd();
}
