/*
 * Keeps the radio bookkeeping in the current session's radio part. Suspend and resume change the
 * flag before sending the service mode byte and ignore the send's result, so the flag changes even
 * when the send fails.
 */
#include "device/radio/radio_state.h"

#include "core/link/commands.h"
#include "device/link/device_operation.h"
#include "device/link/link.h"
#include "device/link/session_parts.h"

namespace {

constexpr uint8_t kSuspendRadio = 0x00;
constexpr uint8_t kResumeRadio = 0x01;

RadioPart& radio()
{
    return currentSession().parts().radio;
}

void sendServiceMode(uint8_t mode)
{
    linkSend(command::RadioServiceMode, &mode, 1);
}

}  // namespace

void suspendRadio()
{
    radio().suspended = true;
    sendServiceMode(kSuspendRadio);
}

void resumeRadio()
{
    radio().suspended = false;
    sendServiceMode(kResumeRadio);
}

void noteRadioResumed()
{
    radio().suspended = false;
}

bool radioSuspended()
{
    return radio().suspended;
}

bool radioBusy()
{
    // Busy is derived from the RadioTalk activity, not from any field kept here.
    return activityRunning(DeviceActivity::RadioTalk);
}

const OnewireId& onewireId()
{
    return radio().onewire_id;
}

void setOnewireId(const OnewireId& id)
{
    radio().onewire_id = id;
}
