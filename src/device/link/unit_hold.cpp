/*
 * Keeps the current session's held unit together with its lock. holdUnit takes a non-waiting lock
 * on a runtime-folder file named from unitName and stores unit and lock in the session's HoldPart.
 * Replacing that part, by releaseUnit or by a new hold, drops both at once.
 */
#include "device/link/unit_hold.h"

#include <optional>

#include "core/link/unit_lock_name.h"
#include "device/link/session_parts.h"
#include "platform/file_lock.h"
#include "platform/state_folder.h"

namespace {

HoldPart& hold()
{
    return currentSession().parts().hold;
}

}  // namespace

std::string unitName(const ListedUnit& unit)
{
    // For example, a port "1-2" gives "port:1-2", and an empty port gives the path itself; the
    // lock file name is derived from this text.
    return unit.port.empty() ? unit.path : "port:" + unit.port;
}

UnitHoldTry holdUnit(const ListedUnit& unit)
{
    // The earlier hold goes first, so an attempt that ends Busy leaves no unit held at all.
    releaseUnit();
    const std::string folder = platformRuntimeFolder();
    platformCreateFolders(folder);  // when it fails, the lock is simply not had
    bool busy = false;
    FileLock lock = platformLockFile(platformJoinPath(folder, unitLockName(unitName(unit))), WhenLocked::GiveUp, &busy);
    // Only a lock that another holder has reports Busy; any other failure of the lock still goes
    // on to Held.
    if (busy)
        return UnitHoldTry::Busy;
    hold() = HoldPart{unit, std::move(lock)};
    return UnitHoldTry::Held;
}

void releaseUnit()
{
    hold() = HoldPart{};
}

const ListedUnit* heldUnit()
{
    return hold().unit ? &*hold().unit : nullptr;
}

void noteHeldUnitPath(const std::string& path)
{
    // Only the path changes, so a unit with a port keeps the same lock name.
    if (hold().unit)
        hold().unit->path = path;
}
