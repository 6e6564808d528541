// Writing a new image into the BLE module through the module's bootloader:
// the radio suspended, the bootloader entered, every 32-byte block written
// and verified by its echoed total, the two finishing commands confirmed, the
// module reset, and the radio always resumed. Device I/O on the link, no GTK:
// the progress window and a command line are views on the progress callback.
#pragma once

#include <functional>

#include "core/i18n/messages.h"
#include "core/link/operation_progress.h"
#include "core/radio/ble_firmware.h"

constexpr int kBleEnterAttempts = 10;
constexpr int kBleStatusPolls = 9;       // status reads per enter attempt, one poll each
constexpr int kBleBlockTries = 20;
constexpr int kBleFinishAttempts = 3;
constexpr int kBleFinishAckPolls = 9;
constexpr int kBleConfirmationReads = 20;
constexpr int kBleConfirmationPolls = 9;  // per read, ending at a poll without a frame
// Frames one wait looks at before it gives up, and frames a drain throws away:
// a device that never stops sending must not hold the update forever.
constexpr int kBleMaxFramesPerWait = 64;

constexpr unsigned kBleServiceModePauseMs = 200;
constexpr unsigned kBleEnterPauseMs = 300;
constexpr unsigned kBleBlockAckPauseMs = 45;
constexpr unsigned kBleVerificationPauseMs = 30;
constexpr unsigned kBleResetPauseMs = 3000;

// Runs the whole update on the device in the link. A failure leaves the
// module in its bootloader. Whatever happens after the radio was suspended,
// the end drains the replies, resumes the radio twice (200 ms apart) and
// only then returns. With no device in the link: not ok, nothing sent.
// Progress: Starting (switching), Transferring before each block (per_mille
// follows the percentage), then Erasing, Finishing (the flash write, the
// reset). A failure's message is BleModuleCommunicationError unless said
// otherwise; a success's is BleModuleFirmwareUpdated.
// `stopRequested` (may be empty) is asked before the radio is suspended and
// before the module is told to enter its bootloader: a stop there ends the
// update with nothing sent to the module (not ok, the radio resumed if it
// was suspended). From the first request to enter the
// bootloader on, the transfer runs to its end, whatever it says: stopped
// there, the module would be left in its bootloader without a whole image.
OperationResult runBleUpdate(const BleImage& image, const ProgressListener& progress,
                             const std::function<bool()>& stopRequested = {});
