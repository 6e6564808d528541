/*
 * Decides when to read the alarm memory, takes the three cause bytes out of a block-read reply,
 * and maps each cause code to its message or numbered text. alarmReadDue paces the read requests
 * by the refresh counter. alarmCausesFromReply parses the code-6 data. alarmCauseMessage and
 * alarmCauseText give the view its wording.
 */
#include "core/monitors/alarm_memory.h"

#include "core/ui/format.h"

namespace {

// The code-6 reply echoes the offset and length before the bytes, so the causes start at data
// index 2.
constexpr size_t kEchoBytes = 2;  // offset, length
constexpr uint8_t kLastNamedCause = 20;

// Indexed by cause code; entry 0 is the dashes shown when no alarm is stored.
constexpr std::array<MessageId, kLastNamedCause + 1> kCauseMessages{
    MessageId::Dashes,                          // 0
    MessageId::EventFrontLeftDoor,              // 1
    MessageId::EventFrontRightDoor,             // 2
    MessageId::EventRearLeftDoor,               // 3
    MessageId::EventRearRightDoor,              // 4
    MessageId::EventTrunk,                      // 5
    MessageId::EventBonnet,                     // 6
    MessageId::EventBonnetAdditionalInput,      // 7
    MessageId::EventAdditionalSensor,           // 8
    MessageId::EventAcc,                        // 9
    MessageId::EventIgnition,                   // 10
    MessageId::EventIgnitionAdditionalInput,    // 11
    MessageId::EventOemAlarm,                   // 12
    MessageId::EventDoorAdditionalInput,        // 13
    MessageId::EventAdditionalSensor2Prealarm,  // 14
    MessageId::EventAdditionalSensor2,          // 15
    MessageId::EventPagerFunction,              // 16
    MessageId::EventPanicFunction,              // 17
    MessageId::EventAntiHijackFunction,         // 18
    MessageId::EventGeofenceFunction,           // 19
    MessageId::EventProgrammerConnected,        // 20
};

}  // namespace

bool alarmReadDue(uint32_t pollCounter)
{
    // Counter 0 is due, so the first refresh reads at once. 2^32 is a multiple of 8, so the pace
    // holds across unsigned wraparound.
    return pollCounter % kAlarmReadInterval == 0;
}

bool alarmCausesFromReply(const uint8_t* data, size_t length, AlarmCauses& out)
{
    // Only the echoed offset is compared; the echoed length byte is not checked.
    if (data == nullptr || length < kEchoBytes + kAlarmMemoryLength || data[0] != kAlarmMemoryOffset)
        return false;
    for (size_t i = 0; i < kAlarmMemoryLength; ++i)
        out[i] = data[kEchoBytes + i];
    return true;
}

MessageId alarmCauseMessage(uint8_t cause)
{
    // Codes 21 and above share one message, with their number filled in.
    return cause <= kLastNamedCause ? kCauseMessages[cause] : MessageId::AlarmNumber;
}

std::string alarmCauseText(uint8_t cause)
{
    const MessageId id = alarmCauseMessage(cause);
    // Cause 25 formats "Alarm no %d" with 25; named causes use their message text as is.
    return id == MessageId::AlarmNumber ? formatText(msg(MessageId::AlarmNumber), cause) : std::string(msg(id));
}
