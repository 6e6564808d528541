// The fault matrix's shared pieces: recording one cell, and the simulated
// device helpers both the device-I/O cells and the window cells use.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs one cell: `run` performs the operation with its fault in place and
// returns the outcome text; the cell passes when that equals `expected`.
// Prints the row at once.
void addCell(const std::string& procedure, const std::string& fault, const std::string& expected,
             const std::function<std::string()>& run);

// Output report numbers at which a command frame starts, since the traffic
// was last cleared.
std::vector<int> commandStarts();

// The families that drive the windows (detection, "Read", "Write") and need a
// display; each fails its cells plainly when there is none.
void detectionUnplugCells();
void detectionDroppedFrames();
void detectionCorruptFrames();
void readButtonUnplugCells();
void writeButtonUnplugCells();
void streamingDeviceCells();
void moduleWindowOpeningCells();
void moduleWindowRefreshCells();
