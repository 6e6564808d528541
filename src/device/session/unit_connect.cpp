/*
 * Connects to an alarm unit. connectUnit lets any held unit go, then either searches by serial
 * number or waits until the named or sole unit is listed. It then waits to hold that unit and runs
 * passUntilConnected, which repeats passUnit until the unit introduces itself or its bootloader
 * shows. reconnectUnit runs only the pass loop, on the unit already held. surveyUnits holds each
 * listed unit in turn, runs one short pass loop that takes a bootloader, lets the unit go and
 * records its state. The waits of one call share a single Deadline.
 */
#include "device/session/unit_connect.h"

#include <functional>

#include "core/link/link_state.h"
#include "device/link/device_query.h"
#include "device/link/link.h"
#include "device/link/unit_hold.h"
#include "device/session/unit_pass.h"
#include "device/link/unit_state.h"
#include "platform/clock.h"

namespace {

constexpr unsigned kSearchPauseMs = 100;
constexpr unsigned kPassPauseMs = 5;
// Probing passes before a device that never tells its identity is let go.
constexpr int kProbePasses = 400;

// The clock starts at construction. With no seconds it never passes, and with 0 it passes at its
// first check. For example, 5 seconds started at 1000 ms passes once the clock reads 6000 ms.
struct Deadline {
    std::optional<int> seconds;
    uint64_t start = platformMonotonicMilliseconds();
    bool passed() const
    {
        return seconds && platformMonotonicMilliseconds() - start >= static_cast<uint64_t>(*seconds) * 1000u;
    }
};

ConnectFailure failure(ConnectProblem problem)
{
    ConnectFailure failed;
    failed.problem = problem;
    // The failure names the held unit when there is one, and a default unit otherwise.
    if (const ListedUnit* held = heldUnit())
        failed.unit = *held;
    return failed;
}

bool probing()
{
    // While probing, the loop pauses 5 ms per pass and the deadline is not checked.
    return linkState() == Probing || linkState() == ProbingAlt;
}

// Passes on the unit held until it tells who it is or its bootloader shows.
Connection passUntilConnected(const Deadline& deadline, OnBootloader onBootloader)
{
    // Each call starts from a closed link in Searching, so any earlier session on the held unit is
    // dropped.
    linkClose();
    setLinkState(Searching);
    ConnectProblem last = ConnectProblem::NothingFound;
    int probes = 0;
    for (;;) {
        const UnitPass pass = passUnit();
        if (pass.introduced) {
            const Introduction& introduced = *pass.introduced;
            if (introduced.identified != Identification::Identified) {
                // Unsupported keeps its own problem, and any other unidentified answer becomes
                // NoVariantReply. Both carry the identity the unit gave.
                ConnectFailure refused =
                    failure(introduced.identified == Identification::Unsupported ? ConnectProblem::Unsupported
                                                                                : ConnectProblem::NoVariantReply);
                refused.identity = introduced.identity;
                return refused;
            }
            ConnectedUnit connected{*heldUnit(), introduced.identity, std::nullopt, false};
            // A missing serial, or kNoSerialNumber, leaves the serial empty, which never equals a
            // number asked for in connectSerial.
            if (introduced.serial && *introduced.serial != kNoSerialNumber)
                connected.serial = introduced.serial;
            return connected;
        }
        if (pass.found) {
            switch (*pass.found) {
            // A programmer answered, so the count of probing passes starts again.
            case ProgrammerFound: probes = 0; break;
            case BootloaderFound:
                // Take returns at once with a default identity and inBootloader set. Otherwise the
                // link is closed: Refuse fails at once, and any other choice keeps passing, with
                // InBootloader kept as the problem for the deadline.
                if (onBootloader == OnBootloader::Take)
                    return ConnectedUnit{*heldUnit(), DeviceIdentity(), std::nullopt, true};
                linkClose();
                if (onBootloader == OnBootloader::Refuse)
                    return failure(ConnectProblem::InBootloader);
                last = ConnectProblem::InBootloader;
                break;
            case DeviceNotPermitted: last = ConnectProblem::NotPermitted; break;
            case DeviceInUse:  // a held unit is never another's
            case NothingFound: last = ConnectProblem::NothingFound; break;
            }
        } else if (probing() && ++probes >= kProbePasses) {
            linkClose();  // searched for again on the next pass
            setLinkState(Searching);
            last = ConnectProblem::Silent;
        }
        // A zero deadline therefore ends at the first pass that is neither an introduction, a
        // taken bootloader nor probing.
        if (!probing() && deadline.passed())
            return failure(last);
        if (probing())
            platformSleepMilliseconds(kPassPauseMs);
    }
}

// Another program may hold the unit only for a moment (a list, a search by
// serial number asking each unit in turn): waited for until the time is up.
UnitHoldTry waitToHold(const ListedUnit& unit, const Deadline& deadline)
{
    for (;;) {
        // Retried every 100 ms. Without a timeout this waits as long as the unit stays held
        // elsewhere.
        if (holdUnit(unit) == UnitHoldTry::Held)
            return UnitHoldTry::Held;
        if (deadline.passed())
            return UnitHoldTry::Busy;
        platformSleepMilliseconds(kSearchPauseMs);
    }
}

// The unit named, or the only one, once the system lists it.
std::variant<ListedUnit, ConnectProblem> waitForListed(const std::function<bool(const ListedUnit&)>& named,
                                                       const Deadline& deadline)
{
    for (;;) {
        const std::vector<ListedUnit> units = listOurUnits();
        // Without a name, two or more listed units fail at once, while an empty list keeps
        // waiting.
        if (!named && units.size() >= 2)
            return ConnectProblem::SeveralConnected;
        for (const ListedUnit& unit : units)
            if (!named || named(unit))
                return unit;
        if (deadline.passed())
            return ConnectProblem::NothingFound;
        platformSleepMilliseconds(kSearchPauseMs);
    }
}

// Asks each free unit in turn for its serial number; the one that has it is
// held and left open. A unit in its bootloader has none to tell.
Connection connectSerial(int32_t serial, const Deadline& deadline)
{
    for (;;) {
        for (const ListedUnit& unit : listOurUnits()) {
            // A busy unit is skipped for this round and tried again in the next one.
            if (holdUnit(unit) == UnitHoldTry::Busy)
                continue;
            // A zero deadline gives each unit one short pass loop, and a unit in its bootloader is
            // refused.
            const Connection connection = passUntilConnected(Deadline{0}, OnBootloader::Refuse);
            if (const auto* connected = std::get_if<ConnectedUnit>(&connection); connected && connected->serial == serial)
                return connection;
            // A failed connection or another serial number lets the unit go before the next one is
            // held.
            letUnitGo();
        }
        // The deadline is checked only after a whole round, so one round always runs, even with a
        // zero timeout.
        if (deadline.passed())
            return failure(ConnectProblem::NoSuchSerial);
        platformSleepMilliseconds(kSearchPauseMs);
    }
}

}  // namespace

Connection connectUnit(const UnitChoice& choice, std::optional<int> timeoutSeconds, OnBootloader onBootloader)
{
    letUnitGo();
    const Deadline deadline{timeoutSeconds};
    if (const auto* numbered = std::get_if<UnitSerial>(&choice))
        return connectSerial(numbered->serial, deadline);
    // A choice that is none of serial, path or port leaves the filter empty, and the sole listed
    // unit is taken.
    std::function<bool(const ListedUnit&)> named;
    ListedUnit wanted;
    if (const auto* path = std::get_if<UnitPath>(&choice)) {
        wanted.path = path->path;
        named = [path](const ListedUnit& unit) { return unit.path == path->path; };
    } else if (const auto* port = std::get_if<UnitPort>(&choice)) {
        wanted.port = port->port;
        named = [port](const ListedUnit& unit) { return unit.port == port->port; };
    }
    const std::variant<ListedUnit, ConnectProblem> listed = waitForListed(named, deadline);
    if (const auto* problem = std::get_if<ConnectProblem>(&listed)) {
        ConnectFailure failed;
        failed.problem = *problem;
        // No unit was listed, so the failure names the unit only as it was asked for.
        failed.unit = wanted;
        return failed;
    }
    const ListedUnit& unit = std::get<ListedUnit>(listed);
    // The same deadline runs on, so time spent waiting for the listing is not given back for
    // holding.
    if (waitToHold(unit, deadline) == UnitHoldTry::Busy) {
        ConnectFailure busy;
        busy.problem = ConnectProblem::InUse;
        busy.unit = unit;
        return busy;
    }
    return passUntilConnected(deadline, onBootloader);
}

Connection reconnectUnit(std::optional<int> timeoutSeconds, OnBootloader onBootloader)
{
    // The result names *heldUnit(), so a unit must already be held.
    return passUntilConnected(Deadline{timeoutSeconds}, onBootloader);
}

void letUnitGo()
{
    linkClose();
    releaseUnit();
}

std::vector<SurveyedUnit> surveyUnits()
{
    std::vector<SurveyedUnit> units;
    for (const ListedUnit& unit : listOurUnits()) {
        // A unit starts as Silent and is recorded that way unless the pass loop says more.
        SurveyedUnit surveyed{unit, SurveyState::Silent, {}, std::nullopt};
        if (holdUnit(unit) == UnitHoldTry::Busy) {
            surveyed.state = SurveyState::Busy;
            units.push_back(surveyed);
            continue;
        }
        // Taking the bootloader reports such a unit instead of waiting on it, and the zero
        // deadline keeps each unit's turn short.
        const Connection connection = passUntilConnected(Deadline{0}, OnBootloader::Take);
        // The unit is let go before its result is read, so the survey leaves no unit held.
        letUnitGo();
        if (const auto* connected = std::get_if<ConnectedUnit>(&connection)) {
            surveyed.state = connected->inBootloader ? SurveyState::Bootloader : SurveyState::Application;
            surveyed.identity = connected->identity;
            surveyed.serial = connected->serial;
        } else {
            const ConnectFailure& failed = std::get<ConnectFailure>(connection);
            switch (failed.problem) {
            case ConnectProblem::NotPermitted: surveyed.state = SurveyState::NoAccess; break;
            case ConnectProblem::Silent: surveyed.state = SurveyState::Silent; break;
            case ConnectProblem::Unsupported:
            case ConnectProblem::NoVariantReply:
                surveyed.state = SurveyState::Unsupported;
                surveyed.identity = failed.identity;
                break;
            default: continue;  // gone meanwhile, or not a device of ours
            }
        }
        units.push_back(surveyed);
    }
    return units;
}
