// Connecting a unit the way kvprog-cli and its station do: the unit chosen
// by its path, its port or its serial number (or the only one connected),
// held against the other programs of ours, then passes until it tells who it
// is. A unit is its USB port: a path or serial number named is resolved to
// the port at the start, and the port is followed through the unit's
// restarts, whatever path it comes back under. Acts on the current session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/link/identity.h"
#include "device/link/discovery.h"

// The unit a run works on.
struct UnitPath {
    std::string path;
    bool operator==(const UnitPath&) const = default;
};
struct UnitPort {
    std::string port;
    bool operator==(const UnitPort&) const = default;
};
struct UnitSerial {
    int32_t serial = 0;
    bool operator==(const UnitSerial&) const = default;
};
// None: the only unit connected.
using UnitChoice = std::variant<std::monostate, UnitPath, UnitPort, UnitSerial>;

// What connecting does with a unit found in its bootloader.
enum class OnBootloader {
    Take,
    Refuse,
    WaitPast,  // let it go and keep looking for the application until the time is up
};

// A unit that told who it is (or whose bootloader is open), held and open in the link.
struct ConnectedUnit {
    ListedUnit unit;  // as it was found first
    DeviceIdentity identity;
    std::optional<int32_t> serial;  // none when it has none, or did not say
    bool inBootloader = false;
};

enum class ConnectProblem {
    NothingFound,      // no unit of ours (at the path or port named) within the time
    SeveralConnected,  // none named, and two or more connected
    InUse,             // the unit named is held by another program of ours
    NoSuchSerial,      // no free unit answered with the serial number named
    Silent,            // a unit answered no identity
    NotPermitted,      // listed, but may not be opened
    InBootloader,      // its bootloader, where its application was wanted
    Unsupported,       // a model, hardware variant or firmware the program does not support
    NoVariantReply,    // the hardware variant query went unanswered
};
struct ConnectFailure {
    ConnectProblem problem = ConnectProblem::NothingFound;
    ListedUnit unit;          // the unit named or held, where there is one
    DeviceIdentity identity;  // what an unsupported unit said of itself
};
using Connection = std::variant<ConnectedUnit, ConnectFailure>;

// Finds, holds and connects the unit chosen; searches until it answers or the
// time is up (none: no limit). A unit held by another program is waited for
// as long. While it probes a unit that was found, the time does not end the
// search: the unit is given its passes to answer.
Connection connectUnit(const UnitChoice& choice, std::optional<int> timeoutSeconds, OnBootloader onBootloader);
// Connects the unit held again (after a flash restarted it).
Connection reconnectUnit(std::optional<int> timeoutSeconds, OnBootloader onBootloader);
// The link closed, the unit's lock released.
void letUnitGo();

// Every connected unit of ours as it stands, each held, asked and let go in
// turn; a unit another program holds is not opened.
enum class SurveyState { Application, Unsupported, Bootloader, Busy, NoAccess, Silent };
struct SurveyedUnit {
    ListedUnit unit;
    SurveyState state = SurveyState::Silent;
    DeviceIdentity identity;        // an application's, or an unsupported one's
    std::optional<int32_t> serial;  // an application's
};
std::vector<SurveyedUnit> surveyUnits();
