// The console's one way into the module tunnel: a hand-typed module command
// with its payload, answered by the module's reply line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/frame.h"

// The tunnel carries the request line (two command digits, the payload, two
// CRC digits, a line feed) inside one module write of 4 bytes plus the line:
// the payload may take what one frame has left.
constexpr size_t kModuleWriteHeader = 4;
constexpr size_t kTunnelLineOverhead = 5;
constexpr size_t kConsoleTunnelMaxPayload = kMaxFrameData - kModuleWriteHeader - kTunnelLineOverhead;
// The console waits 500 ms for the module before it fetches the reply.
constexpr unsigned kConsoleTunnelReplyDelayMs = 500;
// The reply text the console takes, and its terminating zero.
constexpr size_t kConsoleTunnelReplyText = 500;
constexpr size_t kConsoleTunnelReplySize = kConsoleTunnelReplyText + 1;

// Sends the module command through the tunnel and waits for its reply. True
// with the zero-terminated reply text in `reply` when one came. `length` is
// at most kConsoleTunnelMaxPayload.
//
// MERGE POINT: this is the only place the console reaches the module tunnel;
// it becomes a call of tunnelRequest (radio/tunnel.h) with
// kConsoleTunnelReplyDelayMs once the tunnel is in. Until then it sends
// nothing and reports no reply.
bool consoleTunnelRequest(uint8_t command, const uint8_t* payload, size_t length,
                          char (&reply)[kConsoleTunnelReplySize]);
