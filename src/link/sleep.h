// The two sleeps the device operations use.
#pragma once

// Sleeps microseconds / 1000 milliseconds. A whole second or more returns at
// once: every caller waits less than a second, so a larger value is a mistake.
void sleepMicroseconds(unsigned long microseconds);

void sleepSeconds(unsigned seconds);
