/*
 * IPv4 TCP client on a non-blocking socket. connect, sendOnce and receive each wait first in
 * waitFor, which polls against a deadline taken from the monotonic clock, so no call blocks beyond
 * its time limit. A TcpConnection holds one descriptor in fd_, -1 when closed. connect closes any
 * earlier descriptor, and each of its failures closes the new one again. sendOnce and receive fail
 * at once on a closed connection.
 */
#include "platform/tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/clock.h"

namespace {

// Frees the resolver's answer on every path.
struct AddressList {
    // Filled by getaddrinfo; null when resolution failed, so the destructor has nothing to free.
    addrinfo* first = nullptr;
    ~AddressList()
    {
        if (first) ::freeaddrinfo(first);
    }
};

// Waits until the socket is ready for `events` or the time limit passes;
// restarts after a signal with the time that is left.
bool waitFor(int fd, short events, unsigned timeout_ms)
{
    // The deadline is fixed once, so a retry after EINTR waits only the rest: with 5000 ms and a
    // signal after 1200 ms, the next poll waits 3800 ms.
    const uint64_t deadline = platformMonotonicMilliseconds() + timeout_ms;
    for (;;) {
        const uint64_t now = platformMonotonicMilliseconds();
        // Clamped to INT_MAX because poll takes an int; a deadline already passed gives 0, a last
        // check without waiting.
        const int left = now >= deadline ? 0 : static_cast<int>(std::min<uint64_t>(deadline - now, INT_MAX));
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, left);
        if (ready > 0) return true;
        // Zero ready descriptors means the time ran out.
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

}  // namespace

std::optional<Ipv4Address> platformResolveIpv4(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    AddressList found;
    // An empty host is refused before the resolver is asked.
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found.first) != 0 || !found.first)
        return std::nullopt;
    for (const addrinfo* entry = found.first; entry; entry = entry->ai_next) {
        // The family and length are checked before the entry is read as a sockaddr_in; its address
        // is already in network order.
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            return Ipv4Address{address->sin_addr.s_addr};
        }
    }
    return std::nullopt;
}

bool TcpConnection::connect(Ipv4Address address, uint16_t port, unsigned timeout_ms)
{
    // Any earlier connection is closed first, so connect can be called again on the same holder.
    close();
    // Non-blocking, so that every wait goes through poll with its time limit.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return false;

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    // htons puts the port in network byte order; the address needs no conversion.
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address.network_order;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return true;
    // EINPROGRESS, the usual answer of a non-blocking connect, and EINTR both leave the attempt
    // running, to be finished by the wait below.
    if (errno != EINPROGRESS && errno != EINTR) {
        close();
        return false;
    }
    int error = 0;
    socklen_t size = sizeof error;
    // Writable only means the attempt ended; SO_ERROR tells whether it succeeded or failed, for
    // example with ECONNREFUSED.
    if (!waitFor(fd_, POLLOUT, timeout_ms) || ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 ||
        error != 0) {
        close();
        return false;
    }
    return true;
}

bool TcpConnection::sendOnce(std::span<const uint8_t> bytes, unsigned timeout_ms)
{
    // A non-blocking send may still take fewer bytes than given after the wait, and that counts as
    // failure.
    if (fd_ < 0 || !waitFor(fd_, POLLOUT, timeout_ms)) return false;
    ssize_t sent;
    do {
        // MSG_NOSIGNAL turns a send to a closed peer into an EPIPE error instead of a SIGPIPE
        // signal.
        sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent >= 0 && static_cast<size_t>(sent) == bytes.size();
}

std::optional<size_t> TcpConnection::receive(std::span<uint8_t> buffer, unsigned timeout_ms)
{
    // An empty buffer is refused because recv would return 0, which callers take as a closed
    // connection.
    if (fd_ < 0 || buffer.empty() || !waitFor(fd_, POLLIN, timeout_ms)) return std::nullopt;
    ssize_t got;
    do {
        got = ::recv(fd_, buffer.data(), buffer.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return std::nullopt;
    return static_cast<size_t>(got);
}

void TcpConnection::close()
{
    // fd_ is reset even when already closed, so close can be called any number of times.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
