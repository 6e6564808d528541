#include "gui/radio/detection_ui.h"

#include "core/i18n/messages.h"
#include "device/link/device_operation.h"
#include "device/link/link.h"
#include "platform/clock.h"
#include "device/radio/detection.h"
#include "gui/radio/module_window.h"
#include "device/radio/radio_state.h"
#include "gui/radio/rf_monitor.h"
#include "gui/ui/dialogs.h"
#include "core/ui/format.h"
#include "gui/ui/shared.h"

namespace {

constexpr unsigned kMessageWaitStepMs = 20;

void waitForMessageClosed()
{
    while (messageBoxOpen()) {
        pumpEvents();
        platformSleepMilliseconds(kMessageWaitStepMs);
    }
}

// The new ID is announced, and acknowledged, before its window opens; the
// radio counts as busy meanwhile, so nothing else starts talking to it.
void announceNewModule(const OnewireId& id)
{
    showMessage(
        formatText(msg(MessageId::NewRadioConfigured), id[0], id[1], id[2], id[3], id[4], id[5], id[6], id[7]).c_str());
    const ActivityScope talking(DeviceActivity::RadioTalk);
    waitForMessageClosed();
}

}  // namespace

void openRadioModule()
{
    if (!linkIsOpen() || radioBusy())
        return;
    if (rfMonitorOpen()) {
        raiseRfMonitor();
        return;
    }
    if (moduleWindowOpen()) {
        raiseModuleWindow();
        return;
    }

    // busyBegin lets the toolkit run: the radio already counts as busy then.
    {
        const ActivityScope talking(DeviceActivity::RadioTalk);
        busyBegin();
    }
    const DetectionResult found = detectRadioModule();
    busyEnd();
    if (found.failure)
        showMessage(msg(*found.failure));
    if (found.outcome != DetectionOutcome::Found)
        return;
    if (found.new_id_recorded)
        announceNewModule(found.id);
    switch (found.kind) {
    case RadioModuleKind::Rf:
        openRfMonitor();  // the radio stays in service mode until the monitor closes
        break;
    case RadioModuleKind::Ble:
        openModuleWindow();  // its close routine resumes the radio
        break;
    case RadioModuleKind::None:
        break;
    }
}
