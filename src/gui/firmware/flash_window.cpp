/*
 * Runs the firmware update from choosing the file to showing the result. flashFirmware repeats
 * choosing and loading until an image is usable, unless a check ends the update. It then runs
 * runFlashProcedure inside a ProgressWindow whose progress callback also blanks the device labels
 * once erasing starts, and finally shows the procedure's message. Automatic mode skips the chooser
 * and drops unusable files without a word.
 */
#include "gui/firmware/flash_window.h"

#include <gtk/gtk.h>

#include "device/firmware/flash_procedure.h"
#include "core/firmware/image.h"
#include "core/i18n/messages.h"
#include "device/link/link.h"
#include "core/settings/settings.h"
#include "gui/ui/dialogs.h"
#include "gui/ui/file_chooser.h"
#include "gui/ui/progress_window.h"
#include "gui/ui/shared.h"

namespace {

constexpr char kImagePattern[] = "*.bin";

ProgressWindowLook flashLook()
{
    ProgressWindowLook look;
    look.title = msg(MessageId::LoadingFirmwareDoNotClose);
    look.subjectLine = true;
    look.rowSpacing = 5;
    look.presentAtOnce = true;
    look.pauseAfterOpening = true;
    return look;
}

void setLabel(GtkWidget* label, const char* text)
{
    if (label)
        gtk_label_set_text(GTK_LABEL(label), text);
}

// Shows the message and waits until the user has closed it, so a message
// that follows (the next chooser, the main loop's next search) cannot hide it.
void tell(MessageId message)
{
    showMessage(msg(message));
    waitForMessageBox();
}

}  // namespace

std::optional<std::string> chooseFirmwareFile(const char* pattern)
{
    FileChooserSetup setup;
    setup.title = msg(MessageId::SelectFirmwareFile);
    setup.parent = GTK_WINDOW(sharedUi().main_window);
    setup.acceptLabel = msg(MessageId::Open);
    setup.pattern = pattern;
    setup.folder = SettingsFolder::Firmware;
    setup.acceptFirst = true;
    return runFileChooser(setup);
}

int flashFirmware(FlashMode mode, const std::string& automaticPath)
{
    if (!linkIsOpen())
        return 1;

    FirmwareImage image;
    // Unreadable or too-short files reopen the chooser. Corrupted or too-large files end the
    // update with 1. Automatic mode returns 0 at the first unusable file.
    for (;;) {
        std::string path = automaticPath;
        if (mode != FlashMode::Automatic) {
            auto chosen = chooseFirmwareFile(kImagePattern);
            if (!chosen)
                return 1;
            path = std::move(*chosen);
        }
        const ImageCheck check = loadFirmwareImage(path, &image);
        if (check == ImageCheck::Usable)
            break;
        if (mode == FlashMode::Automatic)
            return 0;
        tell(imageCheckMessage(check));
        if (check == ImageCheck::Corrupted || check == ImageCheck::TooLarge)
            return 1;
        // unreadable or too short: the chooser opens again
    }

    // The status label is blanked before the procedure starts.
    setLabel(sharedUi().status_label, "");
    // Only BootloaderPresent starts in the bootloader. Menu and Automatic start from the running
    // application.
    const FlashStart start = mode == FlashMode::BootloaderPresent ? FlashStart::InBootloader : FlashStart::FromApplication;
    OperationResult result;
    {
        ProgressWindow window(flashLook());
        result = runFlashProcedure(image, start, [&window](const OperationProgress& progress) {
            // The device stops being what the main window names once it is erased.
            if (progress.stage == OperationStage::Erasing) {
                setLabel(sharedUi().variant_label, "");
                setLabel(sharedUi().serial_label, "");
            }
            window.show(progress);
        });
    }
    tell(result.message);
    // Once the procedure has run, the return value is 1 whatever its result.
    return 1;
}

void onFirmwareUpdate()
{
    flashFirmware(FlashMode::Menu);
}
