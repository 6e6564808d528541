/*
 * Builds and checks the simulated device's hex text frames and splits its outgoing text into input
 * reports. A frame is a length byte (code plus data), the code, the data and a checksum, written
 * as upper-case hex between "!" and "#". simParseFrame reverses simFrameText, rejecting bad
 * digits, checksum or length.
 */
#include "sim/sim_framing.h"

#include <cstdio>

std::string simFrameText(uint8_t code, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> body;
    body.push_back(static_cast<uint8_t>(data.size() + 1));
    body.push_back(code);
    body.insert(body.end(), data.begin(), data.end());
    int sum = 0;
    for (uint8_t b : body)
        sum = (sum + b + 0x55) & 0xFF;
    body.push_back(static_cast<uint8_t>(sum));

    std::string text = "!";
    char pair[3];
    for (uint8_t b : body) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    return text + "#";
}

int simHexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<SimFrame> simParseFrame(const std::string& text)
{
    // The shortest frame is "!" plus three hex pairs plus "#", 8 characters; a valid frame's
    // length is always even.
    if (text.size() < 8 || text.front() != '!' || text.back() != '#' || text.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 1; i + 1 < text.size(); i += 2) {
        const int high = simHexDigitValue(text[i]);
        const int low = simHexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    int sum = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        sum = (sum + bytes[i] + 0x55) & 0xFF;
    // bytes[0] counts the code and data, so it must equal the total minus the length and checksum
    // bytes.
    if (bytes.size() < 3 || bytes.back() != sum || bytes[0] != bytes.size() - 2)
        return std::nullopt;
    SimFrame frame;
    frame.code = bytes[1];
    frame.data.assign(bytes.begin() + 2, bytes.end() - 1);
    return frame;
}

std::vector<std::vector<uint8_t>> simInputReports(const std::string& text)
{
    std::vector<std::vector<uint8_t>> reports;
    for (size_t start = 0; start < text.size(); start += 7) {
        const size_t n = std::min<size_t>(7, text.size() - start);
        std::vector<uint8_t> report(8, 0);
        const bool more = start + n < text.size();
        // 0x40 plus the byte count in bits 1-3, plus 0x20 if more follows; 10 characters give 0x6E
        // then 0x46. Empty text gives no reports.
        report[0] = static_cast<uint8_t>(0x40 | (n << 1) | (more ? 0x20 : 0));
        for (size_t i = 0; i < n; ++i)
            report[1 + i] = static_cast<uint8_t>(text[start + i]);
        reports.push_back(report);
    }
    return reports;
}
