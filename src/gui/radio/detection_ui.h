// The "RF/BLE module" button and the main loop's reopen request: runs the
// radio module detection (radio/detection.h) and shows its result, the
// message of a failure or of a newly recorded module, then the window that
// fits the module: the RF module monitor or the BLE module window.
#pragma once

// Runs to completion in the calling callback or main-loop pass. Does nothing
// without a device or while the radio is busy; only raises a radio window
// that is already open.
void openRadioModule();
