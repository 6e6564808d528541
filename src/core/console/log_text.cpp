#include "core/console/log_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kSevenBits = 0x7F;

int clampField(int value, int highest)
{
    return std::clamp(value, 0, highest);
}

}  // namespace

void formatLogTimestamp(const WallTime& now, char marker, char (&out)[kLogTimestampLength + 1])
{
    // Clamped, every field has its printed width, so the text is always the same length.
    std::snprintf(out, sizeof out, "[%04d.%02d.%02d %02d:%02d:%02d]%c ", clampField(now.year, 9999),
                  clampField(now.month, 99), clampField(now.day, 99), clampField(now.hour, 99),
                  clampField(now.minute, 99), clampField(now.second, 99), marker);
}

LogText::LogText()
    : buffer_(std::make_unique<char[]>(kLogCapacity)), scratch_(std::make_unique<char[]>(kLogScratchSize))
{
}

void LogText::clear()
{
    // The line-start state is left alone: a device line that was open goes on
    // without a new timestamp, as it does in a log file that was not cleared.
    end_ = 0;
    buffer_[0] = '\0';
}

void LogText::dropOldest()
{
    const size_t dropped = std::min(kLogDropBytes, end_);
    std::memmove(buffer_.get(), buffer_.get() + dropped, end_ - dropped);
    end_ -= dropped;
    buffer_[end_] = '\0';
}

size_t LogText::format(const uint8_t* bytes, size_t count, LogDirection direction, const WallTime& now)
{
    const char marker = direction == LogDirection::Sent ? kLogSentMarker : kLogReceivedMarker;
    char* out = scratch_.get();
    size_t length = 0;
    if (direction == LogDirection::Sent) {
        // Every request starts on a line of its own, after a blank line.
        out[length++] = '\n';
        lineStart_ = true;
    }
    count = std::min(count, kLogLongestEntry);
    for (size_t i = 0; i < count; ++i) {
        if (lineStart_) {
            lineStart_ = false;
            char stamp[kLogTimestampLength + 1];
            formatLogTimestamp(now, marker, stamp);
            std::memcpy(out + length, stamp, kLogTimestampLength);
            length += kLogTimestampLength;
        }
        const auto c = static_cast<char>(bytes[i] & kSevenBits);
        if (c == '\0')
            break;
        if (c == '\r')
            continue;
        if (c == '\n') {
            out[length++] = '\r';
            out[length++] = '\n';
            lineStart_ = true;
            continue;
        }
        out[length++] = c;
    }
    return length;
}

LogText::Appended LogText::append(const uint8_t* bytes, size_t count, LogDirection direction, const WallTime& now)
{
    Appended result;
    if (freeBytes() <= kLogLowWater) {
        dropOldest();
        result.dropped = true;
    }
    const size_t length = format(bytes, count, direction, now);
    // An entry longer than the low-water room (a device text full of line
    // feeds, each gaining a CR and a timestamp) must still not run past the end.
    while (freeBytes() < length + 1) {
        dropOldest();
        result.dropped = true;
    }
    std::memcpy(buffer_.get() + end_, scratch_.get(), length);
    end_ += length;
    buffer_[end_] = '\0';
    result.text = std::string_view(scratch_.get(), length);
    return result;
}
