// One device operation at a time.
//
// A device operation (a configuration transfer, a detection, a module window
// exchange, a console send, a flash) may run pending toolkit events while it
// waits: the busy cursor, the log view following new device text, a message
// wait. A click handled in that moment must not start a second operation on
// top of the first, or their exchanges interleave on the one link and one
// takes the other's replies. Each entry point holds a DeviceOperation for as
// long as it talks to the device and does nothing when it could not start one.
#pragma once

#include <utility>

class DeviceOperation {
public:
    DeviceOperation();
    ~DeviceOperation();
    DeviceOperation(const DeviceOperation&) = delete;
    DeviceOperation& operator=(const DeviceOperation&) = delete;

    // False when another operation was already running: this one must not talk to the device.
    bool started() const { return started_; }

private:
    bool started_;
};

// An operation holds the device now.
bool deviceOperationRunning();

// Runs `action` now when no operation holds the device, or else once the
// running one has ended (asked for twice meanwhile, it runs once): a request
// the user should not lose, like closing the program, waits for the device
// instead of cutting into an exchange.
void whenDeviceFree(void (*action)());

// Runs `action` as a device operation; while another one runs it is dropped
// (false), the way a click on a busy window is.
template <typename Action>
bool runDeviceOperation(Action&& action)
{
    const DeviceOperation operation;
    if (!operation.started())
        return false;
    std::forward<Action>(action)();
    return true;
}
