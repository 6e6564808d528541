// The alarm memory's talk with the device, without a window: the read sent on
// every eighth pass, the causes read out of its replies, and the erase.
#pragma once

#include <cstdint>
#include <optional>

#include "core/link/frame.h"
#include "core/monitors/alarm_memory.h"
#include "device/link/pollers.h"

class AlarmMemoryPoller : public KeepingPoller<AlarmCauses> {
public:
    void takeFrame(const Response& frame) override { keep(pass(frame)); }

    // The causes carried by `frame`, if it is a reply to the read; then the
    // read goes out on passes 0, 8, 16, ... of this poller.
    std::optional<AlarmCauses> pass(const Response& frame);

private:
    uint32_t passes_ = 0;  // wraps at 2^32, a multiple of 8: the rhythm holds
};

// Writes three zero bytes over the alarm memory as a device operation; nothing
// is asked or awaited. While the main loop's pass holds the device, the write
// goes once the pass has ended. False when another operation held the device
// (nothing is sent); a write that fails closes the link, as every failed write
// does.
bool sendAlarmMemoryErase();
