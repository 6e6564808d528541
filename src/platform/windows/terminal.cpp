#include "platform/terminal.h"

#include <io.h>
#include <windows.h>

#include <cstdio>

void platformUseUtf8Terminal()
{
    // The console shows the legacy code page unless told otherwise; the texts are UTF-8.
    ::SetConsoleOutputCP(CP_UTF8);
}

bool platformStandardErrorIsTerminal()
{
    return ::_isatty(::_fileno(stderr)) != 0;
}
