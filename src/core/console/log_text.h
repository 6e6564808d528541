// The log text, computed without a window or a file: entries formatted into
// timestamped 7-bit lines with CR LF ends, kept in a buffer of fixed size whose
// oldest part gives way when it is nearly full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/link/frame.h"
#include "platform/clock.h"

enum class LogDirection { Sent, Received };

constexpr size_t kLogCapacity = 200000;  // bytes of log text, the terminating zero included
constexpr size_t kLogDropBytes = 50000;  // oldest bytes dropped when the text is nearly full
constexpr size_t kLogLowWater = 2047;    // this many free bytes or fewer: drop before appending
// "[2017.03.14 09:05:11]< ": written before the first character of every line.
constexpr size_t kLogTimestampLength = 23;
constexpr char kLogSentMarker = '<';
constexpr char kLogReceivedMarker = '>';

// The largest frame the receiver can decode: its text, "!" and "#" included,
// stays within kRxTextLimit characters, two per byte.
constexpr size_t kLargestReceivedData = (kRxTextLimit - 2) / 2 - kMinFrameBytes;
// The longest entry any caller makes: the console's reply line for the largest
// frame (code, data in hex, data as characters, separators and line feed).
constexpr size_t kLogLongestEntry = 3 * kLargestReceivedData + 11;
// Formatted, an entry takes at most: the leading line feed of a sent entry, and
// for every byte a timestamp (when it starts a line) and two characters (CR LF).
constexpr size_t kLogScratchSize = 1 + kLogLongestEntry * (kLogTimestampLength + 2);
static_assert(kLogScratchSize < kLogDropBytes, "one drop must always make room for one entry");

class LogText {
public:
    LogText();

    struct Appended {
        std::string_view text;  // the formatted entry, as added at the end
        bool dropped = false;   // the oldest part gave way first: a view must reload the whole text
    };

    // Formats one entry with the time `now` and appends it. A zero byte ends
    // the entry; bytes past kLogLongestEntry are not taken. The returned text
    // stays valid until the next append.
    Appended append(const uint8_t* bytes, size_t count, LogDirection direction, const WallTime& now);

    // Empties the text. A line that was open stays open: what follows it
    // continues that line without a timestamp.
    void clear();

    std::string_view text() const { return {buffer_.get(), end_}; }
    // Bytes still free of kLogCapacity.
    size_t freeBytes() const { return kLogCapacity - end_; }

private:
    size_t format(const uint8_t* bytes, size_t count, LogDirection direction, const WallTime& now);
    void dropOldest();

    std::unique_ptr<char[]> buffer_;   // kLogCapacity bytes, zero-terminated at end_
    std::unique_ptr<char[]> scratch_;  // kLogScratchSize bytes: one formatted entry
    size_t end_ = 0;
    bool lineStart_ = true;
};

// The timestamp of a line: "[%04d.%02d.%02d %02d:%02d:%02d]%c " (always
// kLogTimestampLength characters; out-of-range fields are clamped).
void formatLogTimestamp(const WallTime& now, char marker, char (&out)[kLogTimestampLength + 1]);
