// The station log: one CSV line per run (or per unit a station programmed).
#pragma once

#include <string>

#include "cli/cli_report.h"

// Appends the record's line; the header first when the file is new or empty.
// Runs for several units may share one log: each appends under the file's
// lock, so that only the first writes the header and no two lines
// interleave. False when the file cannot be written.
bool appendStationLog(const std::string& path, const StationRecord& record);
