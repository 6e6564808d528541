#include "device/console/console_tunnel.h"

#include "device/radio/tunnel.h"

bool consoleTunnelRequest(uint8_t command, const uint8_t* payload, size_t length,
                          char (&reply)[kConsoleTunnelReplySize])
{
    reply[0] = '\0';
    // The console's data bytes are the line's text as typed (escapes resolved).
    return tunnelRequest(command, reinterpret_cast<const char*>(payload), length, reply, kConsoleTunnelReplyDelayMs);
}
