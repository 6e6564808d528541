// The alarm unit's radio as the program left it: whether a procedure is
// talking to the radio module, whether the radio's normal work is suspended
// (radio service mode), and the fitted module's ID as detection last read or
// recorded it. Device I/O on the link; no GTK. The windows read this state and
// ask for suspend and resume through it, so the bookkeeping stays in one place.
#pragma once

#include "core/radio/radio_module.h"

// Radio service mode (device command 0x85): 0x00 suspends the radio's normal
// work, 0x01 resumes it. Both are sent once, without waiting for an answer.
void suspendRadio();
void resumeRadio();
// Closing the RF module monitor (its radio link command) also hands the radio
// back to its normal work: note it without sending anything.
void noteRadioResumed();
// Set from a suspend until the next resume.
bool radioSuspended();

// Set while detection (or the opening of a module window) talks to the device:
// the guard's RadioTalk activity (device_operation.h).
bool radioBusy();

const OnewireId& onewireId();
void setOnewireId(const OnewireId& id);
