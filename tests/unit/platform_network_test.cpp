// The platform's TCP client against sockets of the test's own on 127.0.0.1,
// the download file and the download folder.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/download_file.h"
#include "platform/download_folder.h"
#include "platform/tcp.h"
#include "support/scratch_folder.h"

namespace {

// Time limit passed to every connect, send and receive here; the silent-server case waits this
// long for its empty result.
constexpr unsigned kShortWaitMs = 200;

// A listening socket on an ephemeral port of 127.0.0.1.
class Listener {
public:
    Listener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The zeroed port asks the kernel for an ephemeral port and getsockname reads back which
        // one was given; if any step fails port_ stays 0, which the tests check before connecting.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd_); }
    uint16_t port() const { return port_; }
    // Gives the next queued connection's descriptor, or -1 on failure; the peer address is not
    // asked for.
    int accept() const { return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); }

private:
    int fd_ = -1;
    // Stays 0 unless bind, listen and getsockname all succeed.
    uint16_t port_ = 0;
};

Ipv4Address loopback()
{
    // The address is held in network byte order, as htonl gives it.
    return {htonl(INADDR_LOOPBACK)};
}

TEST(PlatformTcp, ResolvesDottedAddressesAndRefusesUnknownNames)
{
    const auto address = platformResolveIpv4("127.0.0.1");
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->network_order, loopback().network_order);
    // Names under the .invalid top-level domain are reserved never to resolve, so this failure
    // does not depend on the network.
    EXPECT_FALSE(platformResolveIpv4("kvprog-update.invalid").has_value());
    EXPECT_FALSE(platformResolveIpv4("").has_value());
}

TEST(PlatformTcp, SendsOnceReceivesAndSeesTheClose)
{
    Listener listener;
    ASSERT_NE(listener.port(), 0);
    TcpConnection connection;
    // The backlog holds the connection until accept takes it, so connect can finish before accept
    // is called.
    ASSERT_TRUE(connection.connect(loopback(), listener.port(), kShortWaitMs));
    const int peer = listener.accept();
    ASSERT_GE(peer, 0);

    const std::string request = "GET / HTTP/1.0\n\n";
    // The request goes as a pointer and length; the peer's single recv must see all of it.
    ASSERT_TRUE(connection.sendOnce({reinterpret_cast<const uint8_t*>(request.data()), request.size()}, kShortWaitMs));
    char got[64] = {};
    EXPECT_EQ(::recv(peer, got, sizeof got, 0), static_cast<ssize_t>(request.size()));
    EXPECT_EQ(std::string(got), request);

    ASSERT_EQ(::send(peer, "abcdef", 6, 0), 6);
    uint8_t buffer[4] = {};
    // Six bytes wait but the buffer holds four: the first receive gives 4, the second the
    // remaining 2.
    EXPECT_EQ(connection.receive(buffer, kShortWaitMs), 4u) << "no more than the buffer holds";
    EXPECT_EQ(connection.receive(buffer, kShortWaitMs), 2u);
    ::close(peer);
    // After the peer closes, receive gives 0 rather than nothing, which tells an orderly close
    // apart from a timeout.
    EXPECT_EQ(connection.receive(buffer, kShortWaitMs), 0u) << "the peer closed";
}

TEST(PlatformTcp, ASilentServerEndsTheReceiveAtItsTimeLimit)
{
    Listener listener;
    TcpConnection connection;
    ASSERT_TRUE(connection.connect(loopback(), listener.port(), kShortWaitMs));
    uint8_t buffer[16];
    // The listener never accepts or sends, so the receive runs out its time limit and gives
    // nothing rather than 0.
    EXPECT_EQ(connection.receive(buffer, kShortWaitMs), std::nullopt);
}

TEST(PlatformTcp, ARefusedConnectionLeavesNothingOpen)
{
    uint16_t port = 0;
    {
        // Once the listener is closed its port is free and a connect to it is refused.
        Listener closed;  // its port is free again, with nobody listening
        port = closed.port();
    }
    TcpConnection connection;
    EXPECT_FALSE(connection.connect(loopback(), port, kShortWaitMs));
    // A failed connect leaves the connection closed, and a receive on it then gives nothing.
    EXPECT_FALSE(connection.isOpen());
    uint8_t buffer[4];
    EXPECT_EQ(connection.receive(buffer, kShortWaitMs), std::nullopt);
}

// Gives the folder's entry names in whatever order the directory yields them.
std::vector<std::string> entries(const ScratchFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(PlatformDownloadFile, TakesItsNameOnlyWhenCommitted)
{
    ScratchFolder folder;
    folder.write("setup.exe", "old");
    const std::vector<uint8_t> part = {1, 2, 3};
    {
        DownloadFile file;
        ASSERT_TRUE(file.open(folder.path(), "setup.exe"));
        ASSERT_TRUE(file.write(part));
        const auto names = entries(folder);
        ASSERT_EQ(names.size(), 2u);
        // The two entries come back in no set order; whichever is not the old file is the part
        // being written.
        const std::string temporary = names[0] == "setup.exe" ? names[1] : names[0];
        // rfind from position 0 matches only at the start: the part's name must begin with a dot
        // followed by the final name.
        EXPECT_EQ(temporary.rfind(".setup.exe", 0), 0u) << temporary;
        struct stat info{};
        ASSERT_EQ(::stat(folder.file(temporary).c_str(), &info), 0);
        // Only the owner may read or write the part while it is being downloaded.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "owner only";
        EXPECT_EQ(folder.read("setup.exe"), "old");
    }
    // Leaving the scope without commit removes the part and leaves the old file as it was.
    EXPECT_EQ(entries(folder), std::vector<std::string>{"setup.exe"}) << "abandoned: the part is gone";
    EXPECT_EQ(folder.read("setup.exe"), "old");

    DownloadFile file;
    ASSERT_TRUE(file.open(folder.path(), "setup.exe"));
    ASSERT_TRUE(file.write(part));
    // commit puts the written bytes under the final name in place of the old file and leaves no
    // other entry.
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(file.finalPath(), folder.file("setup.exe"));
    EXPECT_EQ(folder.read("setup.exe"), "\x01\x02\x03");
    EXPECT_EQ(entries(folder), std::vector<std::string>{"setup.exe"});

    DownloadFile nowhere;
    // Opening in a folder that does not exist fails at once.
    EXPECT_FALSE(nowhere.open(folder.file("missing"), "setup.exe"));
}

TEST(PlatformDownloadFolder, UserDirsLine)
{
    // Each row is a user-dirs.dirs text and the folder expected with home /home/u: $HOME counts
    // only when a slash and more path follow it, leading spaces are allowed, the last
    // XDG_DOWNLOAD_DIR line wins, and a bare home, a relative path, an unclosed quote or a
    // commented line give nothing.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"XDG_DOWNLOAD_DIR=\"$HOME/Pobrane\"\n", "/home/u/Pobrane"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOWNLOAD_DIR=\"/data/dl\"\n", "/data/dl"},
        {"XDG_DOWNLOAD_DIR=\"/a\"\nXDG_DOWNLOAD_DIR=\"/b\"\n", "/b"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/\"\n", std::nullopt},
        {"XDG_DOWNLOAD_DIR=\"$HOME\"\n", std::nullopt},
        {"XDG_DOWNLOAD_DIR=\"$HOMEx/a\"\n", std::nullopt},
        {"XDG_DOWNLOAD_DIR=\"relative\"\n", std::nullopt},
        {"XDG_DOWNLOAD_DIR=\"/no/closing/quote\n", std::nullopt},
        {"#XDG_DOWNLOAD_DIR=\"/commented\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(downloadFolderFromUserDirs(text, "/home/u"), expected);
    }
}

TEST(PlatformDownloadFolder, XdgFolderElseDownloadsElseProfile)
{
    ScratchFolder home;
    ScratchFolder config;
    // HOME and XDG_CONFIG_HOME point at scratch folders and USERPROFILE is unset, so only these
    // two folders decide the answer.
    EnvironmentOverride homeVariable("HOME", home.path());
    EnvironmentOverride configVariable("XDG_CONFIG_HOME", config.path());
    EnvironmentOverride profile("USERPROFILE", std::nullopt);

    // Three choices are tried in turn, each only if its folder exists: the folder named in
    // user-dirs.dirs, then Downloads under home, then the profile folder itself.
    EXPECT_EQ(platformDownloadFolder(), home.path()) << "nothing else: the profile folder";
    std::filesystem::create_directory(home.file("Downloads"));
    EXPECT_EQ(platformDownloadFolder(), home.file("Downloads"));
    config.write("user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Pobrane\"\n");
    EXPECT_EQ(platformDownloadFolder(), home.file("Downloads")) << "the XDG folder does not exist";
    std::filesystem::create_directory(home.file("Pobrane"));
    EXPECT_EQ(platformDownloadFolder(), home.file("Pobrane"));

    EnvironmentOverride noHome("HOME", std::nullopt);
    // Without HOME or USERPROFILE there is no profile folder to expand $HOME against or to fall
    // back to, so nothing is returned.
    EXPECT_EQ(platformDownloadFolder(), std::nullopt);
}

}  // namespace
