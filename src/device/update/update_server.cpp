/*
 * Builds the UpdateServer from the host and port the build defines; compilation stops if either is
 * missing or the port is out of range.
 */
#include "device/update/update_server.h"

#if !defined(KVPROG_UPDATE_HOST) || !defined(KVPROG_UPDATE_PORT)
#error "KVPROG_UPDATE_HOST and KVPROG_UPDATE_PORT come from the build settings"
#endif

static_assert(KVPROG_UPDATE_PORT > 0 && KVPROG_UPDATE_PORT <= 65535, "KVPROG_UPDATE_PORT is a TCP port");

UpdateServer configuredUpdateServer()
{
    return {KVPROG_UPDATE_HOST, static_cast<uint16_t>(KVPROG_UPDATE_PORT)};
}
