// What the settings pages do when a widget changes: re-evaluate the field's
// change mark and apply the pages' visibility rules. The pages connect these to
// their widgets' signals; the mark refresh and the .cfg file code call them directly.
#pragma once

#include <cstddef>

#include "core/config/blocks.h"

// A field's drop-down list or No/Yes pair changed.
void onFieldListChanged(FieldId field);
void onFieldPairClicked(FieldId field);

void onIgnoreCodeChanged();
void onKvpinChanged();
// Shows phone entries 1..count, hides the others (they keep their texts), marks the count.
void onPhoneCountChanged();
// TEL, SMS, AP and the number of one phone entry (0..2); AP forces SMS on.
void onPhoneEntryChanged(size_t phone);
void onVoiceAttemptsChanged();
// Shows the threshold row exactly when "Detection of power supply and low battery level" is chosen.
void onPowerSupplyChanged();
// Shows the threshold entry exactly when "other" is chosen.
void onThresholdOptionChanged();
void onThresholdEntryChanged();

// Ctrl+I on the GSM/SMS page: the SIM PIN row shows, and every later write includes the SIM PIN.
void revealSimPinRow();

// Every field's mark and every visibility rule, in a fixed order. "Write"
// keeps its mark: a .cfg file's save or load runs this alone.
void refreshFieldMarks();
// The field marks, then "Write" loses its mark. Runs after each successful
// load from the device and write.
void refreshAllMarks();
