/*
 * Finds out which radio module is fitted. talkToRadio suspends the radio, waits for its generic
 * answer, reads the stored 1-Wire ID from parameter memory into the session, sends the radio link
 * detect command and hands over to scanBus. scanBus repeats the bus scan until a frame carries a
 * module record, writing a changed ID to parameter memory before it is reported. Each failing step
 * sets its own outcome and stops the rest.
 */
#include "device/radio/detection.h"

#include "device/config/block_transfer.h"
#include "core/config/blocks.h"
#include "core/link/commands.h"
#include "core/link/identity.h"
#include "device/link/device_operation.h"
#include "device/link/link.h"
#include "platform/clock.h"
#include "device/radio/radio_state.h"
#include "device/link/unit_state.h"

namespace {

constexpr int kServiceAnswerPolls = 99;
constexpr unsigned kBeforeIdReadMs = 500;
constexpr unsigned kAfterRadioLinkMs = 50;
constexpr int kBusScanCycles = 200;
constexpr unsigned kBeforeIdWriteMs = 400;
constexpr uint8_t kBusScanAll = 0x00;

bool enterServiceMode()
{
    suspendRadio();
    // Up to 99 exchanges, and frames that are not a generic reply are consumed and ignored. On
    // false the bookkeeping still says suspended, so detectRadioModule sends the resume.
    for (int i = 0; i < kServiceAnswerPolls; ++i) {
        if (linkExchange() == 1 && linkResponse().code() == reply::Generic)
            return true;
    }
    return false;
}

bool longForm()
{
    // The block addressing form follows the firmware version number of the identity already read
    // from the device.
    return longAddressing(static_cast<uint16_t>(deviceIdentity().firmware_version_number));
}

// A device that keeps sending must not hold the drain forever.
void drain()
{
    for (int i = 0; i < kMaxDrainFrames && linkExchange() == 1; ++i) {
    }
}

RadioModuleKind kindOf(const OnewireId& id)
{
    // The first ID byte is the family code. An unknown family gives None, which still counts as
    // found but keeps no window and so gets the radio resumed.
    if (id[0] == kRfModuleFamily)
        return RadioModuleKind::Rf;
    if (id[0] == kBleModuleFamily)
        return RadioModuleKind::Ble;
    return RadioModuleKind::None;
}

// A new module's ID goes to parameter memory before its window opens.
bool recordNewModule(const OnewireId& id)
{
    // The session ID is replaced before the write, so onewireId() holds the new ID even when the
    // write fails.
    setOnewireId(id);
    drain();
    platformSleepMilliseconds(kBeforeIdWriteMs);
    return static_cast<bool>(writeBlock(id.data(), kOnewireIdAddress, kOnewireIdSize, longForm()));
}

void scanBus(DetectionResult& result)
{
    for (int cycle = 0; cycle < kBusScanCycles; ++cycle) {
        const uint8_t all = kBusScanAll;
        linkSend(command::BusScan, &all, 1);
        // A cycle without a frame still counts, so 200 silent cycles end in NotPresent. A closed
        // link ends the scan at once as DeviceGone, with no failure message.
        if (linkExchange() != 1) {
            if (!linkIsOpen()) {
                result.outcome = DetectionOutcome::DeviceGone;
                return;
            }
            continue;
        }
        const std::optional<OnewireId> found = findModuleRecord(linkResponse());
        if (!found)
            continue;
        // An ID equal to the stored one is reported without any write, and new_id_recorded stays
        // false.
        if (*found != onewireId()) {
            if (!recordNewModule(*found)) {
                result.outcome = DetectionOutcome::IdNotWritten;
                result.failure = MessageId::EepromWriteError;
                return;
            }
            result.new_id_recorded = true;
        }
        result.outcome = DetectionOutcome::Found;
        result.id = *found;
        result.kind = kindOf(*found);
        return;
    }
    result.outcome = DetectionOutcome::NotPresent;
    result.failure = MessageId::LockingRfModuleNotPresent;
}

void talkToRadio(DetectionResult& result)
{
    if (!enterServiceMode()) {
        result.outcome = DetectionOutcome::NoServiceAnswer;
        return;
    }
    platformSleepMilliseconds(kBeforeIdReadMs);
    OnewireId stored{};
    if (!readBlock(kOnewireIdAddress, kOnewireIdSize, longForm(), stored.data())) {
        result.outcome = DetectionOutcome::IdUnreadable;
        result.failure = MessageId::ConfigurationReadError;
        return;
    }
    setOnewireId(stored);

    const RadioLinkCommand detect = radioLinkCommand(kRadioLinkDetectMode, 0x00, kNoModuleId);
    linkSend(command::RadioLink, detect.data(), detect.size());
    platformSleepMilliseconds(kAfterRadioLinkMs);
    // The single exchange after the 50 ms pause takes one frame and ignores it before the scan
    // starts.
    linkExchange();
    scanBus(result);
}

// The radio stays suspended only for the window of a found module; a gone device hears nothing.
bool radioHandedToWindow(const DetectionResult& result)
{
    return result.outcome == DetectionOutcome::Found && result.kind != RadioModuleKind::None;
}

}  // namespace

DetectionResult detectRadioModule()
{
    DetectionResult result;
    if (!linkIsOpen() || radioBusy())
        return result;

    {
        // The activity ends with this scope, so radioBusy() is false again before any resume is
        // sent.
        const ActivityScope talking(DeviceActivity::RadioTalk);
        talkToRadio(result);
    }
    if (result.outcome != DetectionOutcome::DeviceGone && !radioHandedToWindow(result))
        resumeRadio();
    return result;
}
