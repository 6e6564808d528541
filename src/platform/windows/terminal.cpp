#include "platform/terminal.h"

#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

void platformUseUtf8Terminal()
{
    // The console shows the legacy code page unless told otherwise; the texts are UTF-8.
    ::SetConsoleOutputCP(CP_UTF8);
}

bool platformStandardOutputIsTerminal()
{
    // The station rewrites its lines with the terminal's escape sequences:
    // a console that will not take them gets plain lines instead.
    if (::_isatty(::_fileno(stdout)) == 0)
        return false;
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return ::GetConsoleMode(out, &mode) != 0 &&
           ::SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool platformStandardErrorIsTerminal()
{
    return ::_isatty(::_fileno(stderr)) != 0;
}

void platformWriteStandardErrorNow(const char* text)
{
    // Ctrl+C's handler runs on a thread of its own here. _write on the text
    // mode descriptor turns each line feed into CR LF, as stderr's stream
    // does; one call, since what it counts as written leaves those CRs out.
    ::_write(::_fileno(stderr), text, static_cast<unsigned>(std::strlen(text)));
}
