// Which radio module is fitted: the radio module manager's detection as a
// device procedure. It suspends the radio, reads the stored module ID from
// parameter memory, scans the alarm unit's 1-Wire bus and records a newly
// fitted module's ID. Device I/O on the link; no GTK: it shows nothing and
// returns what it found, the caller opens the window that fits.
//
// The radio is left suspended only when an RF or a BLE module was found (its
// window takes the radio over and resumes it as it closes); every other way
// out resumes it, except when the device went away.
#pragma once

#include <optional>

#include "core/i18n/messages.h"
#include "core/radio/radio_module.h"

enum class RadioModuleKind { None, Rf, Ble };

enum class DetectionOutcome {
    Found,
    NotStarted,       // no device, or the radio is busy with another procedure: nothing sent
    NoServiceAnswer,  // the radio never confirmed its service mode
    IdUnreadable,     // the stored ID could not be read
    IdNotWritten,     // a new module's ID did not reach parameter memory
    NotPresent,       // no module record in 200 bus scans
    DeviceGone,       // the link closed during the scan
};

struct DetectionResult {
    DetectionOutcome outcome = DetectionOutcome::NotStarted;
    RadioModuleKind kind = RadioModuleKind::None;  // set when found
    OnewireId id{};                                // the fitted module's ID when found
    bool new_id_recorded = false;                  // the found ID differed and is now stored at 612
    std::optional<MessageId> failure;              // the message a failure is shown with; none for quiet ones
};

// Runs to completion on the caller's thread. Marks the RadioTalk activity (radioBusy()) while it talks
// to the device, and onewireId() to the stored, then the found ID.
DetectionResult detectRadioModule();
