// Handing the radio back to its normal work once a procedure that found the
// fitted module is done with it, as closing that module's window does: the
// RF module monitor's closing radio link command for an RF module, radio
// service mode 0x01 otherwise. Device I/O on the link; no GTK.
#pragma once

#include "device/radio/detection.h"

// Sends nothing when the radio is not suspended or no device is open.
void handRadioBack(RadioModuleKind kind);
// After a procedure was stopped part-way (the link refused its exchanges), its
// own resume may never have reached the device although the bookkeeping says
// it did: the radio is told to work whatever it says (a radio that was never
// suspended only hears that it may go on). Nothing when no device is open.
void handRadioBackAfterStop(RadioModuleKind kind);

// Hands the radio back when it goes out of scope, whichever way a procedure
// left after detection suspended the radio.
class RadioHandBack {
public:
    explicit RadioHandBack(RadioModuleKind kind = RadioModuleKind::None) : kind_(kind) {}
    ~RadioHandBack() { now(); }
    RadioHandBack(const RadioHandBack&) = delete;
    RadioHandBack& operator=(const RadioHandBack&) = delete;

    // The module detection found, once it has run.
    void setKind(RadioModuleKind kind) { kind_ = kind; }
    // The procedure was stopped part-way: handRadioBackAfterStop then.
    void noteStopped() { stopped_ = true; }
    // Hands the radio back at once instead of at the end of the scope (only
    // once either way). True when the device was still there to hear it.
    bool now();

private:
    RadioModuleKind kind_;
    bool stopped_ = false;
    bool done_ = false;
};
