// The real clock: what the shipped programs link.
#include "platform/clock.h"

#include <windows.h>

#include "platform/windows/file_time_units.h"

void platformSleepMilliseconds(unsigned milliseconds)
{
    ::Sleep(milliseconds);
}

uint64_t platformMonotonicMilliseconds()
{
    // Milliseconds since system start, for deadlines rather than dates.
    return ::GetTickCount64();
}

timespec platformWallClock()
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    // The two 32-bit halves joined into one count of 100-ns units since 1601.
    const uint64_t units = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const uint64_t since1970 = units - kFileTimeAt1970;
    // The remainder is whole 100-ns units: 37 left over gives tv_nsec 3700.
    return timespec{static_cast<time_t>(since1970 / kFileTimeUnitsPerSecond),
                    static_cast<long>(since1970 % kFileTimeUnitsPerSecond * 100u)};
}
