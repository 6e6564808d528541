// The device's alarm memory: the causes of its last three alarms, three bytes
// at parameter address 640, read and erased with the short-addressing block
// commands; and the text of each cause.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/i18n/messages.h"

constexpr uint8_t kAlarmMemoryOffset = 0x80;  // address 640 - 512
constexpr uint8_t kAlarmMemoryLength = 3;
constexpr uint32_t kAlarmReadInterval = 8;  // refresh calls per read request

// Read: 0x05 [0x80, 3]. Erase: 0x06 [0x80, 3, 0, 0, 0].
constexpr std::array<uint8_t, 2> kAlarmReadRequest{kAlarmMemoryOffset, kAlarmMemoryLength};
constexpr std::array<uint8_t, 5> kAlarmEraseRequest{kAlarmMemoryOffset, kAlarmMemoryLength, 0, 0, 0};

using AlarmCauses = std::array<uint8_t, kAlarmMemoryLength>;

// True on the refresh calls that send the read: counter 0, 8, 16, ...
bool alarmReadDue(uint32_t pollCounter);

// The causes from the data of a code-6 frame: true when it echoes offset 0x80
// and carries the three cause bytes after the echo; a shorter frame is not
// read past its end.
bool alarmCausesFromReply(const uint8_t* data, size_t length, AlarmCauses& out);

// Message of a cause code: 0 "---", 1-20 the named causes, 21-255 "Alarm no %d".
MessageId alarmCauseMessage(uint8_t cause);
// The text shown for a cause, in the current language; codes from 21 on show
// their own number in "Alarm no %d".
std::string alarmCauseText(uint8_t cause);
