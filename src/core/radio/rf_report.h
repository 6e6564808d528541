// The RF module's side of the monitor, computed without a window: the mode
// byte of the radio link command and what one radio report means.
//
// Radio report: a frame of exactly 7 decoded bytes with code 1; its data bytes
// 0..2 are d (remote number or status), the event kind and the event detail.
#pragma once

#include <cstdint>
#include <optional>

#include "core/link/frame.h"

enum class RfMode : int { Monitoring = 0, Saving = 1, Erasing = 2 };

constexpr int kRfReportBytes = 7;
constexpr uint8_t kRfJokerBit = 0x10;
constexpr uint8_t kRfEraseDone = 0x20;     // d at or above: every transmitter is gone
constexpr uint8_t kRfLargestShown = 31;    // d above this is not shown
constexpr uint8_t kRfFirstRemoteSaving = 0x81;
constexpr uint8_t kRfErasing = 0x80;
constexpr uint8_t kRfMonitoring = 0x00;
// The highest transmitter number the mode byte carries: 0x80 and up are codes.
constexpr int kRfLastRemoteNumber = 0x7F;

// 0x00 monitoring; 0x81 for the first transmitter to save, then its number
// (2, 3, ... up to 0x7F, never an erase or first-transmitter code); 0x80 erasing.
uint8_t rfModeByte(RfMode mode, int remoteNumber);

// The number of the transmitter taught after `remoteNumber` was accepted; it
// stays at kRfLastRemoteNumber.
int nextRemoteNumber(int remoteNumber);

struct RfReport {
    uint8_t d = 0;
    uint8_t kind = 0;
    uint8_t detail = 0;
};

// The frame as a radio report, or nothing when it is not one.
std::optional<RfReport> rfReport(const Response& frame);

// What the monitor does with a report in its mode.
struct RfReportOutcome {
    bool accepted = false;    // saving: the radio took the transmitter being taught
    bool eraseDone = false;   // erasing: the run ends
    bool heard = false;       // monitoring: a remote or a joker was heard (text appended)
    bool joker = false;
    int remote = 0;           // the number appended when not a joker
    bool showText = false;    // the indicator takes the text
    bool highlight = false;   // red indicator
};
RfReportOutcome judgeRfReport(RfMode mode, const RfReport& report);
