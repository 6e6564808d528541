// The two requests to the program update server and the replies they expect:
// building the request lines, reading a reply's head, the offered version and
// how it compares with ours. Plain HTTP/1.0, one request per connection.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The product whose files the server keeps, as it appears in the paths.
constexpr char kProductCode[] = "KV512_511";
constexpr uint16_t kHttpDefaultPort = 80;

// The reply head (and, for the version query, the version) must come with the
// first receive of at most this many bytes.
constexpr size_t kFirstReceiveLimit = 4096;
// Header lines are looked for only in this many bytes from the reply's start.
constexpr size_t kHeaderScanLimit = 2048;
// Bytes asked for by each later receive of the installer.
constexpr size_t kDownloadReceiveLimit = 8192;
// Largest installer accepted: far above any real one, so a wild Content-Length
// is refused before anything is written.
constexpr uint64_t kInstallerSizeLimit = 256ull * 1024 * 1024;

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
    // Major first, then minor, then patch.
    auto operator<=>(const ProgramVersion&) const = default;
};

// The version of this program (the project version).
ProgramVersion programVersion();

// "GET http://HOST/programator/KV512_511_version HTTP/1.0\n\n": one request
// line with the absolute URL, two bare line feeds, no header fields. A port
// other than 80 is written into the URL as ":PORT".
std::string versionQueryRequest(std::string_view host, uint16_t port);
// The same for "/programator/KV512_511_setup_MAJOR.MINOR.PATCH.exe".
std::string installerRequest(std::string_view host, uint16_t port, const ProgramVersion& version);

struct ReplyHead {
    uint64_t content_length = 0;  // never 0
    size_t body_offset = 0;       // where the body starts in the bytes read
};

// The head of a reply from the bytes of its first receive. Only the first
// kHeaderScanLimit bytes are looked at. The status line must say 200 (nothing
// else is followed, not even a redirect); a line that starts with exactly
// "Content-Length: " gives the body length in decimal; the head ends with the
// first empty line (a line feed, optionally after carriage returns). None when
// the status is not 200, the empty line is not there, or the length is
// missing, 0 or not a number.
std::optional<ReplyHead> readReplyHead(std::span<const uint8_t> bytes);

// The version the server offers: the body must start with "VERSION " and three
// decimal numbers separated by dots ("VERSION 3.5.0"). None otherwise, or when a
// number does not fit.
std::optional<ProgramVersion> readOfferedVersion(std::span<const uint8_t> body);

// Whether the offered version is newer than this program.
bool isNewerThanProgram(const ProgramVersion& offered);
