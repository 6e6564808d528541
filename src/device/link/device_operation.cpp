#include "device/link/device_operation.h"

#include <algorithm>
#include <vector>

namespace {

struct OperationState {
    bool running = false;
    std::vector<void (*)()> waiting;  // each once, in the order asked for
};

OperationState& operations()
{
    static OperationState state;
    return state;
}

}  // namespace

DeviceOperation::DeviceOperation() : started_(!operations().running)
{
    if (started_)
        operations().running = true;
}

DeviceOperation::~DeviceOperation()
{
    if (!started_)
        return;
    OperationState& state = operations();
    state.running = false;
    // An action may start an operation (or ask for another action) itself.
    std::vector<void (*)()> waiting;
    waiting.swap(state.waiting);
    for (void (*action)() : waiting)
        action();
}

bool deviceOperationRunning()
{
    return operations().running;
}

void whenDeviceFree(void (*action)())
{
    OperationState& state = operations();
    if (!state.running) {
        action();
        return;
    }
    if (std::find(state.waiting.begin(), state.waiting.end(), action) == state.waiting.end())
        state.waiting.push_back(action);
}
