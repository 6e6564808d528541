// Which radio module is fitted: the entry of the radio module manager, run by
// the "RF/BLE module" button and by the main loop after a module reset. It
// suspends the radio, scans the alarm unit's 1-Wire bus, records a newly
// fitted module's ID in parameter memory and opens the window that fits the
// module. Every exit without a window resumes the radio.
#pragma once

#include "radio/radio_module.h"

// Runs to completion in the calling callback or main-loop pass. Does nothing
// without a device or while a detection already talks to the device; only
// raises the RF module monitor when it is open.
void detectRadioModule();

// The fitted module's ID as detection last read or recorded it.
const OnewireId& onewireId();
// Set while detection (or the opening of a module window) talks to the device.
bool radioBusy();
void setRadioBusy(bool busy);
