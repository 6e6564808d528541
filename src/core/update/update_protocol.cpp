/*
 * Builds the HTTP/1.0 request lines for the version file and the installer, and reads the replies
 * they bring. readReplyHead walks the first bytes line by line. It requires a 200 status line and
 * a Content-Length, and reports where the body starts. readOfferedVersion then parses "VERSION
 * a.b.c" from that body. isNewerThanProgram compares the result with the built-in version. Number
 * parsing is bounded, so no length or version part can overflow.
 */
#include "core/update/update_protocol.h"

#include <algorithm>
#include <string>

#include "core/version.h"

namespace {

constexpr std::string_view kPathPrefix = "/programator/";
constexpr std::string_view kContentLength = "Content-Length: ";
constexpr std::string_view kVersionWord = "VERSION";
constexpr std::string_view kHttpName = "HTTP/";
constexpr std::string_view kStatusOk = "200";
// A version number has at most this many digits, so it fits an int.
constexpr size_t kVersionDigitLimit = 9;

std::string requestFor(std::string_view host, uint16_t port, const std::string& path)
{
    std::string request = "GET http://";
    request += host;
    if (port != kHttpDefaultPort) {
        request += ':';
        request += std::to_string(port);
    }
    request += path;
    request += " HTTP/1.0\n\n";
    return request;
}

bool isDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

bool startsWith(std::span<const uint8_t> bytes, std::string_view text)
{
    return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin());
}

// "HTTP/x.y 200" followed by a blank or the end of the line.
bool statusIsOk(std::span<const uint8_t> line)
{
    // Skips the protocol token up to its first blank, then all blanks, so "HTTP/1.1 200 OK" passes
    // and "HTTP/1.1 2000" does not.
    if (!startsWith(line, kHttpName)) return false;
    size_t at = kHttpName.size();
    while (at < line.size() && line[at] != ' ') ++at;
    while (at < line.size() && line[at] == ' ') ++at;
    const std::span<const uint8_t> rest = line.subspan(at);
    if (!startsWith(rest, kStatusOk)) return false;
    return rest.size() == kStatusOk.size() || rest[kStatusOk.size()] == ' ' || rest[kStatusOk.size()] == '\r';
}

// The decimal number at the start of the bytes; none without a digit or when
// it exceeds the installer limit (a larger length is refused anyway).
std::optional<uint64_t> leadingNumber(std::span<const uint8_t> bytes)
{
    uint64_t value = 0;
    size_t digits = 0;
    for (; digits < bytes.size() && isDigit(bytes[digits]); ++digits) {
        value = value * 10 + (bytes[digits] - '0');
        // Stops as soon as the value passes the limit, before more digits could overflow. The
        // capped value is non-zero, so it still passes readReplyHead's zero check.
        if (value > kInstallerSizeLimit) return kInstallerSizeLimit + 1;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

// A line holding nothing but carriage returns.
bool isEmptyLine(std::span<const uint8_t> line)
{
    // A line of no characters at all also counts as empty, since all_of is true on an empty range.
    return std::all_of(line.begin(), line.end(), [](uint8_t c) { return c == '\r'; });
}

// Reads one version number at `at`, moving past it.
std::optional<int> versionNumber(std::span<const uint8_t> body, size_t& at)
{
    int value = 0;
    const size_t start = at;
    while (at < body.size() && isDigit(body[at])) {
        // A tenth digit is refused: nine digits reach at most 999999999, which fits an int.
        if (at - start == kVersionDigitLimit) return std::nullopt;
        value = value * 10 + (body[at] - '0');
        ++at;
    }
    if (at == start) return std::nullopt;
    return value;
}

}  // namespace

ProgramVersion programVersion()
{
    return {kVersionMajor, kVersionMinor, kVersionPatch};
}

std::string versionQueryRequest(std::string_view host, uint16_t port)
{
    return requestFor(host, port, std::string(kPathPrefix) + kProductCode + "_version");
}

std::string installerRequest(std::string_view host, uint16_t port, const ProgramVersion& version)
{
    return requestFor(host, port,
                      std::string(kPathPrefix) + kProductCode + "_setup_" + std::to_string(version.major) + "." +
                          std::to_string(version.minor) + "." + std::to_string(version.patch) + ".exe");
}

std::optional<ReplyHead> readReplyHead(std::span<const uint8_t> bytes)
{
    // Scanning stops at kHeaderScanLimit even when more bytes were received.
    const std::span<const uint8_t> scanned = bytes.first(std::min(bytes.size(), kHeaderScanLimit));
    std::optional<uint64_t> length;
    bool first = true;
    size_t start = 0;
    while (start < scanned.size()) {
        const auto end = std::find(scanned.begin() + static_cast<ptrdiff_t>(start), scanned.end(), uint8_t{'\n'});
        // Every line up to the blank one must end within the scanned bytes.
        if (end == scanned.end()) return std::nullopt;  // the head goes on past what is looked at
        const size_t lineEnd = static_cast<size_t>(end - scanned.begin());
        const std::span<const uint8_t> line = scanned.subspan(start, lineEnd - start);
        if (first) {
            if (!statusIsOk(line)) return std::nullopt;
            first = false;
        } else if (isEmptyLine(line)) {
            // A later Content-Length line replaces an earlier one, and one without digits clears
            // it. Example: "HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\n" gives length 12 and
            // body_offset 39.
            if (!length || *length == 0) return std::nullopt;
            return ReplyHead{*length, lineEnd + 1};
        } else if (startsWith(line, kContentLength)) {
            length = leadingNumber(line.subspan(kContentLength.size()));
        }
        start = lineEnd + 1;
    }
    return std::nullopt;
}

std::optional<ProgramVersion> readOfferedVersion(std::span<const uint8_t> body)
{
    // Only the start is checked; bytes after the patch number (such as "\r\n") are allowed.
    // Leading zeros are accepted, as in "3.05.0".
    if (!startsWith(body, kVersionWord)) return std::nullopt;
    size_t at = kVersionWord.size();
    if (at >= body.size() || body[at] != ' ') return std::nullopt;
    ++at;
    ProgramVersion version;
    int* const parts[] = {&version.major, &version.minor, &version.patch};
    for (size_t i = 0; i < std::size(parts); ++i) {
        if (i > 0) {
            if (at >= body.size() || body[at] != '.') return std::nullopt;
            ++at;
        }
        const std::optional<int> number = versionNumber(body, at);
        if (!number) return std::nullopt;
        *parts[i] = *number;
    }
    return version;
}

bool isNewerThanProgram(const ProgramVersion& offered)
{
    // The defaulted comparison works member by member in declaration order, so 3.10.0 is newer
    // than 3.9.9.
    return offered > programVersion();
}
