// Who the current session's unit is and where its connection stands.
#pragma once

#include "core/link/identity.h"
#include "core/link/link_state.h"

// The unit's identity, read by every part; the connect sequence replaces it
// as it learns more.
const DeviceIdentity& deviceIdentity();
void setDeviceIdentity(const DeviceIdentity& identity);

LinkState linkState();
void setLinkState(LinkState state);
