#include "gui/app/main_loop.h"

#include <gtk/gtk.h>

#include "gui/app/connect.h"
#include "gui/app/session.h"
#include "gui/firmware/autoflash.h"
#include "gui/firmware/flash_window.h"

#include "core/i18n/messages.h"
#include "device/link/device_operation.h"
#include "device/link/device_query.h"
#include "device/link/discovery.h"
#include "device/link/link.h"
#include "device/link/unit_hold.h"
#include "device/session/unit_pass.h"
#include "core/link/link_state.h"
#include "platform/clock.h"
#include "gui/radio/detection_ui.h"
#include "gui/ui/dialogs.h"
#include "gui/ui/session_windows.h"
#include "gui/ui/shared.h"
#include "device/link/unit_state.h"

namespace {

constexpr unsigned kPassPauseMs = 5;
// A device that has just appeared (plugged in, or restarted after a firmware
// update) may be listed before the udev rule has given us its node: only a
// refusal that lasts this many searches (about 1.5 s) is worth a hint.
constexpr int kPermissionHintSearches = 10;

struct LoopState {
    // Searches in a row that found our device but could not open it; the
    // hint goes out once when they reach kPermissionHintSearches, and the
    // count starts over when the device goes away or opens.
    int refused_searches = 0;
};

LoopState& loop()
{
    static LoopState state;
    return state;
}

void setStatus(GtkWidget* label, const char* text)
{
    if (label)
        gtk_label_set_text(GTK_LABEL(label), text);
}

void showSearching()
{
    setStatus(sharedUi().status_label, msg(MessageId::SearchingForDevice));
    setStatus(sharedUi().serial_label, "");
    setStatus(sharedUi().variant_label, "");
}

// What the search found, for the user.
void showFound(DiscoveryResult found)
{
    if (found != DeviceNotPermitted)
        loop().refused_searches = 0;
    switch (found) {
    case ProgrammerFound:
        setStatus(sharedUi().status_label, msg(MessageId::PleaseWait));
        break;
    case BootloaderFound:
        showMessage(msg(MessageId::DeviceNotProgrammedProperly));
        waitForMessageBox();
        flashFirmware(FlashMode::BootloaderPresent);
        linkClose();  // still open when the chooser was cancelled: search again
        break;
    case DeviceNotPermitted:
        if (++loop().refused_searches == kPermissionHintSearches)
            showMessage(msg(MessageId::DevicePermissionDenied));
        break;
    case DeviceInUse:  // another program of ours works with it: searched again, like no device
    case NothingFound:
        break;
    }
}

}  // namespace

void mainLoopPass()
{
    pumpEvents();
    // The pass's own exchanges and refreshes pump events too (the log view, the
    // module window): a click handled then must not cut into them, and runs
    // once the pass has ended.
    const DeviceOperation operation(DeviceHolder::MainLoopPass);
    if (!operation.started()) {
        // A pass run from inside an operation leaves the device to it.
        platformSleepMilliseconds(kPassPauseMs);
        return;
    }

    // The unit is gone (or was let go after a flash): another program of ours
    // may have it now, and this one may take whichever unit is free.
    if (!linkIsOpen())
        releaseUnit();
    const UnitPass pass = passUnit();
    if (pass.gone)
        teardownSession();  // everything built on connect goes with the device
    if (pass.noDevice)
        showSearching();
    if (pass.introduced) {
        if (deviceConnect(*pass.introduced, sharedUi().main_box) == 1)
            return;
        probeSend();  // the hardware variant went unanswered: probing goes on
    }
    if (pass.found)
        showFound(*pass.found);
    if (pass.polled) {
        refreshSessionWindows();
        if (takeRadioReopenRequest())
            openRadioModule();
    }

    if (autoflashArmed() && linkIsOpen())
        scanAutoflashFolder();
    platformSleepMilliseconds(kPassPauseMs);
}
