#include "platform/clock.h"

#include <windows.h>

void platformSleepMilliseconds(unsigned milliseconds)
{
    ::Sleep(milliseconds);
}

uint64_t platformMonotonicMilliseconds()
{
    return ::GetTickCount64();
}

WallTime platformLocalTime()
{
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    return WallTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}
