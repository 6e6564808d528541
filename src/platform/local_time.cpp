// The local time of whichever wall clock the program links.
#include "platform/clock.h"

#include <ctime>

WallTime platformLocalTime()
{
    const time_t now = platformWallClock().tv_sec;
    tm local{};
    localtime_r(&now, &local);
    return WallTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}
