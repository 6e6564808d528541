// Time services of the operating system: sleeping and the two clocks.
#pragma once

#include <cstdint>
#include <ctime>

// Blocks the calling thread for the given number of milliseconds (0 returns at once).
void platformSleepMilliseconds(unsigned milliseconds);

// Milliseconds from an arbitrary fixed point; never goes backwards.
uint64_t platformMonotonicMilliseconds();

// The local wall-clock time, broken down.
struct WallTime {
    int year;    // e.g. 2017
    int month;   // 1-12
    int day;     // 1-31
    int hour;    // 0-23
    int minute;  // 0-59
    int second;  // 0-60
};
WallTime platformLocalTime();
