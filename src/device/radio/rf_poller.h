// The RF module monitor's talk with the radio, without a window: the radio
// link command every fourth pass, what each radio report means in the current
// mode, the teaching and erasing runs, and the closing command that hands the
// radio back to its normal work.
#pragma once

#include <optional>

#include "core/link/frame.h"
#include "core/radio/radio_module.h"
#include "core/radio/rf_report.h"
#include "device/link/pollers.h"

class RfPoller : public KeepingPoller<RfReportOutcome> {
public:
    // A pass with the module ID detection recorded.
    void takeFrame(const Response& frame) override;

    RfMode mode() const { return mode_; }
    // The transmitter being taught while saving (1 for the first).
    int remoteNumber() const { return remote_number_; }

    // Back to monitoring, as a new window starts; the command rhythm runs on.
    void startMonitoring() { mode_ = RfMode::Monitoring; }
    // From monitoring, starts a run in `mode` (saving starts at transmitter 1);
    // during a run, ends it whatever `mode` says: the run's button was pressed again.
    void switchMode(RfMode mode);

    // Every fourth pass sends the radio link command for the mode with
    // `moduleId`, then gives the radio 50 ms. Then reads the radio report in
    // `frame`, if any: an accepted transmitter moves teaching on to the next
    // one, an erase done ends the run.
    std::optional<RfReportOutcome> pass(const Response& frame, const OnewireId& moduleId);

private:
    RfMode mode_ = RfMode::Monitoring;
    int remote_number_ = 1;
    unsigned passes_ = 0;
};

// Whatever the radio said last is taken and dropped (it is stale), then the
// closing radio link command resumes the radio. False when the send failed.
bool sendRfMonitorClosing();
