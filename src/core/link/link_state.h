// Where the main loop is with the device. The loop compares these by size
// (anything above 7 has a device to talk to), so the values matter.
#pragma once

enum LinkState : int {
    Searching = 0,
    Probing = 8,
    ProbingAlt = 9,
    Connected = 16,
};
