// The update server's two requests, byte for byte, and what is read from its replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/update/update_protocol.h"

namespace {

// Copies the characters into the byte vector the reply readers take, so replies can be written as
// text.
std::vector<uint8_t> bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(UpdateRequests, OneRequestLineWithTheAbsoluteUrlAndTwoBareLineFeeds)
{
    // Each request is one GET line with the full http URL, then two bare line feeds with no CR and
    // no headers. The version goes into the installer name as major.minor.patch with no padding,
    // so {10, 0, 12} gives setup_10.0.12.exe. Port 80 is left out of the URL.
    EXPECT_EQ(versionQueryRequest("update.korvantis.com", 80),
              "GET http://update.korvantis.com/programator/KV512_511_version HTTP/1.0\n\n");
    EXPECT_EQ(installerRequest("update.korvantis.com", 80, {3, 5, 0}),
              "GET http://update.korvantis.com/programator/KV512_511_setup_3.5.0.exe HTTP/1.0\n\n");
    EXPECT_EQ(installerRequest("update.korvantis.com", 80, {10, 0, 12}),
              "GET http://update.korvantis.com/programator/KV512_511_setup_10.0.12.exe HTTP/1.0\n\n");
    // Another port belongs in the URL.
    EXPECT_EQ(versionQueryRequest("127.0.0.1", 8080),
              "GET http://127.0.0.1:8080/programator/KV512_511_version HTTP/1.0\n\n");
}

// A row of the reply-head table. An empty length means readReplyHead must refuse the reply, and
// body is the text expected from body_offset on.
struct HeadCase {
    const char* name;
    std::string reply;
    std::optional<uint64_t> length;  // none: refused
    const char* body = "";           // what follows the head
};

TEST(UpdateReplies, HeadGivesTheLengthAndWhereTheBodyStarts)
{
    // One header line of over 2100 bytes pushes the blank line past kHeaderScanLimit, so that
    // complete head is refused.
    const std::string padding = "X-Padding: " + std::string(2100, 'p') + "\r\n";
    // Accepted heads need an HTTP/ status line with code 200. They also need "Content-Length:" in
    // exactly that case with one space before a positive number, and a blank line. Lines may end
    // in CRLF, LF alone, or several CRs before LF. A length too large to hold comes back as
    // kInstallerSizeLimit + 1, so a check against that limit still rejects it.
    const HeadCase cases[] = {
        {"crlf", "HTTP/1.0 200 OK\r\nContent-Length: 13\r\n\r\nVERSION 3.5.0", 13, "VERSION 3.5.0"},
        {"bare line feeds", "HTTP/1.1 200 OK\nServer: x\nContent-Length: 7\n\nbody", 7, "body"},
        {"several carriage returns", "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\r\nbody", 4, "body"},
        {"no reason phrase", "HTTP/1.0 200\r\nContent-Length: 4\r\n\r\nbody", 4, "body"},
        {"length line later", "HTTP/1.0 200 OK\r\nA: b\r\nContent-Length: 4\r\nC: d\r\n\r\n", 4, ""},
        {"huge length is kept above the limit", "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n",
         kInstallerSizeLimit + 1, ""},
        {"lower case", "HTTP/1.0 200 OK\r\ncontent-length: 13\r\n\r\nVERSION 3.5.0", std::nullopt},
        {"no blank after the colon", "HTTP/1.0 200 OK\r\nContent-Length:13\r\n\r\nVERSION 3.5.0", std::nullopt},
        {"blank before the colon", "HTTP/1.0 200 OK\r\nContent-Length : 13\r\n\r\n", std::nullopt},
        {"no length", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nVERSION 3.5.0", std::nullopt},
        {"length 0", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", std::nullopt},
        {"length not a number", "HTTP/1.0 200 OK\r\nContent-Length: many\r\n\r\n", std::nullopt},
        {"redirect", "HTTP/1.0 302 Found\r\nLocation: http://x/\r\nContent-Length: 13\r\n\r\nVERSION 3.5.0",
         std::nullopt},
        {"not found", "HTTP/1.0 404 Not Found\r\nContent-Length: 13\r\n\r\nVERSION 3.5.0", std::nullopt},
        {"status 2000", "HTTP/1.0 2000 OK\r\nContent-Length: 4\r\n\r\nbody", std::nullopt},
        {"not http", "ICY 200 OK\r\nContent-Length: 4\r\n\r\nbody", std::nullopt},
        {"no empty line", "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n", std::nullopt},
        {"line not ended", "HTTP/1.0 200 OK\r\nContent-Length: 4", std::nullopt},
        {"empty line past the scanned bytes",
         "HTTP/1.0 200 OK\r\nContent-Length: 13\r\n" + padding + "\r\nVERSION 3.5.0", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ReplyHead> head = readReplyHead(bytes(c.reply));
        // ASSERT stops the row before a refused head is dereferenced, and SCOPED_TRACE names the
        // row in any failure.
        ASSERT_EQ(head.has_value(), c.length.has_value());
        if (!head) continue;
        EXPECT_EQ(head->content_length, *c.length);
        // body_offset is the index just past the blank line, so the substring from it is exactly
        // the body.
        EXPECT_EQ(c.reply.substr(head->body_offset), c.body);
    }
}

TEST(UpdateReplies, NothingPastTheScannedBytesIsLookedAt)
{
    // A head that ends exactly at the scan limit is read; one byte later it is not.
    const std::string start = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\nX: ";
    const std::string end = "\r\n\r\n";
    // The filler is sized so "body" starts exactly at index kHeaderScanLimit, and the head with
    // its blank line fills the scanned bytes. The assertion checks that arithmetic.
    const std::string fits = start + std::string(kHeaderScanLimit - start.size() - end.size(), 'x') + end + "body";
    ASSERT_EQ(fits.find("body"), kHeaderScanLimit);
    EXPECT_TRUE(readReplyHead(bytes(fits)).has_value());
    // One byte inserted after the start moves the end of the blank line one past the limit.
    const std::string longer = start + "y" + fits.substr(start.size());
    EXPECT_FALSE(readReplyHead(bytes(longer)).has_value());
}

TEST(UpdateReplies, OfferedVersion)
{
    // The body must start with "VERSION" and one space, then three dot-separated decimals. Leading
    // zeros are read as decimal, and anything after the third number is ignored. Parts above
    // 999999999 are refused, as are missing, empty or signed parts and any change of case or
    // leading space.
    const std::pair<const char*, std::optional<ProgramVersion>> cases[] = {
        {"VERSION 3.5.0", ProgramVersion{3, 5, 0}},
        {"VERSION 3.05.0", ProgramVersion{3, 5, 0}},
        {"VERSION 10.20.30\r\n", ProgramVersion{10, 20, 30}},
        {"VERSION 3.5.0.7", ProgramVersion{3, 5, 0}},
        {"VERSION 999999999.0.1", ProgramVersion{999999999, 0, 1}},
        {"VERSION 1000000000.0.1", std::nullopt},
        {"VERSION 3.5", std::nullopt},
        {"VERSION 3.5.", std::nullopt},
        {"VERSION 3..0", std::nullopt},
        {"VERSION -3.5.0", std::nullopt},
        {"VERSION3.5.0", std::nullopt},
        {"version 3.5.0", std::nullopt},
        {" VERSION 3.5.0", std::nullopt},
        {"VERSION", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [body, expected] : cases) {
        SCOPED_TRACE(body);
        EXPECT_EQ(readOfferedVersion(bytes(body)), expected);
    }
}

TEST(UpdateReplies, OnlyAHigherVersionIsAnUpdate)
{
    EXPECT_EQ(programVersion(), (ProgramVersion{3, 4, 3}));
    // Parts compare as numbers, major first, so 3.10.0 is newer than 3.4.3 though "10" sorts
    // before "4" as text. An equal version is not an update.
    const std::pair<ProgramVersion, bool> cases[] = {
        {{3, 4, 3}, false}, {{3, 4, 4}, true},  {{3, 5, 0}, true},  {{4, 0, 0}, true},
        {{3, 3, 9}, false}, {{2, 9, 9}, false}, {{3, 4, 2}, false}, {{3, 10, 0}, true},
    };
    for (const auto& [offered, newer] : cases) {
        SCOPED_TRACE(testing::Message() << offered.major << "." << offered.minor << "." << offered.patch);
        EXPECT_EQ(isNewerThanProgram(offered), newer);
    }
}

}  // namespace
