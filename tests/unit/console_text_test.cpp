// The console's command and data texts, its log lines and its history ring.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/console/console_history.h"
#include "core/console/console_text.h"
#include "device/console/console_tunnel.h"

namespace {

// The typed command text, whether it is accepted, the command byte it yields, and whether
// consoleTunnelSwitch sees the tunnel suffix.
struct CommandCase {
    const char* text;
    bool accepted;
    uint8_t command;
    bool tunnel;
};

TEST(ConsoleCommand, TwoHexDigitsAndTheTunnelSuffix)
{
    // The cases show the rules. Two hex digits in either case are required. A third 'B' or 'b'
    // marks the tunnel, and any other third character, as in "10x", is accepted without it. A 'g',
    // a leading space or empty text is refused.
    const CommandCase cases[] = {
        {"0a", true, 0x0A, false},  {"0A", true, 0x0A, false}, {"ff", true, 0xFF, false},
        {"10B", true, 0x10, true},  {"10b", true, 0x10, true}, {"10x", true, 0x10, false},
        {"85B01", true, 0x85, true}, {"1g", false, 0, false},   {"1G", false, 0, false},
        {"g1", false, 0, false},    {" 1", false, 0, false},   {"", false, 0, false},
        // A lone digit names no command for sure: refused rather than guessed.
        {"1", false, 0, false},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t command = 0;
        EXPECT_EQ(parseConsoleCommand(c.text, command), c.accepted);
        // The command byte is compared only for accepted text, since nothing is expected of it
        // otherwise.
        if (c.accepted) {
            EXPECT_EQ(command, c.command);
        }
        // The switch is checked for refused texts too, and each of them expects false.
        EXPECT_EQ(consoleTunnelSwitch(c.text), c.tunnel);
    }
}

TEST(ConsoleCommand, ParseHexBytesCountsCompleteBytesAndStopsAtN)
{
    struct Case {
        const char* text;
        int n;
        int result;
        std::vector<uint8_t> bytes;
    };
    // The cases show the rules. At most n pairs are read, and the result counts complete bytes:
    // "0a1" with n 2 gives 1. A bad digit inside a pair, as in "1x", gives -1, and empty text
    // gives 0.
    const Case cases[] = {
        {"0a1", 2, 1, {0x0A}},          // the lone last digit is no byte
        {"12g", 1, 1, {0x12}},          // what lies past n bytes is not looked at
        {"DEADbeef", 4, 4, {0xDE, 0xAD, 0xBE, 0xEF}},
        {"", 3, 0, {}},
        {"1x", 1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The buffer starts zeroed, and 8 bytes cover the largest n in the table.
        std::array<uint8_t, 8> out{};
        ASSERT_EQ(parseHexBytes(c.text, c.n, out.data()), c.result);
        for (size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(out[i], c.bytes[i]);
    }
    EXPECT_EQ(hexDigitValue('f'), 15);
    // A non-hex character reports -1.
    EXPECT_EQ(hexDigitValue('G'), -1);
}

struct DataCase {
    const char* text;
    std::vector<uint8_t> bytes;
};

TEST(ConsoleData, EscapesBecomeBytes)
{
    // The cases show the rules. After "\x" or "\X", the next two characters become one byte, and a
    // non-hex character counts as 15 in its half. For example, "\xG1" gives 0xF1, and "\x\x" gives
    // 0xFF. A backslash before any other character sends that character itself, as "\n" gives 'n'.
    const DataCase cases[] = {
        {"\\x41\\x42C", {0x41, 0x42, 0x43}},
        {"\\X7f", {0x7F}},
        {"a\\", {0x61}},            // a backslash at the end sends nothing for itself
        {"a\\x4", {0x61}},          // nor an escape cut short
        {"a\\x", {0x61}},
        {"\\\\", {'\\'}},
        {"\\n", {'n'}},
        {"\\xG1", {0xF1}},          // a non-hex character counts as 15 in its half
        {"\\x4Z", {0x4F}},
        {"\\x\\x", {0xFF}},
        {"", {}},
    };
    for (const DataCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::array<uint8_t, kMaxFrameData> out{};
        // The converter returns the byte count. The next test shows -1 when the output would
        // overflow.
        const int length = convertConsoleData(c.text, out);
        ASSERT_EQ(length, static_cast<int>(c.bytes.size()));
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + length), c.bytes);
    }
}

TEST(ConsoleData, MoreBytesThanTheRoomAreRefusedAndNothingWrittenPastIt)
{
    for (const size_t room : {kMaxFrameData, kConsoleTunnelMaxPayload}) {
        SCOPED_TRACE(room);
        // One guard byte of 0xEE sits just past the span passed to the converter.
        std::vector<uint8_t> out(room + 1, 0xEE);
        const std::span<uint8_t> limited(out.data(), room);
        // Exactly room plain characters fit and are all counted.
        EXPECT_EQ(convertConsoleData(std::string(room, 'a'), limited), static_cast<int>(room));
        std::string escaped;
        // room plus one escapes, each worth one byte, is exactly one byte too many.
        for (size_t i = 0; i <= room; ++i)
            escaped += "\\x41";
        EXPECT_EQ(convertConsoleData(escaped, limited), -1);
        // The guard byte must be untouched, so the converter stops before writing the extra byte.
        EXPECT_EQ(out[room], 0xEE);
    }
    // The tunnel's request line must fit one module write in one frame.
    EXPECT_EQ(kConsoleTunnelMaxPayload + 9, kMaxFrameData);
}

TEST(ConsoleLines, RequestAsTyped)
{
    // A request line is "\x", the command, a space, the data text as typed, and "\n". The second
    // call shows that with the tunnel flag, a typed "10b" comes out as "10B".
    EXPECT_EQ(consoleRequestLine("10", false, "abc"), "\\x10 abc\n");
    EXPECT_EQ(consoleRequestLine("10b", true, "\\x41"), "\\x10B \\x41\n");
    EXPECT_EQ(consoleRequestLine("F4", false, ""), "\\xF4 \n");
}

// Builds a reply whose byte 0 counts the code byte plus the data. For example, code 5 with data 01
// 41 gives bytes 03 05 01 41 and a count of 2 + kMinFrameBytes.
Response frame(uint8_t code, const std::vector<uint8_t>& data)
{
    Response response;
    response.bytes[0] = static_cast<uint8_t>(data.size() + 1);
    response.bytes[1] = code;
    for (size_t i = 0; i < data.size(); ++i)
        response.bytes[2 + i] = data[i];
    response.count = static_cast<int>(data.size() + kMinFrameBytes);
    return response;
}

TEST(ConsoleLines, ReplyInHexAndAsCharacters)
{
    // The reply line holds the code in hex, the data in hex, and the data again as quoted
    // characters, with a control byte shown as '?'. In the third call, 0xC1 shows as 'A' and 0x9F
    // as '?', so only the low seven bits decide.
    EXPECT_EQ(consoleReplyLine(frame(5, {0x01, 0x41})), "05 - 0141 - \"?A\"\n");
    EXPECT_EQ(consoleReplyLine(frame(0xFE, {})), "FE -  - \"\"\n");
    EXPECT_EQ(consoleReplyLine(frame(1, {0xC1, 0x20, 0x9F})), "01 - C1209F - \"A ?\"\n");
    const std::string longest = consoleReplyLine(frame(1, std::vector<uint8_t>(kLargestReceivedData, 0x30)));
    // The longest possible reply line has exactly the length consoleReplyLineLength reports.
    EXPECT_EQ(longest.size(), consoleReplyLineLength(kLargestReceivedData));
}

TEST(ConsoleHistoryRing, ARepeatTakesOneSlotAndUpRecallsIt)
{
    ConsoleHistory history;
    history.store("10", "abc");
    history.store("10", "abc");
    history.store("20", "");
    // The repeated store of "10","abc" took no new slot, so "20" went into slot 1.
    EXPECT_EQ(history.lastStored(), 1);
    // The entries still show the last command; Up goes one back, past the repeat.
    const ConsoleTexts up = history.browse(-1, "20", "");
    EXPECT_EQ(up.command, "10");
    EXPECT_EQ(up.data, "abc");
    // Going Up from slot 0 wraps to the last slot, which is still empty.
    EXPECT_EQ(history.browse(-1, up.command, up.data).command, "");
    EXPECT_EQ(history.browseIndex(), kHistorySlots - 1);
}

TEST(ConsoleHistoryRing, ElevenUpsAfterTenSendsWrapThroughEmptySlots)
{
    ConsoleHistory history;
    for (int i = 0; i < 10; ++i)
        history.store("0" + std::to_string(i), "d" + std::to_string(i));
    std::string command = "09", data = "d9";
    std::vector<std::string> seen;
    for (int i = 0; i < 11; ++i) {
        const ConsoleTexts texts = history.browse(-1, command, data);
        command = texts.command;
        data = texts.data;
        seen.push_back(command);
    }
    const std::vector<std::string> expected = {"08", "07", "06", "05", "04", "03", "02", "01", "00", "", ""};
    EXPECT_EQ(seen, expected);
    // The first nine Ups reach slot 0. The next two wrap to slots kHistorySlots - 1 and
    // kHistorySlots - 2, which are empty.
    EXPECT_EQ(history.browseIndex(), kHistorySlots - 2);
    // Down twice comes back round to the first command.
    history.browse(+1, command, data);
    EXPECT_EQ(history.browse(+1, "", "").command, "00");
}

TEST(ConsoleHistoryRing, BrowsingKeepsWhatWasTypedInTheSlotLeft)
{
    ConsoleHistory history;
    history.store("01", "one");
    history.store("02", "two");
    history.browse(-1, "02", "two edited");
    // The texts passed to browse are saved into the slot being left, so an edit made while
    // browsing is kept.
    EXPECT_EQ(history.slot(1).data, "two edited");
}

TEST(ConsoleHistoryRing, TextsAreCutToTheSlotWithoutSplittingACharacter)
{
    ConsoleHistory history;
    // 98 ASCII bytes and a two-byte character: the character does not fit the 99 bytes whole.
    const std::string data = std::string(98, 'a') + "\xC3\xA9" + "tail";
    history.store("10Bextra", data);
    const ConsoleTexts stored = history.slot(0);
    // The command text is cut to "10B".
    EXPECT_EQ(stored.command, "10B");
    EXPECT_EQ(stored.data, std::string(98, 'a'));
    // The same long texts again count as a repeat.
    history.store("10Bextra", data);
    // The cut texts equal the stored slot, so the second store counts as a repeat and takes no new
    // slot.
    EXPECT_EQ(history.lastStored(), 0);
    history.store("10", std::string(kHistoryDataChars + 20, 'b'));
    // Plain ASCII data is cut to exactly kHistoryDataChars bytes.
    EXPECT_EQ(history.slot(1).data.size(), kHistoryDataChars);
}

}  // namespace
