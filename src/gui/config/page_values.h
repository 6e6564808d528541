// Values between the settings pages and the configuration record's value set:
// what the widgets hold, and putting a loaded block's fields into them.
#pragma once

#include "core/config/blocks.h"
#include "core/config/cfg_values.h"
#include "core/config/checks.h"
#include "core/config/record.h"

// The connected device's model and firmware.
DeviceVariant connectedVariant();

// Every field as the widgets hold it. Texts are taken bounded: numbers at most
// kNumberTextTaken bytes, the threshold text at most kMaxThresholdReferenceChars.
// The car number is the vehicle selection's.
ConfigurationValues pageValues();

// Every field as the widgets hold it, with every text whole and the CAN level's
// and ignore code's texts as typed: what a .cfg file saves, and what a loaded
// file's lines are applied over.
ConfigurationEdit pageEdit();

// The texts and the phone count the checks on "Write" read.
WriteCheckInput writeCheckInput(const DeviceVariant& variant);

// Makes the widgets show the fields of one block, in the order a load puts them
// in; the CAN level and ignore code entries show the edit's texts. Each
// widget's own handler runs, as with a user's choice. The vehicle selection by
// car number is the caller's (after GSM 2).
void showBlockFields(BlockId block, const ConfigurationEdit& shown);

// One loaded block into the pages: the record takes its reference values from
// `references` first, so each widget's own handler then finds its field
// unchanged, then the widgets show `shown`. A read from the device passes the
// same values twice; a .cfg file applies its lines over the references and
// over what the pages show.
void showLoadedBlock(BlockId block, const ConfigurationValues& references, const ConfigurationEdit& shown,
                     const DeviceVariant& variant);
