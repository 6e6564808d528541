// The signal monitor's talk with the device, without a window: on every pass
// it reads a signal status reply out of the frame the main loop received and
// asks for the next one.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

#include "core/link/frame.h"
#include "core/monitors/signal_table.h"
#include "device/link/pollers.h"

using SignalStatus = std::array<uint8_t, kSignalStatusBytes>;

// A status the device reported, and which of its signals differ from the
// status before it (every signal for the first one since the poller began).
struct SignalUpdate {
    SignalStatus status{};
    std::bitset<kSignalCount> changed;
};

class SignalPoller : public KeepingPoller<SignalUpdate> {
public:
    void takeFrame(const Response& frame) override { keep(pass(frame)); }

    // The status carried by `frame`, if it is a whole code-9 reply; then the
    // next request goes out, on every pass whatever came, since the reply
    // arrives in a later pass.
    std::optional<SignalUpdate> pass(const Response& frame);

private:
    std::optional<SignalStatus> last_;
};
