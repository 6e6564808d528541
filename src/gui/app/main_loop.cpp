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
#include "core/link/link_state.h"
#include "platform/clock.h"
#include "gui/radio/detection_ui.h"
#include "gui/ui/dialogs.h"
#include "gui/ui/session_windows.h"
#include "gui/ui/shared.h"

namespace {

constexpr unsigned kSearchPauseMs = 100;
constexpr unsigned kPassPauseMs = 5;
// Every state above this one has a device to talk to (the loop compares by size);
// its answer is read on every pass.
constexpr int kLastStateWithoutDevice = 7;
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
    setStatus(sharedUi().status_label, msg(SearchingForDevice));
    setStatus(sharedUi().serial_label, "");
    setStatus(sharedUi().variant_label, "");
}

void search()
{
    const DiscoveryResult found = linkDiscover();
    if (found != DeviceNotPermitted)
        loop().refused_searches = 0;
    switch (found) {
    case ProgrammerFound:
        setStatus(sharedUi().status_label, msg(PleaseWait));
        linkExchange();  // whatever was waiting in the device is stale
        setLinkState(Probing);
        break;
    case BootloaderFound:
        showMessage(msg(DeviceNotProgrammedProperly));
        waitForMessageBox();
        flashFirmware(FlashMode::BootloaderPresent);
        linkClose();  // still open when the chooser was cancelled: search again
        break;
    case DeviceNotPermitted:
        if (++loop().refused_searches == kPermissionHintSearches)
            showMessage(msg(DevicePermissionDenied));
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

    if (!linkIsOpen()) {
        // The unit is gone (or was let go after a flash): another program of
        // ours may have it now, and this one may take whichever unit is free.
        releaseUnit();
        platformSleepMilliseconds(kSearchPauseMs);
        if (linkState() != Searching) {
            setLinkState(Searching);
            teardownSession();  // everything built on connect goes with the device
        }
        showSearching();
    }

    if (linkState() > kLastStateWithoutDevice && probeReceive() && deviceConnect(sharedUi().main_box) == 1)
        return;

    switch (linkState()) {
    case Searching:
        search();
        break;
    case Probing:
    case ProbingAlt:
        probeSend();
        break;
    case Connected:
        refreshSessionWindows();
        if (takeRadioReopenRequest())
            openRadioModule();
        break;
    }

    if (autoflashArmed() && linkIsOpen())
        scanAutoflashFolder();
    platformSleepMilliseconds(kPassPauseMs);
}
