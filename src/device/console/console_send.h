// One hand-typed console command, from its two texts to the device and into
// the log. Device I/O: no window here, so that the command line can reuse it.
#pragma once

#include <string>
#include <string_view>

enum class ConsoleSendResult {
    Sent,            // logged and handed to the link or the tunnel (nowhere when no device is open)
    BadCommand,      // the command text is not two hex digits: nothing sent, logged or stored
    DataTooLong,     // the data would not fit one frame (or the tunnel's line): nothing sent, logged or stored
};

constexpr int kConsoleReplyExchanges = 99;

// The console's "response" switch: whether a send waits for the device's reply.
enum class ConsoleReply {
    Await,
    DontAwait,
};

// Parses the command text (two hex digits, a third character "B" or "b" for
// the module tunnel) and the data text (with its escapes), stores the texts
// in the history, logs the request, sends it and, when it awaits the reply,
// waits for it (up to 99 exchanges directly) and logs it. `replyLine`, when
// given, receives the reply line as logged, or stays empty when none came.
ConsoleSendResult consoleSend(std::string_view commandText, std::string_view dataText, ConsoleReply replyWait,
                              std::string* replyLine = nullptr);
