// The console's way into the module tunnel: a hand-typed module command with
// its payload, answered by the module's reply line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/radio/tunnel_line.h"

// What one module write leaves for the payload of a request line.
constexpr size_t kConsoleTunnelMaxPayload = kMaxTunnelPayload;
// The console waits 500 ms for the module before it fetches the reply.
constexpr unsigned kConsoleTunnelReplyDelayMs = 500;
// The reply text the console takes, and its terminating zero.
constexpr size_t kConsoleTunnelReplySize = kTunnelReplyCapacity;
constexpr size_t kConsoleTunnelReplyText = kConsoleTunnelReplySize - 1;

// Sends the module command through the tunnel and waits for its reply. True
// with the zero-terminated reply text in `reply` when one came. `length` is
// at most kConsoleTunnelMaxPayload.
bool consoleTunnelRequest(uint8_t command, const uint8_t* payload, size_t length,
                          char (&reply)[kConsoleTunnelReplySize]);
