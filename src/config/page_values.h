// Values between the settings pages and the configuration record's value set:
// what the widgets hold, and putting a loaded block's fields into them.
#pragma once

#include "config/blocks.h"
#include "config/checks.h"
#include "config/record.h"

// The connected device's model and firmware.
DeviceVariant connectedVariant();

// Every field as the widgets hold it. Texts are taken bounded: numbers at most
// kNumberTextTaken bytes, the threshold text at most kMaxThresholdReferenceChars.
// The car number is the vehicle selection's.
ConfigurationValues pageValues();

// The texts and the phone count the checks on "Write" read.
WriteCheckInput writeCheckInput(const DeviceVariant& variant);

// Makes the widgets show the fields of one block, in the order a load puts them
// in. Each widget's own handler runs, as with a user's choice. The vehicle
// selection by car number is the caller's (after GSM 2).
void showBlockFields(BlockId block, const ConfigurationValues& values);
