/*
 * Runs the module window's opening (identity, then name limit) and its device-list rereads, each
 * after a fixed pause and the caller's pause check. BleModulePoller uses every connected pass for
 * one tunnel command, the one tickWork picks from the pass count, the registering flag and the
 * device count. The result is kept for the window to take.
 */
#include "device/radio/ble_module_talk.h"

#include "platform/clock.h"

bool openModuleTalk(const ModuleOpeningSteps& steps)
{
    platformSleepMilliseconds(kModuleOpenPauseMs);
    // pause, identity and nameLimit are called directly, unlike goOn's optional steps, so the
    // caller must set all three.
    if (!steps.pause())
        return false;
    const std::optional<ModuleIdentity> identity = readModuleIdentity();
    if (!identity)
        return false;
    steps.identity(*identity);
    platformSleepMilliseconds(kModuleOpenPauseMs);
    if (!steps.pause())
        return false;
    const std::optional<int> limit = readNameLimit();
    if (!limit)
        return false;
    steps.nameLimit(*limit);
    return true;
}

ListRead rereadDeviceList(const ModulePause& pause, const DeviceListSteps& steps)
{
    platformSleepMilliseconds(kModuleListPauseMs);
    if (!pause())
        return ListRead::Stopped;
    return readDeviceList(steps).outcome;
}

void BleModulePoller::takeFrame(const Response&)
{
    ModuleTick tick;
    // The count is raised first, so tickWork sees 1 on the very first pass.
    tick.work = tickWork(++passes_, registering, deviceCount);
    switch (tick.work) {
    // Nothing is kept on such a pass, so an earlier tick the window has not taken stays.
    case TickWork::Nothing: return;
    case TickWork::PollRegistration: tick.registration = pollRegistration(); break;
    case TickWork::ReadStatus: tick.statusRows = readStatusRows(); break;
    case TickWork::ReadActivity: tick.activity = readActivity(); break;
    }
    keep(tick);
}
