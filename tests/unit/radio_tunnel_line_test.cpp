// The module tunnel's lines without a device: CRC-8, the module write of a
// request, the bounds of a module read, and which reply lines are accepted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/radio/tunnel_line.h"

namespace {

// CRC-8 over the text's bytes, as moduleCrc8 computes it.
uint8_t crcOf(const std::string& text)
{
    return moduleCrc8(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Two upper-case hex digits, high nibble first: 0xC4 gives "C4".
std::string hex(uint8_t value)
{
    const char* digits = "0123456789ABCDEF";
    return {digits[value >> 4], digits[value & 0x0F]};
}

// A reply line as a module sends it: text, its CRC digits, a line feed.
std::string line(const std::string& text)
{
    return text + hex(crcOf(text)) + "\n";
}

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The same frame layout as the module tests but with no trailing byte set; count still reaches one
// byte past the data.
Response frame(uint8_t code, const std::vector<uint8_t>& data)
{
    Response r;
    r.bytes[0] = static_cast<uint8_t>(data.size() + 1);
    r.bytes[1] = code;
    std::copy(data.begin(), data.end(), r.bytes + 2);
    r.count = static_cast<int>(data.size()) + 3;
    return r;
}

TEST(ModuleCrc8, CheckValues)
{
    EXPECT_EQ(crcOf("123456789"), 0xA1);
    // An empty input leaves the CRC at 0.
    EXPECT_EQ(crcOf(""), 0x00);
    EXPECT_EQ(crcOf("01"), 0xCD);
    // The count on the wire is one byte: a length of 256 + 2 covers two bytes.
    std::string longer = "01" + std::string(256, 'x');
    // Only the length's low byte counts: 258 acts as 2, so only "01" is covered and the result
    // equals crcOf("01").
    EXPECT_EQ(moduleCrc8(reinterpret_cast<const uint8_t*>(longer.data()), 258), 0xCD);
}

TEST(TunnelWrite, GetVersionIsTheFixedNineBytes)
{
    ModuleWriteBytes out{};
    ASSERT_EQ(buildTunnelWrite(0x01, nullptr, 0, out), 9u);
    // After four header bytes, with byte 2 holding the line's length 5, comes the line "01CD\n":
    // the command in hex, crcOf("01") as two digits, and a line feed.
    const std::vector<uint8_t> expected{0x30, 0xBB, 0x05, 0xFF, 0x30, 0x31, 0x43, 0x44, 0x0A};
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 9), expected);
}

TEST(TunnelWrite, PayloadSitsBetweenCommandAndCrc)
{
    ModuleWriteBytes out{};
    // A 5-byte payload makes a 10-byte line, "09", payload, CRC digits and line feed, after 4
    // header bytes: 14 in all.
    ASSERT_EQ(buildTunnelWrite(0x09, "03abc", 5, out), 14u);
    EXPECT_EQ(out[2], 10);  // n + 5
    EXPECT_EQ(std::string(out.begin() + 4, out.begin() + 14), line("0903abc"));
}

TEST(TunnelWrite, RefusesWhatDoesNotFitOneFrame)
{
    ModuleWriteBytes out{};
    const std::string longest(kMaxTunnelPayload, 'x');
    // The longest payload fills the frame exactly, so the returned length equals kMaxFrameData;
    // one byte more gives 0, and so does a null payload with a non-zero length.
    EXPECT_EQ(buildTunnelWrite(0x09, longest.c_str(), longest.size(), out), kMaxFrameData);
    const std::string tooLong(kMaxTunnelPayload + 1, 'x');
    EXPECT_EQ(buildTunnelWrite(0x09, tooLong.c_str(), tooLong.size(), out), 0u);
    EXPECT_EQ(buildTunnelWrite(0x09, nullptr, 3, out), 0u);
}

TEST(ModuleFrames, AcknowledgementMatchesEveryByte)
{
    // An acknowledgement is a code-1 frame whose data is the three written bytes followed by 0x01;
    // each row below changes one byte or drops the last.
    EXPECT_TRUE(isModuleWriteAck(frame(1, {0x30, 0xBB, 5, 0x01}), 0x30, 0xBB, 5));
    const std::vector<std::vector<uint8_t>> others{
        {0x30, 0xBB, 6, 0x01}, {0x30, 0xBC, 5, 0x01}, {0x31, 0xBB, 5, 0x01}, {0x30, 0xBB, 5, 0x00}, {0x30, 0xBB, 5}};
    for (const auto& data : others) {
        SCOPED_TRACE(testing::PrintToString(data));
        EXPECT_FALSE(isModuleWriteAck(frame(1, data), 0x30, 0xBB, 5));
    }
    EXPECT_FALSE(isModuleWriteAck(frame(6, {0x30, 0xBB, 5, 0x01}), 0x30, 0xBB, 5));
}

TEST(ModuleFrames, ReadCountIsBoundedByTheFrameAndTheRequest)
{
    uint8_t out[kModuleReadMax] = {};
    // The data is three echoed bytes, 0x01, a byte count, here 3, and then that many bytes, which
    // are copied out.
    EXPECT_EQ(takeModuleReadBytes(frame(1, {0x30, 0xBC, 0x20, 0x01, 3, 'a', 'b', 'c'}), 32, out), 3);
    EXPECT_EQ(std::string(out, out + 3), "abc");
    // More than the frame carries, more than was asked for, no count at all.
    EXPECT_EQ(takeModuleReadBytes(frame(1, {0x30, 0xBC, 0x20, 0x01, 4, 'a', 'b', 'c'}), 32, out), -1);
    std::vector<uint8_t> big{0x30, 0xBC, 0x20, 0x01, 33};
    big.resize(big.size() + 33, 'x');
    EXPECT_EQ(takeModuleReadBytes(frame(1, big), 32, out), -1);
    EXPECT_EQ(takeModuleReadBytes(frame(1, {0x30, 0xBC, 0x20, 0x01}), 32, out), -1);
}

struct ReplyCase {
    const char* name;
    std::string bytes;
    bool accepted;
    std::string reply;
};

TEST(TunnelReply, AcceptsOnlyAWellFormedLastLine)
{
    // The last whole line must be the echo "01", 'e', a status other than '6', any payload, two
    // upper-case CRC digits over everything before them, and a line feed; the reply handed back is
    // that line without its CRC and line feed.
    const std::string good = line("01e02.1.7");
    const ReplyCase cases[] = {
        {"payload at offset 4, CRC and line feed cut", good, true, "01e02.1.7"},
        {"empty payload", line("01e0"), true, "01e0"},
        {"fixed bytes", "01e0xC4\n", true, "01e0x"},
        {"any status but 6", line("01e9x"), true, "01e9x"},
        {"judged by the second line", line("01e6") + good, true, "01e02.1.7"},
        {"a bad second line refuses a good first", good + line("01e6"), false, ""},
        {"text after the last line feed ignored", good + "01e0zz", true, "01e02.1.7"},
        {"no line feed", "01e02.1.7" + hex(crcOf("01e02.1.7")), false, ""},
        {"CRC differs", "01e02.1.700\n", false, ""},
        {"lower-case CRC digits", "01e0xc4\n", false, ""},  // upper case "C4" is right
        {"echo of another command", line("02e02.1.7"), false, ""},
        {"no e", line("01x02.1.7"), false, ""},
        {"status 6", line("01e6"), false, ""},
        {"too short for echo, status and CRC", line("01e"), false, ""},
        {"only a line feed", "\n", false, ""},
        {"nothing", "", false, ""},
        {"more than one module read", line("01e0" + std::string(27, 'v')), false, ""},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        char reply[kTunnelReplyCapacity];
        const std::vector<uint8_t> bytes = bytesOf(c.bytes);
        EXPECT_EQ(parseTunnelReply(0x01, bytes.data(), bytes.size(), reply), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(std::string(reply), c.reply);
        }
    }
}

TEST(TunnelReply, LongestReplyFillsTheBuffer)
{
    // "01e0", 25 text bytes, two CRC digits and a line feed make 32, one whole module read, so its
    // 29 characters are the longest reply.
    const std::string longest = line("01e0" + std::string(25, 'v'));
    ASSERT_EQ(longest.size(), kModuleReadMax);
    char reply[kTunnelReplyCapacity];
    const std::vector<uint8_t> bytes = bytesOf(longest);
    ASSERT_TRUE(parseTunnelReply(0x01, bytes.data(), bytes.size(), reply));
    // reply + 4 skips the echo, 'e' and the status.
    EXPECT_EQ(std::string(reply + 4), std::string(25, 'v'));
}

}  // namespace
