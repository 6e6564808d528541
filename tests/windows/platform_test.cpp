// The platform layer's Windows side, run under Wine: UTF-8 names through the
// wide-character calls, replacing files through a temporary name, listings
// with their times, the folders the program keeps its files in, Winsock, the
// signature check a downloaded installer must pass before it is started, and
// the guard that holds off Ctrl+C and SIGTERM.
#include <gtest/gtest.h>
#include <winsock2.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/app/themes.h"
#include "platform/download_file.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/folder_list.h"
#include "platform/installer_trust.h"
#include "platform/interrupt.h"
#include "platform/output_file.h"
#include "platform/state_folder.h"
#include "platform/tcp.h"
#include "platform/usb_port.h"
#include "support/case_names.h"

namespace {

// The path is converted through u8string so that non-ASCII names reach the platform calls as UTF-8
// bytes and not in the narrow code page. The char8_t bytes are copied one by one into a
// std::string.
std::string utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Gives the text's bytes without a terminator, so the result compares equal to what
// platformReadFile returns for the same content.
std::vector<uint8_t> bytesOf(std::string_view text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A fresh folder of the test's own, removed afterwards.
class WindowsPlatform : public ::testing::Test {
protected:
    // The folder name joins the suite and test names. The '/' that parameterised names carry
    // becomes '-', so each instance gets a single folder level: "Names/FileNames" becomes
    // "Names-FileNames". Removing the folder first clears anything a previous run left, so
    // listings start empty.
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '-');
        folder_ = std::filesystem::temp_directory_path() / "kvprog-platform-test" / name;
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    // The error_code overload keeps TearDown from throwing when the folder cannot be removed.
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string file(const std::string& name) const { return platformJoinPath(utf8(folder_), name); }
    // The names are sorted so comparisons do not depend on the order the system lists entries. A
    // failed listing yields {"?"}, which is neither empty nor any expected list, so the failure
    // shows in the assertion.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found = platformListFolder(utf8(folder_)).value_or(std::vector<std::string>{"?"});
        std::sort(found.begin(), found.end());
        return found;
    }

    // Absolute path of this test's own folder under the system temporary folder, set anew in every
    // SetUp.
    std::filesystem::path folder_;
};

// One parameter row. The description becomes the instance's name and is what gtest prints; the
// name is the file name under test.
struct NameRow {
    const char* description;
    const char* name;
};

// Prints only the description, so failure messages show readable text instead of the struct's raw
// bytes.
void PrintTo(const NameRow& row, std::ostream* out)
{
    *out << row.description;
}

class FileNames : public WindowsPlatform, public ::testing::WithParamInterface<NameRow> {};

// The second content is shorter than the first, so a tail left by an in-place overwrite would
// show. The CR LF checks that no text-mode conversion happens. A listing holding only the one name
// shows that no temporary file is left behind.
TEST_P(FileNames, ReplacedWholeWithNoTemporaryLeft)
{
    const std::string path = file(GetParam().name);
    ASSERT_TRUE(platformWriteFile(path, std::string_view("the old content, longer than the new")));
    ASSERT_TRUE(platformWriteFile(path, std::string_view("new\r\n")));
    EXPECT_EQ(platformReadFile(path, 1024), bytesOf("new\r\n"));
    EXPECT_EQ(names(), std::vector<std::string>{GetParam().name});
}

// Creating an OutputFile over an existing file truncates it, and the two writes then append. The
// inner scope destroys the object before the file is read back.
TEST_P(FileNames, OutputFileCreatesAnewAndAppends)
{
    const std::string path = file(GetParam().name);
    ASSERT_TRUE(platformWriteFile(path, std::string_view("something before")));
    {
        auto output = OutputFile::create(path);
        ASSERT_TRUE(output);
        EXPECT_TRUE(output->write("one "));
        EXPECT_TRUE(output->write("two"));
    }
    EXPECT_EQ(platformReadFile(path, 1024), bytesOf("one two"));
}

// The first download is dropped without a commit, so neither its final name nor any temporary may
// remain.
TEST_P(FileNames, DownloadTakesItsNameOnlyWhenCommitted)
{
    {
        DownloadFile abandoned;
        ASSERT_TRUE(abandoned.open(utf8(folder_), GetParam().name));
        EXPECT_TRUE(abandoned.write(bytesOf("half")));
    }
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list. On failure it names the leftover file.
    EXPECT_TRUE(names().empty()) << names().front();
    DownloadFile download;
    ASSERT_TRUE(download.open(utf8(folder_), GetParam().name));
    EXPECT_TRUE(download.write(bytesOf("all of it")));
    ASSERT_TRUE(download.commit());
    EXPECT_EQ(platformReadFile(download.finalPath(), 1024), bytesOf("all of it"));
    EXPECT_EQ(names(), std::vector<std::string>{GetParam().name});
}

// The rows cover ASCII, spaces, Polish letters and Cyrillic within one name, and Japanese. Each
// must round-trip through the wide-character calls.
const NameRow kNames[] = {
    {"plain name", "station.cfg"},
    {"name with spaces", "unit 12 backup.cfg"},
    {"Polish and Russian name", "zażółć-ключ.cfg"},
    {"Japanese name", "設定.cfg"},
};

// caseName turns each description into the instance's name; the description is the only field
// passed to it.
INSTANTIATE_TEST_SUITE_P(Names, FileNames, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return caseName(info.param.description); });

// A limit of 4 on a 10-byte file returns the first 4 bytes. A limit of 0 returns an empty value,
// not a failure. A missing file, a folder, an empty path and a name that is not UTF-8 each give no
// value.
TEST_F(WindowsPlatform, ReadStopsAtTheLimitAndFailsOnWhatIsNoFile)
{
    const std::string path = file("ten.bin");
    ASSERT_TRUE(platformWriteFile(path, std::string_view("0123456789")));
    EXPECT_EQ(platformReadFile(path, 4), bytesOf("0123"));
    EXPECT_EQ(platformReadFile(path, 0), bytesOf(""));
    EXPECT_FALSE(platformReadFile(file("missing.bin"), 100));
    EXPECT_FALSE(platformReadFile(utf8(folder_), 100));
    EXPECT_FALSE(platformReadFile("", 100));
    EXPECT_FALSE(platformReadFile("\xff\xfe not UTF-8", 100));
}

TEST_F(WindowsPlatform, WriteIntoAMissingFolderFailsAndLeavesNothing)
{
    // The backslash makes a path whose parent folder does not exist. The empty listing afterwards
    // shows that no temporary file was left in the test folder either.
    EXPECT_FALSE(platformWriteFile(file("no folder") + "\\a.cfg", std::string_view("x")));
    EXPECT_TRUE(names().empty());
}

TEST_F(WindowsPlatform, ListingsTellFilesFromFoldersWithTheirTimes)
{
    std::filesystem::create_directories(folder_ / "sub folder");
    // Reading the clock before and after the write brackets the time the file system records for
    // it.
    const uint64_t before = platformFileTimeNow();
    ASSERT_TRUE(platformWriteFile(file("fw-ключ.bin"), std::string_view("image")));
    const uint64_t after = platformFileTimeNow();

    EXPECT_EQ(names(), (std::vector<std::string>{"fw-ключ.bin", "sub folder"}));
    // Unlike platformListFolder, this listing leaves out the subfolder, so exactly one entry is
    // expected.
    const auto files = platformListFilesWithTimes(utf8(folder_));
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 1u);
    EXPECT_EQ(files->front().name, "fw-ключ.bin");
    // 100-ns units since 1601: after 2020-01-01 and within the write.
    EXPECT_GT(files->front().last_write, 132223104000000000ULL);
    // 10000000 units of 100 ns make one second.
    EXPECT_GE(files->front().last_write, before - 10000000);  // file systems may round to the second
    EXPECT_LE(files->front().last_write, after);

    const auto none = platformListFilesWithTimes(utf8(folder_ / "sub folder"));
    ASSERT_TRUE(none);  // an empty folder is there, with nothing in it
    EXPECT_TRUE(none->empty());
    // A missing folder gives no value, whereas the empty folder above gives an empty list.
    EXPECT_FALSE(platformListFilesWithTimes(file("missing")));
    EXPECT_FALSE(platformListFolder(file("missing")));
    // With a limit of 1 and two entries present, exactly one name comes back.
    const auto limited = platformListFolder(utf8(folder_), 1);
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->size(), 1u);
}

TEST_F(WindowsPlatform, FoldersAreCreatedWithTheirParents)
{
    // Two levels are created at once, both with non-ASCII names. Repeating the creation succeeds,
    // creating below a file fails, and an empty path is no folder.
    const std::string nested = platformJoinPath(file("kopie zapasowe"), "резерв");
    EXPECT_FALSE(platformIsFolder(nested));
    EXPECT_TRUE(platformCreateFolders(nested));
    EXPECT_TRUE(platformIsFolder(nested));
    EXPECT_TRUE(platformCreateFolders(nested));  // already there
    ASSERT_TRUE(platformWriteFile(file("a file"), std::string_view("x")));
    EXPECT_FALSE(platformIsFolder(file("a file")));
    EXPECT_FALSE(platformCreateFolders(platformJoinPath(file("a file"), "below")));
    EXPECT_FALSE(platformIsFolder(""));
}

// The installer comes over plain HTTP: whatever arrives without a signature
// that verifies is not started, a real program least of all. This test
// program is one, built here and never signed.
TEST_F(WindowsPlatform, AnUnsignedInstallerIsNeverTrusted)
{
    wchar_t self[MAX_PATH] = {};
    // The wide-character call keeps the path intact in non-ASCII folders. A length equal to
    // MAX_PATH means the name was cut short, hence the second assertion.
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    const std::filesystem::path downloaded = folder_ / "KV_Aktualizacja.exe";
    // The copy carries an installer's name in the download folder. It is checked alongside the
    // built program itself.
    std::filesystem::copy_file(self, downloaded);
    // Starts with the "MZ" marker of Windows executables but has nothing of a program after it.
    ASSERT_TRUE(platformWriteFile(file("text.exe"), std::string_view("MZ but no program after it")));
    ASSERT_TRUE(platformWriteFile(file("empty.exe"), std::string_view("")));

    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"an unsigned program", utf8(downloaded)},
        {"an unsigned program where it was built", utf8(self)},
        {"bytes that are no program", file("text.exe")},
        {"an empty file", file("empty.exe")},
        {"a file that is not there", file("missing.exe")},
        {"no name", ""},
        {"a name that is not UTF-8", "\xff\xfe.exe"},
    };
    // SCOPED_TRACE labels any failure with the case's description. Every case must give NotSigned,
    // including paths that cannot be opened or converted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platformInstallerTrust(c.path), InstallerTrust::NotSigned);
    }
}

// The configuration manager knows no device behind these paths: no port, and
// nothing read past what a path holds.
TEST(WindowsUsbPort, PathsOfNoDeviceHaveNoPort)
{
    // The paths are: empty, a simulator name, a Linux device, a bare Windows prefix, an interface
    // path cut short, a complete-looking one with a class GUID, and bytes that are not UTF-8.
    for (const char* path : {"", "sim:0", "/dev/hidraw0", "\\\\?\\", "\\\\?\\hid#vid_12aa&pid_f1f7",
                             "\\\\?\\hid#vid_12aa&pid_f1f7#7&2b3c4d5e&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                             "\\\\?\\\xff\xfe#{x}"})
        EXPECT_EQ(platformUsbPort(path), std::nullopt) << path;
}

// The program's path comes from the system with backslashes: the themes
// folder beside the installation is found from it all the same.
TEST(WindowsPaths, ThemesFolderFromTheSystemsProgramPath)
{
    // The result keeps the program path up to the folder above bin, with the program's own
    // separators, and appends "/share/themes". For example, "D:\\portable/bin\\kvprog.exe" gives
    // "D:\\portable/share/themes". A bare name with no folder gives the relative
    // "../share/themes".
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Program Files\\kvprog\\bin\\kvprog.exe", "C:\\Program Files\\kvprog/share/themes"},
        {"C:/kv/bin/kvprog.exe", "C:/kv/share/themes"},
        {"D:\\portable/bin\\kvprog.exe", "D:\\portable/share/themes"},
        {"kvprog.exe", "../share/themes"},
    };
    for (const auto& [program, themes] : cases)
        EXPECT_EQ(themeFolderPath(program), themes) << program;
}

TEST(WindowsStateFolder, IsTheProgramsFolderInLocalAppData)
{
    const std::string folder = platformStateFolder();
    // Under this build's main, LOCALAPPDATA points at the scratch folder, so the expected value is
    // derived from the environment rather than written out.
    const char* local = std::getenv("LOCALAPPDATA");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(folder, std::string(local) + "\\kvprog");
}

// The C runtime puts a signal's default back before it calls the handler: a
// guard still holds off a second Ctrl+C and SIGTERM, and tells the console at once.
TEST(WindowsInterrupt, GuardHoldsOffCtrlCTwiceAndSigterm)
{
    // The signals raised in order, the request they should leave, and what should appear on
    // stderr.
    struct Row {
        std::vector<int> signals;
        EndRequest request;
        std::string told;
    };
    // One SIGINT asks to finish and a second escalates to stop. The third changes neither the
    // request nor the output. SIGTERM goes straight to stop.
    const Row rows[] = {
        {{SIGINT}, EndRequest::Finish, "finishing\n"},
        {{SIGINT, SIGINT, SIGINT}, EndRequest::Stop, "finishing\nstopping\n"},
        {{SIGTERM}, EndRequest::Stop, "stopping\n"},
    };
    for (const Row& row : rows) {
        ::testing::internal::CaptureStderr();
        {
            // The guard lives only in this scope, so the handlers are checked after its destructor
            // has run.
            const InterruptGuard guard("finishing\n", "stopping\n");
            for (const int signal : row.signals)
                ASSERT_EQ(std::raise(signal), 0);  // each would end the test program if it were not held off
            EXPECT_EQ(platformEndRequest(), row.request);
        }
        std::string told = ::testing::internal::GetCapturedStderr();
        // Carriage returns are dropped because the console output may end lines with CR LF.
        told.erase(std::remove(told.begin(), told.end(), '\r'), told.end());
        EXPECT_EQ(told, row.told);
        // std::signal returns the previous handler. SIG_DFL here shows the guard left the defaults
        // in place, so the next row starts clean.
        EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_DFL);
        EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_DFL);
    }
}

// A listening socket on 127.0.0.1 at a port the system picks, closed when it goes.
class LocalListener {
public:
    LocalListener()
    {
        // The constructor leaves port_ at 0 if bind, listen or getsockname fails, and the tests
        // assert on that. Port 0 in the address lets the system choose, and getsockname reads the
        // chosen port back.
        WSADATA data{};
        started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
        socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(socket_, 1) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    // WSACleanup is called only when WSAStartup succeeded, keeping Winsock's start count balanced.
    ~LocalListener()
    {
        closeListener();
        if (started_) ::WSACleanup();
    }
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    uint16_t port() const { return port_; }
    // Blocks until a client connects. It returns INVALID_SOCKET once the listener is closed.
    SOCKET accept() const { return ::accept(socket_, nullptr, nullptr); }
    // Can be called more than once: the handle is reset, so the destructor does not close it
    // again.
    void closeListener()
    {
        if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }

private:
    bool started_ = false;
    SOCKET socket_ = INVALID_SOCKET;
    uint16_t port_ = 0;
};

// Generous limits: a wait that runs out is a failure here, never the expected outcome.
constexpr unsigned kTcpLimitMs = 5000;

TEST(WindowsTcp, SendsReceivesAndSeesTheClose)
{
    LocalListener listener;
    ASSERT_NE(listener.port(), 0);
    const auto address = platformResolveIpv4("127.0.0.1");
    ASSERT_TRUE(address);
    TcpConnection connection;
    ASSERT_TRUE(connection.connect(*address, listener.port(), kTcpLimitMs));
    EXPECT_TRUE(connection.isOpen());
    const SOCKET server = listener.accept();
    ASSERT_NE(server, INVALID_SOCKET);

    const std::vector<uint8_t> request = bytesOf("GET /programator/kv512_version HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(connection.sendOnce(request, kTcpLimitMs));
    // recv may return fewer bytes than asked for, so the loop runs until the whole request has
    // arrived. Zero or an error stops the test.
    std::vector<char> got(request.size());
    size_t have = 0;
    while (have < got.size()) {
        const int part = ::recv(server, got.data() + have, static_cast<int>(got.size() - have), 0);
        ASSERT_GT(part, 0);
        have += static_cast<size_t>(part);
    }
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), request);

    std::vector<uint8_t> buffer(64);
    EXPECT_FALSE(connection.receive(buffer, 0));  // nothing sent yet: the time runs out, no bytes made up
    ASSERT_EQ(::send(server, "3.5.0", 5, 0), 5);
    const auto received = connection.receive(buffer, kTcpLimitMs);
    ASSERT_TRUE(received);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(*received)), "3.5.0");

    ::closesocket(server);
    // After the peer closes, receive gives 0, the end of the stream, which is distinct from the
    // empty value of a timed-out wait.
    EXPECT_EQ(connection.receive(buffer, kTcpLimitMs), std::optional<size_t>(0));
    connection.close();
    EXPECT_FALSE(connection.isOpen());
    // Once the connection is closed, sending fails instead of reopening it.
    EXPECT_FALSE(connection.sendOnce(request, kTcpLimitMs));
}

TEST(WindowsTcp, RefusedConnectionLeavesNothingOpen)
{
    LocalListener listener;
    // The port comes from a listener that is closed before connecting, so nothing listens there
    // and the connection is refused within the limit.
    const uint16_t port = listener.port();
    ASSERT_NE(port, 0);
    listener.closeListener();
    TcpConnection connection;
    EXPECT_FALSE(connection.connect(*platformResolveIpv4("127.0.0.1"), port, kTcpLimitMs));
    EXPECT_FALSE(connection.isOpen());
    // An empty name resolves to no address.
    EXPECT_FALSE(platformResolveIpv4(""));
}

}  // namespace
