#include "console/console_tunnel.h"

// MERGE POINT: replaced by
//     return tunnelRequest(command, payload, length, reply, kConsoleTunnelReplyDelayMs);
// when radio/tunnel.h exists.
bool consoleTunnelRequest(uint8_t /*command*/, const uint8_t* /*payload*/, size_t /*length*/,
                          char (&reply)[kConsoleTunnelReplySize])
{
    reply[0] = '\0';
    return false;
}
