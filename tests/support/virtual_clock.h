// The test programs' clock (virtual_clock.cpp stands in for the real one at
// link time): a sleep moves time on at once, so the suite never waits for the
// pauses the program keeps with a device, and a test can check them exactly.
#pragma once

#include <cstdint>

// Milliseconds of virtual time since the program started; the same clock the
// program under test and the simulated device read.
uint64_t virtualMillisecondsSinceStart();
