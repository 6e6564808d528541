// send: one command typed as in the console, by the console's own rules, and
// its reply line as the console logs it.
#include <iostream>

#include "cli/cli_live.h"
#include "device/console/console_send.h"

CliResult runSend(const CliOptions& options)
{
    std::string reply;
    switch (consoleSend(options.argument, options.data, ConsoleReply::Await, &reply)) {
    case ConsoleSendResult::BadCommand:
        return CliResult{kCliExitUsage, "send takes a command code of two hex digits"};
    case ConsoleSendResult::DataTooLong:
        return CliResult{kCliExitUsage, "send's data does not fit one frame"};
    case ConsoleSendResult::Sent:
        break;
    }
    if (reply.empty())
        return cliFailure("no reply from the device");
    std::cout << reply << std::flush;
    return {};
}
