/*
 * Builds outgoing frame text, slices it into HID output reports, and reassembles incoming report
 * pieces into text that FrameReceiver decodes into Response frames. To send, call encodeFrameText,
 * then framePieceReport for each index below framePieceCount, in order. To receive, call
 * feedReport once per input report until it returns Complete, then call decode. When decode leaves
 * text behind, it sets pending, and takePending tells the caller to decode again without waiting
 * for a new report.
 */
#include "core/link/frame.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes two upper-case hex characters, high nibble first, with no terminator: 0x3A gives "3A".
void putHexByte(char* out, uint8_t value)
{
    out[0] = kHexDigits[value >> 4];
    out[1] = kHexDigits[value & 0x0F];
}

// Upper-case hex digits only: the device never sends lower case, so lower case
// means a damaged frame.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// Only the low byte of the sum is kept, through the cast: bytes {0x01, 0x02} give 0x56 + 0x57 =
// 0xAD.
uint8_t frameChecksum(const uint8_t* bytes, size_t count)
{
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i] + 0x55u;
    return static_cast<uint8_t>(sum);
}

size_t encodeFrameText(uint8_t code, const uint8_t* data, size_t length, char (&text)[kFrameTextCapacity])
{
    // The largest case is 125 data bytes, which makes 128 frame bytes: 1 + 256 + 1 characters and
    // the NUL, 259 in all, within the capacity of 260.
    if (length > kMaxFrameData || (length > 0 && data == nullptr))
        return 0;
    uint8_t bytes[kMaxFrameData + kMinFrameBytes];
    // The length field counts the code byte as well as the data, so a command with no data has
    // field 1: code 0x01 becomes "!0101AC#".
    bytes[0] = static_cast<uint8_t>(length + 1);
    bytes[1] = code;
    if (length > 0)
        std::memcpy(bytes + 2, data, length);
    bytes[length + 2] = frameChecksum(bytes, length + 2);

    size_t pos = 0;
    text[pos++] = '!';
    for (size_t i = 0; i < length + kMinFrameBytes; ++i, pos += 2)
        putHexByte(text + pos, bytes[i]);
    text[pos++] = '#';
    text[pos] = '\0';
    return pos;
}

size_t framePieceCount(size_t textLength)
{
    // Ceiling division: the 8-character "!0101AC#" takes two reports, carrying 7 characters and
    // then 1.
    return (textLength + kReportTextChars - 1) / kReportTextChars;
}

OutputReport framePieceReport(const char* text, size_t textLength, size_t index)
{
    OutputReport report{};
    const size_t start = index * kReportTextChars;
    if (start >= textLength)
        return report;
    const size_t chars = std::min(kReportTextChars, textLength - start);
    const bool first = index == 0;
    const bool last = start + chars == textLength;
    report[0] = 0;  // report number
    // The first piece of a two-piece frame gets 7*2+1 = 15, and its last piece with 1 character
    // gets 2+0xC0 = 0xC2. A frame that fits in one piece gets both flags.
    report[1] = static_cast<uint8_t>(chars * 2 + (first ? kPieceFirst : 0) + (last ? kPieceLast : 0));
    std::memcpy(report.data() + 2, text + start, chars);
    return report;
}

// Byte 0 stays 0 as the report number, the same as in framePieceReport.
OutputReport pollReport()
{
    OutputReport report{};
    report[1] = kPollHeader;
    return report;
}

FrameReceiver::Feed FrameReceiver::feedReport(const uint8_t* report)
{
    const uint8_t header = report[0];
    if (!(header & kInputHasText))
        return Feed::Ignored;
    // Bits 1 to 3 of the header hold the character count, 0 to 7.
    const size_t chars = (header >> 1) & 7;
    // Cut at the limit first so nothing is ever written past the buffer.
    const size_t room = kRxTextSize - 1 - length_;
    std::memcpy(text_ + length_, report + 1, std::min(chars, room));
    length_ += std::min(chars, room);
    // The buffer can hold up to 1023 characters, but more than 1007 without a successful decode
    // drops everything.
    if (length_ > kRxTextLimit) {
        clear();
        return Feed::Overflow;
    }
    // Complete only means the sender's piece sequence ended; decode still checks that the text is
    // a whole, valid frame.
    return (header & kInputMoreFollows) ? Feed::NeedMore : Feed::Complete;
}

bool FrameReceiver::takePending()
{
    const bool was = pending_;
    pending_ = false;
    return was;
}

bool FrameReceiver::decode(Response& out)
{
    uint8_t bytes[kRxTextSize / 2];
    size_t count = 0;
    size_t pos = 1;
    // Parsing stops at '#' or at the end of the buffered text. A trailing lone hex digit gets low
    // = -1 and fails the frame.
    bool valid = length_ > 0 && text_[0] == '!';
    while (valid && pos < length_ && text_[pos] != '#') {
        const int high = hexDigitValue(text_[pos]);
        const int low = pos + 1 < length_ ? hexDigitValue(text_[pos + 1]) : -1;
        if (high < 0 || low < 0) {
            valid = false;
            break;
        }
        bytes[count++] = static_cast<uint8_t>(high * 16 + low);
        pos += 2;
    }
    // A frame holds at least its length, code and checksum; shorter text would
    // leave no response code to read.
    valid = valid && count >= kMinFrameBytes && frameChecksum(bytes, count - 1) == bytes[count - 1] &&
            static_cast<size_t>(bytes[0]) == count - 2;
    // The length field must equal count - 2: the 3 bytes {01, 01, AC} carry field 1.
    if (!valid) {
        clear();
        return false;
    }

    std::memcpy(out.bytes, bytes, count);
    out.count = static_cast<int>(count);

    // With no '#' found, pos equals length_ and all of the text is consumed; otherwise the text up
    // to and including '#' goes.
    const size_t rest = pos < length_ ? pos + 1 : length_;  // skip the "#"
    length_ -= rest;
    std::memmove(text_, text_ + rest, length_);
    // Text left over belongs to a further frame that already arrived; takePending reports it.
    pending_ = length_ > 0;
    return true;
}

void FrameReceiver::clear()
{
    length_ = 0;
    pending_ = false;
}
