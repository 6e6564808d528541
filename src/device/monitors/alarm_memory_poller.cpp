/*
 * Reads alarm causes from BlockContents replies, sends the short read on this poller's own pass
 * rhythm, and sends the erase as a device operation.
 */
#include "device/monitors/alarm_memory_poller.h"

#include "core/link/commands.h"
#include "device/link/device_operation.h"
#include "device/link/link.h"

std::optional<AlarmCauses> AlarmMemoryPoller::pass(const Response& frame)
{
    std::optional<AlarmCauses> read;
    AlarmCauses causes{};
    // The reply in this frame answers a read sent on some earlier pass, never the one this pass
    // may send.
    if (frame.code() == reply::BlockContents &&
        alarmCausesFromReply(frame.data(), static_cast<size_t>(frame.dataLength()), causes))
        read = causes;
    // The read always uses the short form, whatever the firmware.
    if (alarmReadDue(passes_))
        linkSend(command::ReadBlockShort, kAlarmReadRequest.data(), kAlarmReadRequest.size());
    // The count rises after the check, so the very first pass (count 0) already sends a read.
    ++passes_;
    return read;
}

bool sendAlarmMemoryErase()
{
    return runDeviceOperation(
        [] { linkSend(command::WriteBlockShort, kAlarmEraseRequest.data(), kAlarmEraseRequest.size()); });
}
