// One device operation at a time.
//
// A device operation (a configuration transfer, a detection, a module window
// exchange, a console send, a flash) may run pending toolkit events while it
// waits: the busy cursor, the log view following new device text, a message
// wait. A click handled in that moment must not start a second operation on
// top of the first, or their exchanges interleave on the one link and one
// takes the other's replies. Each entry point holds a DeviceOperation for as
// long as it talks to the device and does nothing when it could not start one.
//
// The main loop's pass holds the device too, for its own exchange and the
// windows it refreshes, and pumps events while it does. The user did not
// start the pass and cannot see it: a click it delivers is not refused but
// waits for the pass to end (runDeviceOperation).
#pragma once

enum class DeviceHolder {
    Operation,     // something the user started
    MainLoopPass,  // the main loop's own pass
};

class DeviceOperation {
public:
    explicit DeviceOperation(DeviceHolder holder = DeviceHolder::Operation);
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

// Runs `action` as a device operation, for a click: now when the device is
// free; when the main loop's pass holds it, as an operation of its own once
// the pass has ended (the same click twice meanwhile runs once); while an
// operation the user started runs, not at all (false), the way a click on a
// busy window is.
bool runDeviceOperation(void (*action)());
// The same for a click on one item of a list (a row): `action` gets the item.
bool runDeviceOperation(void (*action)(int), int item);

// What a running operation is doing that must not be started again from the
// events it pumps: talking to the radio (detection, the opening of a module
// window), or one of the module window's exchanges, which closing the window
// cancels rather than waits for.
enum class DeviceActivity { RadioTalk, ModuleExchange, Count };
// Marks the activity as running for the scope's length (nested, it stays
// marked until the outermost scope ends).
class ActivityScope {
public:
    explicit ActivityScope(DeviceActivity activity);
    ~ActivityScope();
    ActivityScope(const ActivityScope&) = delete;
    ActivityScope& operator=(const ActivityScope&) = delete;

private:
    DeviceActivity activity_;
    bool was_;
};
bool activityRunning(DeviceActivity activity);
