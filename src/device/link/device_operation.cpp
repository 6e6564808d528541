#include "device/link/device_operation.h"

#include <algorithm>
#include <vector>

namespace {

// What waits for the device: a request (whenDeviceFree), run as it is, or a
// click the main loop's pass delivered, run as an operation of its own.
struct Waiting {
    void (*action)() = nullptr;
    void (*itemAction)(int) = nullptr;
    int item = 0;
    bool asOperation = false;

    bool operator==(const Waiting&) const = default;
};

struct OperationState {
    bool running = false;
    DeviceHolder holder = DeviceHolder::Operation;
    std::vector<Waiting> waiting;  // each once, in the order asked for
};

OperationState& operations()
{
    static OperationState state;
    return state;
}

void addWaiting(const Waiting& entry)
{
    std::vector<Waiting>& waiting = operations().waiting;
    if (std::find(waiting.begin(), waiting.end(), entry) == waiting.end())
        waiting.push_back(entry);
}

void runNow(const Waiting& entry)
{
    if (entry.action)
        entry.action();
    else
        entry.itemAction(entry.item);
}

bool runOrDefer(const Waiting& click)
{
    const DeviceOperation operation;
    if (operation.started()) {
        runNow(click);
        return true;
    }
    if (operations().holder != DeviceHolder::MainLoopPass)
        return false;
    Waiting deferred = click;
    deferred.asOperation = true;
    addWaiting(deferred);
    return true;
}

}  // namespace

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
    OperationState& state = operations();
    state.running = false;
    state.holder = DeviceHolder::Operation;
    // An action may start an operation (or ask for another action) itself.
    std::vector<Waiting> waiting;
    waiting.swap(state.waiting);
    for (const Waiting& entry : waiting) {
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
    addWaiting(Waiting{.action = action});
}

bool runDeviceOperation(void (*action)())
{
    return runOrDefer(Waiting{.action = action});
}

bool runDeviceOperation(void (*action)(int), int item)
{
    return runOrDefer(Waiting{.itemAction = action, .item = item});
}
