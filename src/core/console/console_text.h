// The console's texts, computed without a window or a device: the command
// text in hex, the data text with its escapes, and the lines it logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/console/log_text.h"
#include "core/link/frame.h"

// 0-15 for "0"-"9", "A"-"F", "a"-"f"; -1 for any other character.
int hexDigitValue(char c);

// Reads up to n bytes from `text`, two hex digits per byte, high digit first,
// into `out` (which holds n bytes). Stops early at the end of the text. Returns
// the number of complete bytes, or -1 as soon as a character is not a hex digit.
int parseHexBytes(std::string_view text, int n, uint8_t* out);

// The command byte of a command text: its first two characters in hex. None
// when one of them is not a hex digit, or when the text is shorter than two
// characters (a lone digit names no command for sure, so nothing is sent).
bool parseConsoleCommand(std::string_view commandText, uint8_t& command);

// A third character "B" or "b" sends the command through the module tunnel.
bool consoleTunnelSwitch(std::string_view commandText);

// Converts the data text to the bytes sent, left to right: "\x" or "\X" and two
// more characters give one byte from those two hex digits (a non-hex character
// counts 15 in its half); a backslash and any other character give that
// character; any other character gives itself. An escape cut short by the end
// of the text gives nothing. Returns the number of bytes, or -1 when they
// would not fit `out` (nothing past `out` is written).
int convertConsoleData(std::string_view dataText, std::span<uint8_t> out);

// The request as logged: "\x", the first two command characters, "B" for the
// tunnel, a blank, the data text as typed, a line feed.
std::string consoleRequestLine(std::string_view commandText, bool tunnel, std::string_view dataText);

// The reply as logged: code in hex, " - ", the data in hex, " - ", the data as
// characters between double quotes (top bit cleared, codes below 32 as "?"),
// a line feed.
std::string consoleReplyLine(const Response& response);

constexpr size_t consoleReplyLineLength(size_t dataBytes)
{
    return 2 + 3 + 2 * dataBytes + 3 + 1 + dataBytes + 1 + 1;
}
static_assert(consoleReplyLineLength(kLargestReceivedData) <= kLogLongestEntry,
              "the log takes the reply line of the largest frame whole");
