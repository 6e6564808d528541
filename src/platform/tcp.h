// TCP client over IPv4: name resolution, connecting, sending and receiving,
// each wait bounded by a time limit so that a silent server cannot hold the
// program. The socket is closed when its holder goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct Ipv4Address {
    uint32_t network_order = 0;  // as the socket functions take it
};

// The first IPv4 address the system's resolver gives for the host (a name or
// a dotted address); none when it gives none.
std::optional<Ipv4Address> platformResolveIpv4(const std::string& host);

class TcpConnection {
public:
    TcpConnection() = default;
    ~TcpConnection() { close(); }
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Opens a connection, waiting at most timeout_ms for it. False on any
    // failure (refused, unreachable, time limit); nothing stays open then.
    bool connect(Ipv4Address address, uint16_t port, unsigned timeout_ms);
    bool isOpen() const { return fd_ >= 0; }

    // Sends the bytes with one send call. False unless all of them went out
    // (a partial send counts as a failure) within timeout_ms.
    bool sendOnce(std::span<const uint8_t> bytes, unsigned timeout_ms);

    // Receives at most buffer.size() bytes, waiting at most timeout_ms for the
    // first of them. The count received; 0 when the peer has closed the
    // connection; none on an error or when the time ran out.
    std::optional<size_t> receive(std::span<uint8_t> buffer, unsigned timeout_ms);

    void close();

private:
    int fd_ = -1;
};
