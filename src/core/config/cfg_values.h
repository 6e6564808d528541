// .cfg texts straight from ConfigurationValues, with no pages in between: what
// a saved file holds for a set of values, a file's lines applied over them,
// and the write checks' input built from them. The command line reads, writes
// and compares configurations through these, and the pages save and load their
// files through them.
#pragma once

#include <string>

#include "core/config/cfg_file.h"
#include "core/config/checks.h"
#include "core/config/record.h"

// Every key's value text as the pages write it when they show `values`: a
// list value without an option is -1 (nothing chosen), a button group's value
// without a button 0. The car number is taken as it stands; the pages' is the
// vehicle selection's (shownCarNumber of vehicles/vehicle_selection.h).
CfgValues cfgValuesOf(const ConfigurationValues& values, const DeviceVariant& variant);

// A configuration taking .cfg lines. The numeric entries' texts are kept as
// read, since the write checks judge the texts, not their values (the KVPIN's
// text is values.kvpinText).
struct ConfigurationEdit {
    ConfigurationValues values;
    std::string canLevelText;
    std::string ignoreCodeText;
};
ConfigurationEdit configurationEditOf(const ConfigurationValues& values);

// One file line into its field, for the command line and the pages alike; a
// key not in the table, or a KV512-only key on another model, does nothing.
void applyCfgLine(ConfigurationEdit& edit, const CfgLine& line, const DeviceVariant& variant);

// The write checks' input as the pages build it from what they show.
WriteCheckInput writeCheckInputOf(const ConfigurationEdit& edit, const DeviceVariant& variant, SimPinBlock simPin);

// What goes into the blocks once the checks passed: the checked CAN level,
// ignore code and normalised numbers in place of the texts typed.
void takeCheckedValues(ConfigurationValues& values, const WriteCheckResult& checked, int32_t phoneCount);
