// The console's hand-typed texts and the log they end up in: the command text,
// the data text with its escapes (into a buffer of exactly one frame, or the
// tunnel's room), and the log lines made of them and of device text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/console/console_text.h"
#include "device/console/console_tunnel.h"
#include "core/console/log_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first line is the command text, the rest the data text.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string_view command = input.substr(0, newline);
    const std::string_view text = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    uint8_t code = 0;
    const bool accepted = parseConsoleCommand(command, code);
    const bool tunnel = consoleTunnelSwitch(command);
    const size_t room = tunnel ? kConsoleTunnelMaxPayload : kMaxFrameData;
    // Exactly the room, on the heap, so that a write past it is seen.
    std::vector<uint8_t> bytes(room);
    const int length = convertConsoleData(text, bytes);
    if (length > static_cast<int>(room))
        std::abort();

    static LogText log;
    const WallTime now{2026, 12, 12, 21, 0, 0};
    if (accepted && length >= 0) {
        const std::string line = consoleRequestLine(command, tunnel, text);
        log.append(reinterpret_cast<const uint8_t*>(line.data()), line.size(), LogDirection::Sent, now);
    }
    const LogText::Appended appended = log.append(data, size, LogDirection::Received, now);
    if (appended.text.size() > kLogScratchSize || log.freeBytes() == 0 || log.text().size() + log.freeBytes() != kLogCapacity)
        std::abort();
    for (const char c : appended.text)
        if (static_cast<uint8_t>(c) & 0x80)
            std::abort();
    return 0;
}
