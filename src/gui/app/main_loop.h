// The hand-written main loop: one pass services the toolkit, runs the device
// state machine and refreshes the open monitor windows. main() repeats it
// forever; tests call it one pass at a time.
#pragma once

void mainLoopPass();
