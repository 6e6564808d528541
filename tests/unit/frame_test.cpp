/*
 * Checks the link frame code from both ends. encodeFrameText turns a code and data bytes into a
 * text of '!', hex digits and '#', and framePieceReport cuts that text into output reports.
 * FrameReceiver takes input reports, buffers their text until a frame is complete, then decodes it
 * into a Response. The helpers here build input reports the way a device cuts a text, so every
 * receiver test goes through feedReport as live traffic does. A receiver keeps state between
 * frames: a decoded frame may leave a second one pending for takePending, and bad text empties the
 * buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/link/frame.h"

namespace {

// Returns the encoded text, or an empty string when encodeFrameText reports length 0, as the tests
// below expect for data longer than kMaxFrameData.
std::string encode(uint8_t code, std::vector<uint8_t> data)
{
    char text[kFrameTextCapacity];
    const size_t n = encodeFrameText(code, data.data(), data.size(), text);
    return std::string(text, n);
}

// Input reports as a device would cut a text: 7 characters each, "more" on all but the last.
std::vector<InputReport> inputReports(const std::string& text)
{
    std::vector<InputReport> reports;
    for (size_t at = 0; at < text.size(); at += kReportTextChars) {
        // The last report takes what is left: a 16-character text gives reports of 7, 7 and 2
        // characters.
        const size_t n = std::min(kReportTextChars, text.size() - at);
        InputReport r{};
        // Byte 0 packs kInputHasText, the character count shifted left by one, and
        // kInputMoreFollows on every report but the last; the text follows from byte 1, and unused
        // bytes stay zero.
        r[0] = static_cast<uint8_t>(kInputHasText | (n << 1) | (at + n < text.size() ? kInputMoreFollows : 0));
        std::memcpy(r.data() + 1, text.data() + at, n);
        reports.push_back(r);
    }
    return reports;
}

// Only the result of the last report counts, so this is true when the final report completes a
// frame, whatever happened to earlier text.
bool feedAll(FrameReceiver& rx, const std::string& text)
{
    FrameReceiver::Feed last = FrameReceiver::Feed::Ignored;
    for (const auto& r : inputReports(text))
        last = rx.feedReport(r.data());
    return last == FrameReceiver::Feed::Complete;
}

TEST(FrameText, FixedFrames)
{
    // Consistent with the rule below, adding 0x55 once for each of the two counted bytes: 0x01 +
    // 0x01 + 2 * 0x55 = 0xAC.
    EXPECT_EQ(encode(0x01, {}), "!0101AC#");
    // length 3, code 5, data 0x34 0x10: 0x03 + 0x05 + 0x34 + 0x10 + 4 * 0x55 = 0x1A0
    EXPECT_EQ(encode(0x05, {0x34, 0x10}), "!03053410A0#");
    // One data byte too many gives no text at all.
    EXPECT_EQ(encode(0x01, std::vector<uint8_t>(kMaxFrameData + 1)), "");
    // '!', two length digits, two code digits, two digits per data byte, two checksum digits and
    // '#' make 2n + 8 characters.
    EXPECT_EQ(encode(0x01, std::vector<uint8_t>(kMaxFrameData)).size(), 2 * kMaxFrameData + 8);
}

TEST(FrameText, PieceHeaders)
{
    struct Case {
        size_t dataBytes;
        std::vector<uint8_t> headers;
    };
    // By 2n + 8 these frames are 8, 14 and 16 characters long and split into 2, 2 and 3 pieces;
    // only the header in byte 1 differs, byte 0 stays zero.
    const Case cases[] = {
        {0, {0x0F, 0xC2}},           // 8 characters
        {3, {0x0F, 0xCE}},           // 14 characters: the last piece is full
        {4, {0x0F, 0x0E, 0xC4}},     // 16 characters
    };
    for (const Case& c : cases) {
        char text[kFrameTextCapacity];
        std::vector<uint8_t> data(c.dataBytes, 0x7E);
        const size_t n = encodeFrameText(0x06, data.data(), data.size(), text);
        ASSERT_EQ(framePieceCount(n), c.headers.size());
        for (size_t i = 0; i < c.headers.size(); ++i) {
            const OutputReport r = framePieceReport(text, n, i);
            EXPECT_EQ(r[0], 0);
            EXPECT_EQ(r[1], c.headers[i]) << "data " << c.dataBytes << " piece " << i;
        }
    }
    // The poll report is fixed: every byte but its header is zero.
    const OutputReport poll = pollReport();
    EXPECT_EQ(poll, (OutputReport{0, 0x60, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(FrameReceiverTest, RandomFramesRoundTrip)
{
    std::mt19937 random(7);
    // One receiver serves all 500 frames, so each decode must leave nothing buffered or pending
    // for the next; the fixed seed makes any failure repeat. Data lengths run from 0 to
    // kMaxFrameData inclusive.
    FrameReceiver rx;
    for (int round = 0; round < 500; ++round) {
        std::vector<uint8_t> data(random() % (kMaxFrameData + 1));
        for (auto& b : data)
            b = static_cast<uint8_t>(random());
        const auto code = static_cast<uint8_t>(random());
        ASSERT_TRUE(feedAll(rx, encode(code, data)));
        Response response;
        ASSERT_TRUE(rx.decode(response));
        EXPECT_EQ(response.code(), code);
        EXPECT_EQ(std::vector<uint8_t>(response.data(), response.data() + response.dataLength()), data);
        EXPECT_FALSE(rx.pending());
    }
}

TEST(FrameReceiverTest, SecondFrameStaysPending)
{
    FrameReceiver rx;
    // Both frames arrive in one run of reports, so the second is still held after the first
    // decodes.
    ASSERT_TRUE(feedAll(rx, encode(1, {1}) + encode(6, {2, 3})));
    Response response;
    ASSERT_TRUE(rx.decode(response));
    EXPECT_EQ(response.code(), 1);
    // takePending moves the held second frame into place for the next decode.
    EXPECT_TRUE(rx.takePending());
    ASSERT_TRUE(rx.decode(response));
    EXPECT_EQ(response.code(), 6);
    EXPECT_EQ(response.dataByte(1), 3);
    EXPECT_EQ(response.dataByte(2), 0);  // past the data
    EXPECT_FALSE(rx.pending());
}

TEST(FrameReceiverTest, BadTextIsDroppedWhole)
{
    const std::string good = encode(1, {0x42});
    const std::string cases[] = {
        "!0101ac#",                // lower case
        "0101AC#",                 // no start
        "!0101AD#",                // checksum
        "!0201AD#",                // length field
        "!#",                      // nothing
        "!0055#",                  // no room for a code
        "!0101A",                  // odd digit count
        "!01G1AC#",                // not a digit
    };
    // Each bad text is followed by a good frame in the same stream, yet decode fails and the
    // buffer ends empty: the good frame is dropped along with the bad text.
    for (const std::string& text : cases) {
        FrameReceiver rx;
        feedAll(rx, text + good);
        Response response;
        // A marker value shows whether the failed decode wrote into the response.
        response.count = 99;
        EXPECT_FALSE(rx.decode(response)) << text;
        EXPECT_EQ(response.count, 99) << "a failed decode leaves the last frame alone";
        EXPECT_EQ(rx.bufferedLength(), 0u) << text;
        EXPECT_FALSE(rx.pending());
    }
}

TEST(FrameReceiverTest, ReportsWithoutTextAreIgnoredAndLongTextOverflows)
{
    FrameReceiver rx;
    const InputReport noText{0x0E, '!', '0', '1', '0', '1', 'A', 'C'};
    EXPECT_EQ(rx.feedReport(noText.data()), FrameReceiver::Feed::Ignored);
    EXPECT_EQ(rx.bufferedLength(), 0u);

    InputReport more{};
    more[0] = kInputHasText | kInputMoreFollows | (7 << 1);
    std::memset(more.data() + 1, 'A', 7);
    // Each full 7-character report with the more flag asks for more, so the buffer grows to the
    // largest multiple of 7 under kRxTextLimit.
    for (size_t i = 0; i < kRxTextLimit / 7; ++i)
        ASSERT_EQ(rx.feedReport(more.data()), FrameReceiver::Feed::NeedMore);
    EXPECT_EQ(rx.bufferedLength(), kRxTextLimit / 7 * 7);  // 1001
    // The report that would cross the limit returns Overflow and empties the buffer.
    EXPECT_EQ(rx.feedReport(more.data()), FrameReceiver::Feed::Overflow);
    EXPECT_EQ(rx.bufferedLength(), 0u);
}

}  // namespace
