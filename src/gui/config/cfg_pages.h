// Configuration files on the settings pages: saving what the pages show to a
// .cfg file and loading one back into them. Both go through the value set
// (config/cfg_values.h), as the command line's files do; a loaded file is
// shown the way a read from the device is. No device traffic.
#pragma once

#include <span>
#include <string>

#include "core/config/cfg_file.h"

// "Write configuration to file": the save dialog, then the file.
void saveConfigurationToFile();
// "Read configuration from file": the open dialog, then every line.
void loadConfigurationFromFile();

// The file steps after the dialog; each shows its message.
void saveConfigurationAs(const std::string& chosenName);
void loadConfigurationFrom(const std::string& path);

// Every key's value text as the pages show it now; nothing changes.
CfgValues pageCfgValues();
// A file's lines into the pages and the reference values, in file order; the
// fields no line names keep what they show and their reference values. A key
// not in the table, or a KV512-only key on another model, does nothing.
void showCfgLines(std::span<const CfgLine> lines);
