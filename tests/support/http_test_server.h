// A small HTTP server on 127.0.0.1 for the update tests, answering on a thread
// of its own while the program under test waits on its socket. It answers each
// connection with the reply set for the request's path, byte for byte as
// given, so a test can make it misbehave on purpose.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ServedReply {
    std::string sent;       // written at once, then the connection is closed
    std::string held_back;  // written only after the client has hung up (so never in its first receive)
};

class HttpTestServer {
public:
    // Port 0 takes a free ephemeral port.
    explicit HttpTestServer(uint16_t port = 0);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool listening() const { return listen_fd_ >= 0; }
    uint16_t port() const { return port_; }

    // The reply to a request for `path` ("/programator/..."); other paths get a 404.
    void serve(const std::string& path, ServedReply reply);
    // Every request received so far, whole, in order.
    std::vector<std::string> requests() const;

private:
    void run();
    void answer(int connection);

    int listen_fd_ = -1;
    int stop_fd_ = -1;
    uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, ServedReply> replies_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// "HTTP/1.0 200 OK", an exact Content-Length and the body.
std::string okReply(const std::string& body);
// The version query's reply offering "VERSION <version>".
ServedReply versionReply(const std::string& version);
