/*
 * Keeps the identity and link state in the current session, so each thread's scoped session has
 * its own.
 */
#include "device/link/unit_state.h"

#include "device/link/session_parts.h"

const DeviceIdentity& deviceIdentity()
{
    return currentSession().parts().identity;
}

void setDeviceIdentity(const DeviceIdentity& identity)
{
    currentSession().parts().identity = identity;
}

LinkState linkState()
{
    return currentSession().parts().state;
}

void setLinkState(LinkState state)
{
    currentSession().parts().state = state;
}
