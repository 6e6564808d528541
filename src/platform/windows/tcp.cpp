#include "platform/tcp.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/clock.h"

namespace {

// Winsock is started once for the program and left running until it ends.
bool winsockStarted()
{
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// A socket is a handle; Windows keeps handles within 32 bits (their upper half
// may be dropped and sign-extended back), so the int member holds it whole.
SOCKET socketOf(int fd)
{
    return static_cast<SOCKET>(static_cast<intptr_t>(fd));
}

// Frees the resolver's answer on every path.
struct AddressList {
    addrinfo* first = nullptr;
    ~AddressList()
    {
        if (first) ::freeaddrinfo(first);
    }
};

// Waits until the socket is ready for `events` or the time limit passes. An
// error or a hang-up counts as ready, so the call that follows sees it. (Older
// Windows versions leave a refused connect unreported here: the limit ends it.)
bool waitFor(SOCKET socket, short events, unsigned timeout_ms)
{
    const uint64_t deadline = platformMonotonicMilliseconds() + timeout_ms;
    const uint64_t now = platformMonotonicMilliseconds();
    const int left = now >= deadline ? 0 : static_cast<int>(std::min<uint64_t>(deadline - now, INT_MAX));
    WSAPOLLFD entry{socket, events, 0};
    return ::WSAPoll(&entry, 1, left) > 0 && (entry.revents & (events | POLLERR | POLLHUP)) != 0;
}

}  // namespace

std::optional<Ipv4Address> platformResolveIpv4(const std::string& host)
{
    if (host.empty() || !winsockStarted()) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    AddressList found;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found.first) != 0 || !found.first) return std::nullopt;
    for (const addrinfo* entry = found.first; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            return Ipv4Address{address->sin_addr.s_addr};
        }
    }
    return std::nullopt;
}

bool TcpConnection::connect(Ipv4Address address, uint16_t port, unsigned timeout_ms)
{
    close();
    if (!winsockStarted()) return false;
    const SOCKET socket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET) return false;
    fd_ = static_cast<int>(static_cast<intptr_t>(socket));
    // Non-blocking, so that every wait goes through WSAPoll with its time limit.
    u_long nonBlocking = 1;
    if (::ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) {
        close();
        return false;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address.network_order;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return true;
    if (::WSAGetLastError() != WSAEWOULDBLOCK) {
        close();
        return false;
    }
    int error = 0;
    int size = sizeof error;
    if (!waitFor(socket, POLLWRNORM, timeout_ms) ||
        ::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 || error != 0) {
        close();
        return false;
    }
    return true;
}

bool TcpConnection::sendOnce(std::span<const uint8_t> bytes, unsigned timeout_ms)
{
    if (fd_ < 0 || bytes.size() > INT_MAX || !waitFor(socketOf(fd_), POLLWRNORM, timeout_ms)) return false;
    const int sent = ::send(socketOf(fd_), reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0);
    return sent >= 0 && static_cast<size_t>(sent) == bytes.size();
}

std::optional<size_t> TcpConnection::receive(std::span<uint8_t> buffer, unsigned timeout_ms)
{
    if (fd_ < 0 || buffer.empty() || !waitFor(socketOf(fd_), POLLRDNORM, timeout_ms)) return std::nullopt;
    const int want = static_cast<int>(std::min<size_t>(buffer.size(), INT_MAX));
    const int got = ::recv(socketOf(fd_), reinterpret_cast<char*>(buffer.data()), want, 0);
    if (got < 0) return std::nullopt;
    return static_cast<size_t>(got);
}

void TcpConnection::close()
{
    if (fd_ >= 0) ::closesocket(socketOf(fd_));
    fd_ = -1;
}
