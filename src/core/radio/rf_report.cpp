/*
 * Turns the RF monitor's mode into the mode byte of the radio link command, and interprets each
 * radio report against that mode. rfReport accepts only a code-1 frame of exactly seven decoded
 * bytes and takes its first three data bytes. judgeRfReport then sets flags in a fresh outcome;
 * every flag stays false unless its mode's case sets it.
 */
#include "core/radio/rf_report.h"

#include <algorithm>

uint8_t rfModeByte(RfMode mode, int remoteNumber)
{
    switch (mode) {
    case RfMode::Saving:
        // Numbers 1 and below give 0x81; 2..0x7F pass through; larger ones clamp, so 200 gives
        // 0x7F.
        if (remoteNumber <= 1)
            return kRfFirstRemoteSaving;
        return static_cast<uint8_t>(std::min(remoteNumber, kRfLastRemoteNumber));
    case RfMode::Erasing:
        return kRfErasing;
    case RfMode::Monitoring:
        break;
    }
    return kRfMonitoring;
}

int nextRemoteNumber(int remoteNumber)
{
    // Stops at 0x7F, so 0x7F stays 0x7F.
    return std::min(remoteNumber + 1, kRfLastRemoteNumber);
}

std::optional<RfReport> rfReport(const Response& frame)
{
    if (frame.code() != 1 || frame.count != kRfReportBytes)
        return std::nullopt;
    return RfReport{frame.dataByte(0), frame.dataByte(1), frame.dataByte(2)};
}

RfReportOutcome judgeRfReport(RfMode mode, const RfReport& report)
{
    RfReportOutcome outcome;
    switch (mode) {
    case RfMode::Saving:
        // Only kind 1 with detail 0x10, or kind 2 with detail 2, counts as taken.
        if ((report.kind == 1 && report.detail == 0x10) || (report.kind == 2 && report.detail == 2)) {
            outcome.accepted = true;
            outcome.highlight = true;
        }
        break;
    case RfMode::Erasing:
        outcome.eraseDone = report.d >= kRfEraseDone;
        break;
    case RfMode::Monitoring:
        if ((report.kind == 1 || report.kind == 2) && report.d != 0) {
            int d = report.d;
            outcome.heard = true;
            // A joker counts as d = 1 for the display test, so it is always shown. d 0x13 is a
            // joker, while d 40 records remote 40 but shows no text.
            if (d & kRfJokerBit) {
                outcome.joker = true;
                d = 1;
            } else {
                outcome.remote = d;
            }
            if (d <= kRfLargestShown) {
                outcome.showText = true;
                outcome.highlight = true;
            }
        }
        break;
    }
    return outcome;
}
