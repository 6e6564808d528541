// What takes the frame each connected pass receives: the monitors' pollers,
// the RF monitor's, the BLE module window's. A poller registers with the
// current session while its window is open; it may send its own request and
// keeps what its window is to show until the window takes it.
#pragma once

#include <optional>
#include <utility>

#include "core/link/frame.h"

class FramePoller {
public:
    virtual ~FramePoller() = default;
    // The pass's frame; its code is 0 when the pass brought none.
    virtual void takeFrame(const Response& frame) = 0;
};

// A poller whose pass gives what its window is to show: the newest is kept
// until the window takes it.
template <typename Update>
class KeepingPoller : public FramePoller {
public:
    std::optional<Update> takeUpdate() { return std::exchange(kept_, std::nullopt); }

protected:
    void keep(std::optional<Update> update)
    {
        if (update)
            kept_ = std::move(update);
    }

private:
    std::optional<Update> kept_;
};

// The order in which the pollers get the frame (and so send their requests).
enum class PollerSlot : int {
    SignalMonitor,
    RfMonitor,
    Diagnostics,
    AlarmMemory,
    ModuleWindow,
    Count,
};

// Puts a poller into its slot (none empties it). The poller must stay until
// its slot is emptied.
void registerPoller(PollerSlot slot, FramePoller* poller);
// Hands the frame to every poller registered, in slot order.
void handFrameToPollers(const Response& frame);
