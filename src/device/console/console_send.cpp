/*
 * Turns a hand-typed command text and data text into one request. It parses both texts, stores
 * them in the history and logs the request line. It then sends the request either straight over
 * the link or through the module tunnel, as the command text selects. Finally it may wait for the
 * reply and log it. Both texts are parsed before anything is stored, logged or sent, so a rejected
 * input leaves no trace.
 */
#include "device/console/console_send.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/console/console_history.h"
#include "core/console/console_text.h"
#include "device/console/console_tunnel.h"
#include "core/console/log.h"
#include "device/link/link.h"

namespace {

// A data text that fits a frame is at most 4 characters per byte ("\xHH") and
// an escape cut short at its end, so its request line fits one log entry.
constexpr size_t kLongestDataText = 4 * kMaxFrameData + 3;
constexpr size_t kLongestRequestLine = 2 + 2 + 1 + 1 + kLongestDataText + 1;  // "\x", digits, "B", blank, text, LF
// This breaks the build if kMaxFrameData grows beyond what one log entry can hold.
static_assert(kLongestRequestLine <= kLogLongestEntry, "the log takes the longest request line whole");

void logLine(const std::string& line, LogDirection direction)
{
    appendLogEntry(reinterpret_cast<const uint8_t*>(line.data()), line.size(), direction);
}

// The reply line as logged; empty when none came.
std::string awaitDirectReply()
{
    // The first frame that arrives within the polls is taken as the reply, whatever its code.
    for (int i = 0; i < kConsoleReplyExchanges; ++i) {
        if (linkExchange() == 1) {
            std::string line = consoleReplyLine(linkResponse());
            logLine(line, LogDirection::Received);
            return line;
        }
    }
    return {};
}

}  // namespace

ConsoleSendResult consoleSend(std::string_view commandText, std::string_view dataText, ConsoleReply replyWait,
                              std::string* replyLine)
{
    const bool awaitReply = replyWait == ConsoleReply::Await;
    if (replyLine)
        replyLine->clear();
    std::string answer;
    uint8_t command = 0;
    if (!parseConsoleCommand(commandText, command))
        return ConsoleSendResult::BadCommand;
    const bool tunnel = consoleTunnelSwitch(commandText);

    std::array<uint8_t, kMaxFrameData> data{};
    // In the tunnel, the payload is bounded by the module's line rather than by the frame.
    // convertConsoleData returns a negative value when the text does not fit the room.
    const size_t room = tunnel ? kConsoleTunnelMaxPayload : kMaxFrameData;
    const int length = convertConsoleData(dataText, std::span<uint8_t>(data.data(), room));
    if (length < 0)
        return ConsoleSendResult::DataTooLong;

    consoleHistory().store(commandText, dataText);
    logLine(consoleRequestLine(commandText, tunnel, dataText), LogDirection::Sent);

    if (tunnel) {
        char reply[kConsoleTunnelReplySize] = {};
        const bool answered = consoleTunnelRequest(command, data.data(), static_cast<size_t>(length), reply);
        if (answered && awaitReply) {
            // strnlen keeps the text within kConsoleTunnelReplyText bytes, and a line feed then
            // ends the line as it is logged.
            std::string line(reply, strnlen(reply, kConsoleTunnelReplyText));
            line += '\n';
            logLine(line, LogDirection::Received);
            answer = line;
        }
    } else {
        // The send's result is not checked, so Sent is returned even when nothing went out.
        linkSend(command, data.data(), static_cast<size_t>(length));
        if (awaitReply)
            answer = awaitDirectReply();
    }
    if (replyLine)
        *replyLine = std::move(answer);
    return ConsoleSendResult::Sent;
}
