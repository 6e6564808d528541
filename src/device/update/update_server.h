// Which program update server this build asks.
#pragma once

#include <cstdint>
#include <string>

struct UpdateServer {
    std::string host;  // a name or a dotted IPv4 address
    uint16_t port = 80;
};

// The build settings KVPROG_UPDATE_HOST and KVPROG_UPDATE_PORT. Defined in
// update_server.cpp, which is compiled once per setting: whoever links the update client
// links one of those builds (kvprog and kvprog-sim the configured one).
UpdateServer configuredUpdateServer();
