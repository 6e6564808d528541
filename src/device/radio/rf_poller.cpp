/*
 * Drives the RF module monitor. Each pass may send the radio link command for the current mode and
 * transmitter number, then reads a radio report from the frame, prints it to stdout and lets
 * judgeRfReport advance teaching or end an erase run. sendRfMonitorClosing takes one frame, sends
 * the closing command and records the radio as resumed without a service mode command.
 */
#include "device/radio/rf_poller.h"

#include <cstdio>

#include "core/link/commands.h"
#include "device/link/link.h"
#include "platform/clock.h"
#include "device/radio/radio_state.h"

namespace {

constexpr unsigned kPassesPerCommand = 4;
constexpr unsigned kAfterCommandMs = 50;
constexpr uint8_t kClosing = 0x01;

bool sendRadioLink(uint8_t mode, uint8_t second, const OnewireId& id)
{
    const RadioLinkCommand bytes = radioLinkCommand(mode, second, id);
    return linkSend(command::RadioLink, bytes.data(), bytes.size());
}

}  // namespace

void RfPoller::switchMode(RfMode mode)
{
    // Any call during a run returns to monitoring, whatever mode is asked for. For example,
    // Monitoring then switchMode(Erasing) gives Erasing, and a following switchMode(Saving) gives
    // Monitoring.
    if (mode_ != RfMode::Monitoring) {
        mode_ = RfMode::Monitoring;
        return;
    }
    mode_ = mode;
    if (mode == RfMode::Saving)
        remote_number_ = 1;
}

std::optional<RfReportOutcome> RfPoller::pass(const Response& frame, const OnewireId& moduleId)
{
    // passes_ starts at 0, so passes 0, 4, 8 and so on send the command, and the very first pass
    // does.
    if (passes_++ % kPassesPerCommand == 0) {
        sendRadioLink(rfModeByte(mode_, remote_number_), 0x00, moduleId);
        platformSleepMilliseconds(kAfterCommandMs);
    }

    const std::optional<RfReport> report = rfReport(frame);
    if (!report)
        return std::nullopt;
    std::printf("CMDBUF %02X %02X %02X %02X\n", frame.code(), report->d, report->kind, report->detail);
    std::fflush(stdout);

    const RfReportOutcome outcome = judgeRfReport(mode_, *report);
    if (outcome.accepted)
        remote_number_ = nextRemoteNumber(remote_number_);
    if (outcome.eraseDone)
        mode_ = RfMode::Monitoring;
    return outcome;
}

void RfPoller::takeFrame(const Response& frame)
{
    keep(pass(frame, onewireId()));
}

bool sendRfMonitorClosing()
{
    linkExchange();
    if (!sendRadioLink(kRfMonitoring, kClosing, kNoModuleId))
        return false;
    // Reached only when the send succeeded. A failed send leaves radioSuspended() true.
    noteRadioResumed();  // the closing radio link command ends the service mode
    return true;
}
