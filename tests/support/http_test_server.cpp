/*
 * Serves fixed HTTP replies on the loopback interface for tests. The constructor binds and
 * listens, reads back the port, makes an eventfd and starts a thread in run(), which accepts one
 * connection at a time and passes it to answer(). answer() reads the request, records it and picks
 * the reply by path, under the mutex that serve() and requests() also take. The destructor writes
 * to the eventfd to wake the thread, joins it, then closes both descriptors.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace {

// Caps how many request bytes answer() reads before it replies.
constexpr size_t kRequestLimit = 4096;
// No wait of the server lasts longer than this, so a test never hangs on it.
constexpr int kWaitLimitMs = 5000;

bool readable(int fd, int timeout_ms)
{
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, timeout_ms) > 0;
}

void sendAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        // An error or a zero-byte send stops the writing, and the unsent rest is dropped.
        if (sent <= 0) return;
        done += static_cast<size_t>(sent);
    }
}

// The path of "GET http://host:port/path HTTP/1.0".
std::string pathOf(const std::string& request)
{
    const size_t scheme = request.find("://");
    if (scheme == std::string::npos) return "";
    const size_t start = request.find('/', scheme + 3);
    const size_t end = request.find(' ', start);
    if (start == std::string::npos || end == std::string::npos) return "";
    return request.substr(start, end - start);
}

}  // namespace

HttpTestServer::HttpTestServer(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // On any failure listen_fd_ stays -1, so listening() is false and no thread starts;
    // getsockname reads back the port that was picked when 0 was asked.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0) ::close(fd);
        return;
    }
    listen_fd_ = fd;
    port_ = ntohs(address.sin_port);
    stop_fd_ = ::eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { run(); });
}

HttpTestServer::~HttpTestServer()
{
    // The thread runs only when construction succeeded.
    if (thread_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(stop_fd_, &one, sizeof one);
        thread_.join();
    }
    if (listen_fd_ >= 0) ::close(listen_fd_);
    if (stop_fd_ >= 0) ::close(stop_fd_);
}

void HttpTestServer::serve(const std::string& path, ServedReply reply)
{
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

std::vector<std::string> HttpTestServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void HttpTestServer::run()
{
    for (;;) {
        pollfd entries[2] = {{listen_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) continue;
        // A stop request wins over a pending connection.
        if (entries[1].revents) return;
        const int connection = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        answer(connection);
        ::close(connection);
    }
}

void HttpTestServer::answer(int connection)
{
    std::string request;
    char buffer[512];
    // Reading stops at a blank line written as "\n\n", at the size cap, after the wait limit
    // passes with no data, or when the client closes.
    while (request.size() < kRequestLimit && request.find("\n\n") == std::string::npos &&
           readable(connection, kWaitLimitMs)) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<size_t>(got));
    }
    ServedReply reply{"HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nNot found", ""};
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        if (const auto found = replies_.find(pathOf(request)); found != replies_.end()) reply = found->second;
    }
    sendAll(connection, reply.sent);
    if (reply.held_back.empty()) return;
    // Wait for the client to give up on the reply (its close reads as the end), then send the rest.
    while (readable(connection, kWaitLimitMs) && ::recv(connection, buffer, sizeof buffer, 0) > 0) {
    }
    sendAll(connection, reply.held_back);
}

std::string okReply(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

ServedReply versionReply(const std::string& version)
{
    return {okReply("VERSION " + version), ""};
}
