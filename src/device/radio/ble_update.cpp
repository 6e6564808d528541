/*
 * Updates the BLE module's firmware over the link. run checks the link, reports the switch and
 * suspends the radio, then transfer enters the module's bootloader, writes and verifies each
 * payload block, and confirms the two finishing commands before the reset. Every wait is a bounded
 * loop of linkExchange polls, where 1 means a frame came, and a closed link ends each retry loop
 * early. Once suspended, the radio is resumed on every outcome. Progress goes through the one
 * OperationProgress the object keeps.
 */
#include "device/radio/ble_update.h"

#include <cstdio>

#include "core/link/commands.h"
#include "device/link/link.h"
#include "platform/clock.h"
#include "device/radio/radio_state.h"

namespace {

constexpr int kSwitchingPauses = 2;
constexpr unsigned kPauseMs = 10;
constexpr const char* kStoppedDetail = "stopped before the module was told to enter its bootloader";

template <size_t N>
bool send(uint8_t code, const std::array<uint8_t, N>& bytes)
{
    return linkSend(code, bytes.data(), bytes.size());
}

// Polls and receives until a poll brings no frame.
void drain()
{
    // The kBleMaxFramesPerWait bound ends the loop even when frames keep coming.
    for (int i = 0; i < kBleMaxFramesPerWait && linkExchange() == 1; ++i) {
    }
}

// Polls and receives until `matches` accepts a frame; a poll without a frame
// ends the wait.
template <typename Match>
bool awaitUntilQuiet(Match matches)
{
    // The wait ends after kBleMaxFramesPerWait frames, matched or not, so the verification cannot
    // wait without end.
    for (int i = 0; i < kBleMaxFramesPerWait; ++i) {
        if (linkExchange() != 1)
            return false;
        if (matches(linkResponse()))
            return true;
    }
    return false;
}

// Holds references to runBleUpdate's arguments: it is built and run in that single expression, so
// it must not be kept beyond it.
class Update {
public:
    Update(const BleImage& image, const ProgressListener& progress, const std::function<bool()>& stopRequested)
        : image_(image), progress_(progress), stopRequested_(stopRequested)
    {
    }

    OperationResult run()
    {
        OperationResult result;
        // The message starts as the error, and only a transfer that succeeded replaces it.
        result.message = MessageId::BleModuleCommunicationError;
        if (!linkIsOpen()) {
            result.detail = "no device is connected";
            return result;
        }
        report(OperationStage::Starting, 0, msg(MessageId::SwitchingToFlashProgrammingMode));
        // Each pause sends the unchanged Starting status again, so the listener keeps hearing from
        // the update.
        for (int i = 0; i < kSwitchingPauses; ++i) {
            platformSleepMilliseconds(kPauseMs);
            report(status_);
        }
        // A stop here returns before the radio is suspended, so nothing needs undoing.
        if (stopRequested()) {
            result.detail = kStoppedDetail;
            return result;
        }
        suspendRadio();
        platformSleepMilliseconds(kBleServiceModePauseMs);
        // Frames the radio sent before suspension are read off, so the bootloader waits see only
        // replies to their own requests.
        drain();

        result.ok = transfer(result.detail);
        if (result.ok)
            result.message = MessageId::BleModuleFirmwareUpdated;
        // Whatever happened, the radio goes back to its normal work.
        drain();
        resumeRadio();
        platformSleepMilliseconds(kBleServiceModePauseMs);
        resumeRadio();
        return result;
    }

private:
    void report(OperationStage stage, int perMille, std::string step)
    {
        status_.stage = stage;
        status_.per_mille = perMille;
        status_.step = std::move(step);
        report(status_);
    }
    // A missing listener is allowed; the status is then only kept.
    void report(const OperationProgress& status)
    {
        if (progress_)
            progress_(status);
    }

    // With no stop callback given, the update never stops on request.
    bool stopRequested() const { return stopRequested_ && stopRequested_(); }

    bool transfer(std::string& detail)
    {
        // The last moment to stop: the module is still running its own firmware.
        if (stopRequested()) {
            detail = kStoppedDetail;
            return false;
        }
        if (!enterBootloader()) {
            detail = "the module bootloader did not report ready";
            return false;
        }
        for (size_t offset = 0; offset < image_.payload.size(); offset += kBleBlockSize) {
            // The percentage counts against the file size, not the payload's, and the per mille
            // below is ten times it, so 37% is reported as 370.
            const int percent = bleBlockPercent(offset, image_.fileSize);
            char text[16];
            std::snprintf(text, sizeof text, "%d%%", percent);
            report(OperationStage::Transferring, percent * 10, text);
            if (!writeBlock(offset)) {
                // A closed link tells a lost device apart from a block that was written but never
                // verified.
                detail = linkIsOpen() ? "block at payload offset " + std::to_string(offset) + " not verified"
                                      : "the device was lost at payload offset " + std::to_string(offset);
                return false;
            }
        }
        report(OperationStage::Erasing, 1000, msg(MessageId::ErasingFlashMemory));
        // Two attempts at once cannot happen: each finishing command is confirmed before the next
        // one goes out.
        if (!commandAndConfirm(kBleFinishCommand1)) {
            detail = "finishing command 1 not confirmed";
            return false;
        }
        report(OperationStage::Finishing, 1000, msg(MessageId::FlashWrite));
        if (!commandAndConfirm(kBleFinishCommand2)) {
            detail = "finishing command 2 not confirmed";
            return false;
        }
        report(OperationStage::Finishing, 1000, msg(MessageId::DeviceReset));
        // The reset's send result is not checked: the update already counts as done, and the pause
        // gives the module its restart time.
        send(command::ModuleWrite, kBleResetModule);
        platformSleepMilliseconds(kBleResetPauseMs);
        return true;
    }

    static bool enterBootloader()
    {
        // Each attempt sends the enter request again, and the loop ends early once the link
        // closes.
        for (int attempt = 0; attempt < kBleEnterAttempts && linkIsOpen(); ++attempt) {
            send(command::ModuleWrite, kBleEnterBootloader);
            platformSleepMilliseconds(kBleEnterPauseMs);
            for (int poll = 0; poll < kBleStatusPolls; ++poll) {
                if (!send(command::ModuleRead, kBleStatusRead))
                    break;
                // A poll without a status reply moves on to the next poll. A status reply that is
                // not ready ends the polls, and a send that fails does too.
                if (linkExchange() == 1 && isBleStatusReply(linkResponse())) {
                    if (bleBootloaderReady(linkResponse()))
                        return true;
                    break;  // answered, not ready: the next attempt enters again
                }
            }
        }
        return false;
    }

    bool writeBlock(size_t offset) const
    {
        const BleBlockFrame block = buildBleBlockFrame(image_.payload, offset);
        for (int tries = 0; tries < kBleBlockTries && linkIsOpen(); ++tries) {
            // A failed send, a missing acknowledgement or a missing verification each cost one of
            // the kBleBlockTries, and the whole block is sent again.
            if (!send(command::ModuleWrite, block.bytes))
                continue;
            platformSleepMilliseconds(kBleBlockAckPauseMs);
            if (!awaitUntilQuiet(isBleBlockAck))
                continue;
            send(command::ModuleRead, kBleVerificationRead);
            platformSleepMilliseconds(kBleVerificationPauseMs);
            const unsigned total = block.total;
            // The block's total is captured by value for the check on the verification reply.
            if (awaitUntilQuiet([total](const Response& frame) { return isBleBlockVerified(frame, total); }))
                return true;
        }
        return false;
    }

    static bool commandAndConfirm(const BleCommand& command)
    {
        for (int attempt = 0; attempt < kBleFinishAttempts && linkIsOpen(); ++attempt) {
            if (!send(command::ModuleWrite, command))
                continue;
            bool acknowledged = false;
            // The acknowledgement polls stop at the first match; without one, the command is sent
            // again on the next attempt.
            for (int poll = 0; poll < kBleFinishAckPolls && !acknowledged; ++poll)
                acknowledged = linkExchange() == 1 && isBleFinishAck(linkResponse());
            if (!acknowledged)
                continue;
            // After the acknowledgement, the confirmation read is repeated, and each read's polls
            // end at the first poll that brings no frame.
            for (int read = 0; read < kBleConfirmationReads && linkIsOpen(); ++read) {
                send(command::ModuleRead, kBleConfirmationRead);
                for (int poll = 0; poll < kBleConfirmationPolls; ++poll) {
                    if (linkExchange() != 1)
                        break;
                    if (isBleFinishConfirmed(linkResponse()))
                        return true;
                }
            }
        }
        return false;
    }

    const BleImage& image_;
    const ProgressListener& progress_;
    const std::function<bool()>& stopRequested_;
    OperationProgress status_;
};

}  // namespace

OperationResult runBleUpdate(const BleImage& image, const ProgressListener& progress,
                             const std::function<bool()>& stopRequested)
{
    return Update(image, progress, stopRequested).run();
}
