// The name of the lock file through which the programs of ours on one machine
// (kvprog-cli runs, the window) agree on who talks to a unit.
#pragma once

#include <string>
#include <string_view>

// A unit is named by its port ("port:1-2.3") or, where no port is known, by
// its path. The lock file name is at most 100 bytes, without a path
// separator, the same for the same unit and different for different ones.
std::string unitLockName(std::string_view unit);
