// X errors about windows that are already gone.
#pragma once

// GDK ends the program on any X error it did not trap. One of them is no fault
// of ours: the toolkit asks the X server where the pointer is over a window that
// a destroy has just removed (a dialog closing, its children going with it), and
// the server answers BadWindow. Call once the toolkit is up: that one answer is
// let pass, every other error still goes to GDK's own handler.
void tolerateVanishedWindows();
