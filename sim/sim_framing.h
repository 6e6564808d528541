// The simulated device's side of the frame protocol, written apart from the
// program's codec on purpose: the two meet only in the bytes on the wire.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SimFrame {
    uint8_t code = 0;
    std::vector<uint8_t> data;
};

// The value of an upper-case hex digit (0-9, A-F), -1 for anything else: the
// device takes no lower case, blanks or signs.
int simHexDigitValue(char c);

// "!" LL CC DD.. SS "#" in upper-case hex.
std::string simFrameText(uint8_t code, const std::vector<uint8_t>& data);

// Parses a complete command frame text; nothing when it is malformed.
std::optional<SimFrame> simParseFrame(const std::string& text);

// Input reports (8 bytes each) carrying the text; "more follows" on every report but the last.
std::vector<std::vector<uint8_t>> simInputReports(const std::string& text);
