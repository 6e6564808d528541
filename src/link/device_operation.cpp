/*
 * Lets only one device operation run at a time: the first DeviceOperation alive sets a shared flag
 * and clears it when destroyed, while nested ones leave it alone.
 */
#include "link/device_operation.h"

namespace {

struct OperationState {
    bool running = false;
};

OperationState& operations()
{
    static OperationState state;
    return state;
}

}  // namespace

// A nested operation sees the flag set, so started_ is false and its destructor cannot clear the
// outer operation's flag.
DeviceOperation::DeviceOperation() : started_(!operations().running)
{
    if (started_)
        operations().running = true;
}

DeviceOperation::~DeviceOperation()
{
    if (started_)
        operations().running = false;
}

bool deviceOperationRunning()
{
    return operations().running;
}
