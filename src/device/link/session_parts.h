// What each device subsystem keeps of one unit, gathered in its session. Only
// the device layer's own files include this: it names hidapi's types.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/link/frame.h"
#include "core/link/identity.h"
#include "core/link/link_state.h"
#include "core/radio/radio_module.h"
#include "device/link/device_operation.h"
#include "device/link/discovery.h"
#include "device/link/hid_handle.h"
#include "device/link/link.h"
#include "device/link/pollers.h"
#include "device/link/unit_session.h"
#include "platform/file_lock.h"

// The link: the open handle, the text being received, the last frame decoded.
struct LinkPart {
    HidHandle handle;
    FrameReceiver receiver;
    Response response;
    LinkStopCheck stopCheck = nullptr;
    DeviceTextSink deviceText = nullptr;  // none: the program's log
};

// The unit held against the other programs of ours, and its lock.
struct HoldPart {
    std::optional<ListedUnit> unit;
    FileLock lock;
};

// What waits for the device: a request (whenDeviceFree), run as it is, or a
// click the main loop's pass delivered, run as an operation of its own.
struct WaitingAction {
    void (*action)() = nullptr;
    void (*itemAction)(int) = nullptr;
    int item = 0;
    bool asOperation = false;

    bool operator==(const WaitingAction&) const = default;
};

// One device operation at a time, and what it is doing.
struct OperationPart {
    bool running = false;
    DeviceHolder holder = DeviceHolder::Operation;
    std::vector<WaitingAction> waiting;  // each once, in the order asked for
    std::array<bool, static_cast<size_t>(DeviceActivity::Count)> activities{};
};

// The radio as the program left it.
struct RadioPart {
    OnewireId onewire_id{};
    bool suspended = false;
};

struct UnitSession::Parts {
    LinkPart link;
    DeviceIdentity identity;
    LinkState state = Searching;
    HoldPart hold;
    OperationPart operations;
    RadioPart radio;
    std::array<FramePoller*, static_cast<size_t>(PollerSlot::Count)> pollers{};
};
