// Configuration files on the settings pages: saving what the pages show to a
// .cfg file and loading one back into them, through the widgets, so that their
// own handlers run as with a user's clicks. No device traffic.
#pragma once

#include <string>

#include "config/cfg_file.h"

// "Write configuration to file": the save dialog, then the file.
void saveConfigurationToFile();
// "Read configuration from file": the open dialog, then every line.
void loadConfigurationFromFile();

// The file steps after the dialog; each shows its message.
void saveConfigurationAs(const std::string& chosenName);
void loadConfigurationFrom(const std::string& path);

// Every key's value text as the pages show it now; nothing changes.
CfgValues pageCfgValues();
// One file line into its field (its reference value, then the widget); a key
// not in the table, or a KV512-only key on another model, does nothing.
void applyCfgLine(const CfgLine& line);
