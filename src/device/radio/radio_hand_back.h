// Handing the radio back to its normal work once a procedure that found the
// fitted module is done with it, as closing that module's window does: the
// RF module monitor's closing radio link command for an RF module, radio
// service mode 0x01 otherwise. Device I/O on the link; no GTK.
#pragma once

#include "device/radio/detection.h"

// Sends nothing when the radio is not suspended or no device is open.
void handRadioBack(RadioModuleKind kind);

// Hands the radio back when it goes out of scope, whichever way a procedure
// left after detection suspended the radio.
class RadioHandBack {
public:
    explicit RadioHandBack(RadioModuleKind kind) : kind_(kind) {}
    ~RadioHandBack() { handRadioBack(kind_); }
    RadioHandBack(const RadioHandBack&) = delete;
    RadioHandBack& operator=(const RadioHandBack&) = delete;

private:
    RadioModuleKind kind_;
};
