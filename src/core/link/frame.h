// The device's frame protocol, computed without a device: a command or a reply
// is ASCII hex between "!" and "#" (length, code, data, checksum), cut into
// pieces of up to 7 characters, one piece per HID report.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t kReportTextChars = 7;    // characters of frame text per report
constexpr size_t kOutputReportSize = 9;   // report number 0, piece header, 7 characters
constexpr size_t kInputReportSize = 8;    // piece header, 7 characters
constexpr size_t kMaxFrameData = 125;     // data bytes per frame the sender accepts
constexpr size_t kFrameTextCapacity = 260;  // 2 * (125 + 3) + 2 characters and the NUL
constexpr size_t kRxTextSize = 1024;      // reassembly buffer
constexpr size_t kRxTextLimit = 1007;     // more buffered text than this without a frame end is dropped
constexpr size_t kResponseSize = 1024;
constexpr size_t kMinFrameBytes = 3;      // length, code, checksum

// Output piece header: characters * 2, +1 on the first piece, +0xC0 on the last.
constexpr uint8_t kPieceFirst = 0x01;
constexpr uint8_t kPieceLast = 0xC0;
constexpr uint8_t kPollHeader = 0x60;
// Input piece header bits.
constexpr uint8_t kInputHasText = 0x40;
constexpr uint8_t kInputMoreFollows = 0x20;

constexpr uint8_t kTextMessageCode = 0xFF;  // a device text message, logged and skipped

using OutputReport = std::array<uint8_t, kOutputReportSize>;
using InputReport = std::array<uint8_t, kInputReportSize>;

// Sum of (byte + 0x55) over the bytes, modulo 256.
uint8_t frameChecksum(const uint8_t* bytes, size_t count);

// Builds the NUL-terminated frame text of one command in `text`. Returns the
// number of characters (2 * length + 8), or 0 when the data does not fit a frame.
size_t encodeFrameText(uint8_t code, const uint8_t* data, size_t length, char (&text)[kFrameTextCapacity]);

// Number of output reports that carry a frame text of this many characters.
size_t framePieceCount(size_t textLength);

// The output report for piece `index` (0-based) of a frame text.
OutputReport framePieceReport(const char* text, size_t textLength, size_t index);

// The report that asks the device for its next pending frame.
OutputReport pollReport();

// The last decoded frame: byte 0 length field, byte 1 code, then data, then checksum.
struct Response {
    uint8_t bytes[kResponseSize] = {};
    int count = 0;  // decoded bytes, length field and checksum included

    uint8_t code() const { return bytes[1]; }
    const uint8_t* data() const { return bytes + 2; }
    int dataLength() const { return count >= static_cast<int>(kMinFrameBytes) ? count - 3 : 0; }
    // Data byte `index`, or 0 past the end of this frame's data.
    uint8_t dataByte(int index) const { return index >= 0 && index < dataLength() ? bytes[2 + index] : 0; }
};

// Reassembles received frame text and decodes frames from it.
class FrameReceiver {
public:
    enum class Feed {
        Ignored,   // the report carries no frame text
        NeedMore,  // more pieces of this frame follow
        Overflow,  // too much text without a frame end: the buffer was emptied
        Complete,  // a frame end may be buffered: decode
    };

    // Takes one 8-byte input report.
    Feed feedReport(const uint8_t* report);

    // True (and cleared) when text of a further frame is buffered from an earlier decode.
    bool takePending();
    bool pending() const { return pending_; }

    // Decodes the frame at the start of the buffered text into `out`. On success
    // the text after the frame end moves to the front (setting pending when any
    // remains). On failure the whole buffer is dropped and `out` is left alone.
    bool decode(Response& out);

    void clear();
    size_t bufferedLength() const { return length_; }

private:
    char text_[kRxTextSize] = {};
    size_t length_ = 0;
    bool pending_ = false;
};
