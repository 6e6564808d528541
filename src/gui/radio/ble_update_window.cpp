/*
 * Runs the BLE module firmware update from its menu item. It checks that the device link is open,
 * lets the user pick a .ble file, loads and checks it, then runs the update under a progress
 * window and shows the message of any failure.
 */
#include "gui/radio/ble_update_window.h"

#include "gui/firmware/flash_window.h"
#include "core/i18n/messages.h"
#include "device/link/link.h"
#include "core/radio/ble_firmware.h"
#include "device/radio/ble_update.h"
#include "gui/ui/dialogs.h"
#include "gui/ui/progress_window.h"

namespace {

constexpr char kFilePattern[] = "*.ble";

ProgressWindowLook bleUpdateLook()
{
    ProgressWindowLook look;
    look.title = msg(MessageId::LoadingFirmwareDoNotClose);
    look.barPadding = 5;
    return look;
}

}  // namespace

void onBleFirmwareUpdate()
{
    if (!linkIsOpen()) {
        // The module is reached only through the device: say what is missing
        // rather than leave the menu item looking dead.
        showMessage(msg(MessageId::ConnectTheProgrammingDevice));
        return;
    }
    const auto path = chooseFirmwareFile(kFilePattern);
    if (!path)
        return;
    BleImage image;
    switch (loadBleFile(*path, &image)) {
    case BleFileCheck::Unreadable:
        showMessage(msg(MessageId::CannotOpenFile));
        return;
    case BleFileCheck::Corrupted:
        showMessage(msg(MessageId::FileCorrupted));
        return;
    case BleFileCheck::Usable:
        break;
    }

    OperationResult result;
    {
        // The window lives only for this block, so it is destroyed before any failure message
        // below is shown; its listener is what the update reports progress to.
        ProgressWindow window(bleUpdateLook());
        result = runBleUpdate(image, window.listener());
    }
    if (!result.ok)
        showMessage(msg(result.message));
}
