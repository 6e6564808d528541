// kvprog-cli station: the production loop built in. It watches the hub and
// programs every unit plugged into it at once, side by side, each on a thread
// of its own with a session of the unit's own; a unit that is done waits to
// be unplugged, and the next one plugged into that port starts.
#pragma once

#include "cli/cli_arguments.h"
#include "cli/cli_result.h"

// Until --count units have finished, or Ctrl+C: then no new unit is taken,
// the units under way finish (never stopped mid-flash), and the summary is
// printed. Exit status 0 only when no unit failed.
CliResult runStation(const CliOptions& options);
