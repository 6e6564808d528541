// The module tunnel: module commands to the radio module application as text
// lines, through the alarm unit's module write (0x86) and module read (0x87).
// Device I/O on the link; no GTK. Line building and reply judgement are the
// pure functions of radio/tunnel_line.h.
//
// Both operations run to completion on the caller's thread, wait only by
// counted poll-and-receive operations (linkExchange), consume and ignore every
// frame that is not the one awaited, and show nothing: the caller decides what
// a failure means. A failure leaves the module in whatever state it reached.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/radio/tunnel_line.h"

constexpr int kTunnelAttempts = 10;
constexpr int kTunnelAckPolls = 14;     // per attempt, for the write's acknowledgement
constexpr int kTunnelReplyPolls = 14;   // per attempt, for the read's answer
constexpr int kTunnelSendAckPolls = 49;

// Sends `command` with `payload` (payloadLength bytes of text, none when 0) and
// fetches the module's reply line, up to 10 attempts. One attempt: the module
// write, up to 14 polls for its acknowledgement, `replyDelayMs` of sleep (50,
// 100, 300, 500), the module read of at most 32 bytes, up to 14 polls for its
// answer, then the judgement of parseTunnelReply (a status "6" among the
// refusals, so it asks again). True: `reply` holds the accepted line without
// its CRC and line feed, NUL-terminated, the payload from offset 4 on. False
// after 10 failed attempts, when no device is open, or at once (nothing sent)
// when the payload is longer than kMaxTunnelPayload.
bool tunnelRequest(uint8_t command, const char* payload, size_t payloadLength, char (&reply)[kTunnelReplyCapacity],
                   unsigned replyDelayMs);

// Sends `command` with `payload` once and waits up to 49 polls for the module
// write's acknowledgement; reads no reply and never repeats. True when the
// acknowledgement came. False as tunnelRequest refuses a payload.
bool tunnelSend(uint8_t command, const char* payload, size_t payloadLength);
