/*
 * Turns microseconds and seconds into platform millisecond sleeps.
 */
#include "link/sleep.h"

#include "platform/clock.h"

void sleepMicroseconds(unsigned long microseconds)
{
    if (microseconds >= 1000000UL)
        return;
    // Rounds down: 1999 microseconds sleeps 1 ms, and 999 sleeps 0.
    platformSleepMilliseconds(static_cast<unsigned>(microseconds / 1000));
}

void sleepSeconds(unsigned seconds)
{
    platformSleepMilliseconds(seconds * 1000u);
}
