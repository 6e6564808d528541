/*
 * Terminal queries by isatty on the standard descriptors; UTF-8 setup has nothing to do here.
 */
#include "platform/terminal.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

void platformUseUtf8Terminal() {}

bool platformStandardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) != 0;
}

bool platformStandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) != 0;
}

void platformWriteStandardErrorNow(const char* text)
{
    // write(2) is safe in a signal handler; stdio is not.
    size_t left = std::strlen(text);
    // Loops over partial writes and retries after EINTR; any other error or a zero write stops
    // without a report.
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}
