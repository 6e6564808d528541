/*
 * Turns each whole signal status reply into a SignalUpdate that marks the signals differing from
 * the last reply read, and asks for the next status on every pass.
 */
#include "device/monitors/signal_poller.h"

#include <algorithm>

#include "core/link/commands.h"
#include "device/link/link.h"

namespace {

constexpr uint8_t kStatusRequest[] = {0x00};

// A reply shorter than the 80 bits is not read past its end.
std::optional<SignalStatus> statusOf(const Response& frame)
{
    // With 80 bits the status is 10 bytes, so a code-9 reply carrying 6 data bytes yields nothing.
    if (frame.code() != reply::SignalStatus || frame.dataLength() < static_cast<int>(kSignalStatusBytes))
        return std::nullopt;
    SignalStatus status;
    std::copy(frame.data(), frame.data() + kSignalStatusBytes, status.begin());
    return status;
}

}  // namespace

std::optional<SignalUpdate> SignalPoller::pass(const Response& frame)
{
    std::optional<SignalUpdate> update;
    if (const std::optional<SignalStatus> status = statusOf(frame)) {
        update.emplace();
        update->status = *status;
        for (int signal = 0; signal < kSignalCount; ++signal) {
            const bool set = signalBitSet(status->data(), signal);
            // Before any reply has been read, last_ is empty, so every signal counts as changed.
            update->changed[static_cast<size_t>(signal)] = !last_ || signalBitSet(last_->data(), signal) != set;
        }
        // This is set only on a readable reply, so after a pass without one the next reply is
        // compared with the last one that was read.
        last_ = status;
    }
    linkSend(command::SignalStatusRequest, kStatusRequest, sizeof kStatusRequest);
    return update;
}
