// The connect sequence and the pass: how the program finds its unit, learns
// who it is and then talks with it, one pass at a time, the same for the
// window's main loop and kvprog-cli. They act on the current session.
#pragma once

#include <cstdint>
#include <optional>

#include "core/link/identity.h"
#include "device/link/device_query.h"
#include "device/link/discovery.h"

// What the connect sequence learnt of a unit that told its identity: its
// model and firmware, for a KV512 its hardware variant, and for a supported
// unit its serial number (none when it did not answer; kNoSerialNumber when
// it has none). A supported unit is Connected afterwards.
struct Introduction {
    Identification identified = Identification::Unsupported;
    DeviceIdentity identity;
    std::optional<int32_t> serial;
};
// The questions after the identity answer (linkResponse()): the hardware
// variant, then the serial number.
Introduction introduceUnit();

// What one pass found and did.
struct UnitPass {
    bool noDevice = false;  // the pass began with no device open
    bool gone = false;      // ...and the unit was probed or connected before: its link has closed
    std::optional<DiscoveryResult> found;      // a search ran; a programmer found is probed from now on
    std::optional<Introduction> introduced;    // the unit told its identity: the connect sequence ran
    bool polled = false;    // connected: this pass's frame went to the pollers
};

// One pass, as the main loop runs them: with no device open a pause and a
// search; while probing, one exchange and, until the identity arrives, the
// probe; once connected, one exchange whose frame (code 0 when none came)
// goes to every poller registered, in their order.
UnitPass passUnit();
