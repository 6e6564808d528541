// Replacing the device's application firmware through its bootloader: the
// switch into the bootloader, erase, block writes each read back, the
// application-valid marker and the restart. Device I/O only, no GTK: the
// progress window and the command line are views on the progress callback.
#pragma once

#include "core/firmware/image.h"
#include "core/i18n/messages.h"
#include "core/link/operation_progress.h"

// Discovery attempts while the device restarts into its bootloader (each
// waits 40 ms, then 20 ms more when it found no bootloader): about 30 s.
constexpr int kBootloaderSearchAttempts = 499;
constexpr unsigned kBootloaderSearchPauseMs = 20;

enum class FlashStart {
    FromApplication,  // the application is open in the link: command 0x10 first
    InBootloader,     // the bootloader is already open in the link
};

// Sends command 0x10 to the application in the link, lets it go and searches
// for the bootloader (kBootloaderSearchAttempts). A device that is still, or
// again, its application is let go and waited for; an open that fails (the
// system may not have set up access yet) is simply tried again. The
// bootloader is left open in the link; false when it never appeared.
bool switchToBootloader();

// Runs the whole procedure on the device in the link and takes its handle
// over (the link is empty afterwards, and the handle closed on every path).
// Nothing is retried. With no device in the link: not ok, WriteError.
// Progress: Starting (switching), Identified (`subject` names the
// bootloader), Erasing, Transferring (per_mille runs 0..1000, the step is the
// percentage), Done ("100%"). During the writing the listener is called only
// when per_mille changes (so at most 1001 times there, whatever the image size).
// The result's message is what to show the user, success or not.
OperationResult runFlashProcedure(const FirmwareImage& image, FlashStart start, const ProgressListener& progress);
