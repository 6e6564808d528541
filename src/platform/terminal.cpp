#include "platform/terminal.h"

#include <unistd.h>

void platformUseUtf8Terminal() {}

bool platformStandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) != 0;
}
