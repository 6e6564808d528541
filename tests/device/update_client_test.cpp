// The update client's own results against a local server: the message the
// user gets and, for the log, what went wrong and where; the download's
// progress ends at 1000 only when every byte is in.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/http_test_server.h"
#include "support/message_ids.h"
#include "support/scratch_folder.h"
#include "device/update/update_client.h"

namespace {

// Paths the local server answers on: the version query, and the installer for ProgramVersion
// 3.5.0.
constexpr char kVersionPath[] = "/programator/KV512_511_version";
constexpr char kSetup350Path[] = "/programator/KV512_511_setup_3.5.0.exe";

// Resolves the address handed to the client; a failed resolve fails the test through EXPECT_TRUE
// and yields a default Ipv4Address instead of throwing from value().
Ipv4Address loopback()
{
    const std::optional<Ipv4Address> address = platformResolveIpv4("127.0.0.1");
    EXPECT_TRUE(address.has_value());
    return address.value_or(Ipv4Address{});
}

// A fixed installer body: (i * 7) & 0xFF alone would repeat every 256 bytes, and adding i / 251
// shifts it, so for i = 256 the byte is (1792 + 1) & 0xFF = 1 where i = 0 gave 0.
std::string installerBytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

struct DownloadCase {
    const char* name;
    std::string reply;
    bool ok;
    const char* detail;
};
void PrintTo(const DownloadCase& row, std::ostream* out)
{
    *out << row.name;
}

// Shared by the rows below, so every reply carries the same bytes.
const std::string kBody = installerBytes(100'000);

// Each reply is written raw; the truncated one announces 100000 bytes but sends 20000, and the
// oversize one sends the full body under a declared length of 268435457, so only its header
// differs from the first row.
const DownloadCase kDownloads[] = {
    {"every byte in", okReply(kBody), true, ""},
    {"closed before all bytes", "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" + kBody.substr(0, 20'000), false,
     "the server stopped at byte 20000 of 100000"},
    {"longer than any installer", "HTTP/1.0 200 OK\r\nContent-Length: 268435457\r\n\r\n" + kBody, false,
     "the installer is too large"},
    {"closed without a reply", "", false, "no reply to the installer request"},
};

class InstallerDownloadResult : public testing::TestWithParam<DownloadCase> {};

TEST_P(InstallerDownloadResult, TellsTheMessageAndWhatWentWrong)
{
    const DownloadCase& row = GetParam();
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    server.serve(kSetup350Path, {row.reply, ""});
    ScratchFolder folder;
    std::vector<OperationProgress> steps;

    // The progress callback collects every step so that the bar's course can be checked after the
    // call.
    const InstallerDownload download =
        downloadInstaller({"127.0.0.1", server.port()}, loopback(), ProgramVersion{3, 5, 0},
                          folder.path(), [&steps](const OperationProgress& p) { steps.push_back(p); });

    EXPECT_EQ(download.result.ok, row.ok);
    if (!row.ok) {
        EXPECT_EQ(download.result.message, MessageId::UpdateCheckError) << "the one message of a failed download";
    }
    EXPECT_EQ(download.result.detail, row.detail);
    // A path to the saved file comes back only on success.
    EXPECT_EQ(download.path.empty(), !row.ok);
    ASSERT_FALSE(steps.empty());
    for (size_t i = 2; i < steps.size(); ++i)  // 20 at the connection, then 10 at the head
        EXPECT_LE(steps[i - 1].per_mille, steps[i].per_mille) << "after the head the bar only moves forward";
    // Only a complete download ends in Done at 1000; any failure stops short of both.
    EXPECT_EQ(steps.back().stage == OperationStage::Done, row.ok);
    EXPECT_EQ(steps.back().per_mille == 1000, row.ok);
}

INSTANTIATE_TEST_SUITE_P(Downloads, InstallerDownloadResult, testing::ValuesIn(kDownloads),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(InstallerDownloadResult, NoServerIsCannotConnect)
{
    // The server is destroyed at the end of the block, leaving its port with nothing listening.
    uint16_t closedPort = 0;
    {
        HttpTestServer gone;
        closedPort = gone.port();
    }
    ScratchFolder folder;
    // No progress callback is passed here.
    const InstallerDownload download = downloadInstaller({"127.0.0.1", closedPort}, loopback(),
                                                         ProgramVersion{3, 5, 0}, folder.path(), {});
    EXPECT_FALSE(download.result.ok);
    // A refused connection gets CannotConnectToServer, not the UpdateCheckError that the failures
    // after connecting give.
    EXPECT_EQ(download.result.message, MessageId::CannotConnectToServer);
}

struct VersionCase {
    const char* name;
    std::string reply;
    bool ok;
    const char* detail;
};
void PrintTo(const VersionCase& row, std::ostream* out)
{
    *out << row.name;
}

// "VERSION 3.5" lacks a third number and fails as naming no version; an empty reply means the
// server closed without answering.
const VersionCase kVersions[] = {
    {"a version offered", okReply("VERSION 3.5.0"), true, ""},
    {"no version in the body", okReply("VERSION 3.5"), false, "the reply names no version"},
    {"closed without a reply", "", false, "no reply to the version query"},
};

class VersionCheckResult : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionCheckResult, TellsTheMessageAndWhatWentWrong)
{
    const VersionCase& row = GetParam();
    HttpTestServer server;
    ASSERT_TRUE(server.listening());
    server.serve(kVersionPath, {row.reply, ""});
    std::vector<OperationProgress> steps;

    const VersionCheck check = queryOfferedVersion({"127.0.0.1", server.port()},
                                                   [&steps](const OperationProgress& p) { steps.push_back(p); });

    EXPECT_EQ(check.result.ok, row.ok);
    if (!row.ok) {
        EXPECT_EQ(check.result.message, MessageId::UpdateCheckError);
    }
    EXPECT_EQ(check.result.detail, row.detail);
    ASSERT_FALSE(steps.empty());
    // The first step reported is the checking message in every row, whatever the outcome.
    EXPECT_EQ(steps.front().step, "Checking for available version.");
    // Progress reaches 1000 only when a version was read.
    EXPECT_EQ(steps.back().per_mille == 1000, row.ok);
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionCheckResult, testing::ValuesIn(kVersions),
                         [](const auto& info) { return caseName(info.param.name); });

}  // namespace
