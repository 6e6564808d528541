/*
 * Keeps one device operation at a time through the current session's operation part. A
 * DeviceOperation marks the part running and records its holder; its destructor clears both, then
 * runs whatever was queued meanwhile. runOrDefer decides what happens to a click: it runs now as a
 * fresh operation, waits behind the main loop's pass, or is refused. ActivityScope sets a
 * per-activity flag and restores the earlier value, so nested scopes unwind correctly.
 */
#include "device/link/device_operation.h"

#include <algorithm>
#include <vector>

#include "device/link/session_parts.h"

namespace {

OperationPart& operations()
{
    return currentSession().parts().operations;
}

void addWaiting(const WaitingAction& entry)
{
    std::vector<WaitingAction>& waiting = operations().waiting;
    // Entries are compared whole, so the same request queued twice runs once.
    if (std::find(waiting.begin(), waiting.end(), entry) == waiting.end())
        waiting.push_back(entry);
}

void runNow(const WaitingAction& entry)
{
    // A plain action wins; otherwise the item action gets the stored item.
    if (entry.action)
        entry.action();
    else
        entry.itemAction(entry.item);
}

bool runOrDefer(const WaitingAction& click)
{
    // The click runs inside this object's scope, and its destructor at return ends the operation
    // and drains the queue.
    const DeviceOperation operation;
    if (operation.started()) {
        runNow(click);
        return true;
    }
    // An operation the user started holds the device: the click is refused.
    if (operations().holder != DeviceHolder::MainLoopPass)
        return false;
    WaitingAction deferred = click;
    // Marked so that, when drained, it goes through runOrDefer again as an operation of its own
    // rather than running bare.
    deferred.asOperation = true;
    addWaiting(deferred);
    return true;
}

}  // namespace

// When one already runs, started_ stays false and this object changes nothing, now or when
// destroyed.
DeviceOperation::DeviceOperation(DeviceHolder holder) : started_(!operations().running)
{
    if (started_) {
        operations().running = true;
        operations().holder = holder;
    }
}

DeviceOperation::~DeviceOperation()
{
    if (!started_)
        return;
    OperationPart& state = operations();
    state.running = false;
    state.holder = DeviceHolder::Operation;
    // An action may start an operation (or ask for another action) itself.
    std::vector<WaitingAction> waiting;
    // Running is cleared and the queue emptied before any entry runs, so each deferred click can
    // start its own DeviceOperation; anything queued by those runs lands in the fresh list.
    waiting.swap(state.waiting);
    for (const WaitingAction& entry : waiting) {
        if (entry.asOperation)
            runOrDefer(entry);
        else
            runNow(entry);
    }
}

bool deviceOperationRunning()
{
    return operations().running;
}

void whenDeviceFree(void (*action)())
{
    if (!operations().running) {
        action();
        return;
    }
    addWaiting(WaitingAction{.action = action});
}

bool runDeviceOperation(void (*action)())
{
    return runOrDefer(WaitingAction{.action = action});
}

ActivityScope::ActivityScope(DeviceActivity activity)
    : activity_(activity), was_(operations().activities[static_cast<size_t>(activity)])
{
    operations().activities[static_cast<size_t>(activity)] = true;
}

ActivityScope::~ActivityScope()
{
    operations().activities[static_cast<size_t>(activity_)] = was_;
}

bool activityRunning(DeviceActivity activity)
{
    return operations().activities[static_cast<size_t>(activity)];
}

bool runDeviceOperation(void (*action)(int), int item)
{
    return runOrDefer(WaitingAction{.itemAction = action, .item = item});
}
