#include "device/session/unit_pass.h"

#include "device/link/link.h"
#include "device/link/pollers.h"
#include "device/link/unit_state.h"
#include "platform/clock.h"

namespace {

constexpr unsigned kSearchPauseMs = 100;
// Every state above this one has a device to talk to (the loop compares by
// size); its answer is read on every pass.
constexpr int kLastStateWithoutDevice = 7;

}  // namespace

Introduction introduceUnit()
{
    Introduction introduction;
    introduction.identified = identifyDevice();
    introduction.identity = deviceIdentity();
    if (introduction.identified != Identification::Identified)
        return introduction;
    introduction.serial = querySerialNumber();
    setLinkState(Connected);
    return introduction;
}

UnitPass passUnit()
{
    UnitPass pass;
    if (!linkIsOpen()) {
        pass.noDevice = true;
        platformSleepMilliseconds(kSearchPauseMs);
        if (linkState() != Searching) {
            setLinkState(Searching);
            pass.gone = true;
        }
    }

    if (linkState() > kLastStateWithoutDevice && probeReceive()) {
        pass.introduced = introduceUnit();
        return pass;
    }

    switch (linkState()) {
    case Searching:
        pass.found = linkDiscover();
        if (*pass.found == ProgrammerFound) {
            linkExchange();  // whatever was waiting in the device is stale
            setLinkState(Probing);
        }
        break;
    case Probing:
    case ProbingAlt:
        probeSend();
        break;
    case Connected:
        handFrameToPollers(linkResponse());
        pass.polled = true;
        break;
    }
    return pass;
}
