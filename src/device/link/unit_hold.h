// The unit this program works with, held against every other program of ours
// for as long as it does (a kvprog-cli run, the window while connected), so
// that a list or a search elsewhere never sends it a frame meanwhile.
//
// The hold is a lock file in the runtime folder named after the unit's port
// (or its path, where the system tells no port): a unit keeps its port when it
// re-enumerates, so the lock covers it through a restart into its bootloader
// and back. While a unit is held, discovery opens that unit only.
#pragma once

#include <string>

#include "device/link/discovery.h"

enum class UnitHoldTry {
    Held,
    Busy,  // another program of ours holds it
};

// Lets go of any unit held before, then takes this one's lock. When the lock
// file cannot be made (no writable runtime folder) the unit is held all the
// same: a station that cannot coordinate still works one unit at a time.
UnitHoldTry holdUnit(const ListedUnit& unit);
// The lock goes, and discovery may open any unit again.
void releaseUnit();
// The unit held, with the path it was last found under; null when none is.
const ListedUnit* heldUnit();
// Discovery found the held unit under this path.
void noteHeldUnitPath(const std::string& path);

// What names a unit to the programs of ours: "port:" and its port, or its
// path where no port is known.
std::string unitName(const ListedUnit& unit);
