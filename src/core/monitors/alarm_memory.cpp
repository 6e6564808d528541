#include "core/monitors/alarm_memory.h"

#include "core/ui/format.h"

namespace {

constexpr size_t kEchoBytes = 2;  // offset, length
constexpr uint8_t kLastNamedCause = 20;

constexpr std::array<MessageId, kLastNamedCause + 1> kCauseMessages{
    Dashes,                          // 0
    EventFrontLeftDoor,              // 1
    EventFrontRightDoor,             // 2
    EventRearLeftDoor,               // 3
    EventRearRightDoor,              // 4
    EventTrunk,                      // 5
    EventBonnet,                     // 6
    EventBonnetAdditionalInput,      // 7
    EventAdditionalSensor,           // 8
    EventAcc,                        // 9
    EventIgnition,                   // 10
    EventIgnitionAdditionalInput,    // 11
    EventOemAlarm,                   // 12
    EventDoorAdditionalInput,        // 13
    EventAdditionalSensor2Prealarm,  // 14
    EventAdditionalSensor2,          // 15
    EventPagerFunction,              // 16
    EventPanicFunction,              // 17
    EventAntiHijackFunction,         // 18
    EventGeofenceFunction,           // 19
    EventProgrammerConnected,        // 20
};

}  // namespace

bool alarmReadDue(uint32_t pollCounter)
{
    return pollCounter % kAlarmReadInterval == 0;
}

bool alarmCausesFromReply(const uint8_t* data, size_t length, AlarmCauses& out)
{
    if (data == nullptr || length < kEchoBytes + kAlarmMemoryLength || data[0] != kAlarmMemoryOffset)
        return false;
    for (size_t i = 0; i < kAlarmMemoryLength; ++i)
        out[i] = data[kEchoBytes + i];
    return true;
}

MessageId alarmCauseMessage(uint8_t cause)
{
    return cause <= kLastNamedCause ? kCauseMessages[cause] : AlarmNumber;
}

std::string alarmCauseText(uint8_t cause)
{
    const MessageId id = alarmCauseMessage(cause);
    return id == AlarmNumber ? formatText(msg(AlarmNumber), cause) : std::string(msg(id));
}
