// Time services of the operating system: sleeping and the two clocks.
//
// The three functions below are a seam chosen at link time, like hidapi: the
// programs link the real clock (clock.cpp, library kvclock), the test programs
// a virtual one in which a sleep moves time on at once.
#pragma once

#include <cstdint>
#include <ctime>

// Blocks the calling thread for the given number of milliseconds (0 returns at once).
void platformSleepMilliseconds(unsigned milliseconds);

// Milliseconds from an arbitrary fixed point; never goes backwards.
uint64_t platformMonotonicMilliseconds();

// The wall clock: seconds and nanoseconds since 1970-01-01 UTC.
timespec platformWallClock();

// The local wall-clock time, broken down.
struct WallTime {
    int year;    // e.g. 2017
    int month;   // 1-12
    int day;     // 1-31
    int hour;    // 0-23
    int minute;  // 0-59
    int second;  // 0-60
};
// platformWallClock in the local time zone.
WallTime platformLocalTime();
