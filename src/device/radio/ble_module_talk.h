// The BLE module window's talk with its module, without a window: what the
// window's opening asks once detection has read the module's version, the
// device list read again, and on every connected pass, on the window's
// rhythm, a registration step, the status rows or the activity report. What
// comes back goes to the caller's steps or is kept for the window: nothing
// is shown here.
#pragma once

#include <functional>
#include <optional>

#include "core/radio/ble_devices.h"
#include "device/radio/ble_module.h"
#include "device/link/pollers.h"

// The pauses the module needs before the opening's commands and before a list.
constexpr unsigned kModuleOpenPauseMs = 10;
constexpr unsigned kModuleListPauseMs = 20;

struct ModuleOpeningSteps {
    ModulePause pause;  // after each of the opening's pauses; false stops
    std::function<void(const ModuleIdentity&)> identity;
    std::function<void(int nameLimit)> nameLimit;
};
// The identity (GetMac, GetId), then the name limit, each after its pause;
// the device list (rereadDeviceList) comes next. False at the first command
// that failed, or when a pause stopped it.
bool openModuleTalk(const ModuleOpeningSteps& steps);

// The device list read again, after the module's pause and `pause` (false stops).
ListRead rereadDeviceList(const ModulePause& pause, const DeviceListSteps& steps);

// What the window's rhythm did on one pass.
struct ModuleTick {
    TickWork work = TickWork::Nothing;
    RegistrationPoll registration = RegistrationPoll::Running;  // after PollRegistration
    std::optional<unsigned> statusRows;                         // after ReadStatus; none: the module failed
    ActivityRead activity;                                      // after ReadActivity
};

class BleModulePoller : public KeepingPoller<ModuleTick> {
public:
    // What the rhythm depends on: the window keeps them here.
    bool registering = false;
    int deviceCount = 0;

    // The frame itself is not read: the module is asked through the tunnel.
    void takeFrame(const Response& frame) override;

private:
    unsigned passes_ = 0;  // never reset: the rhythm runs on across openings
};
