// X errors about windows that are already gone.
#pragma once

// GDK ends the program on any X error it did not trap. One of them is no fault
// of ours: the toolkit asks the X server where the pointer is over a window that
// has just gone (a dialog of ours closing, or another program's window under the
// pointer), and the server answers BadWindow. Call once the toolkit is up: that
// one answer is let pass, every other error still goes to GDK's own handler.
//
// Letting it pass is only half of it. GDK finds the window under the pointer by
// asking each window in turn for its child under the pointer, with the whole X
// server grabbed, until there is none; a failed query used to leave the child
// as it was, so GDK asked about the gone window again, for ever, and every other
// program on the display froze with it. vanished_windows.cpp therefore also stands
// in for Xlib's XQueryPointer (the toolkit's calls bind to it): a query that fails
// answers that there is no child, and the walk ends.
void tolerateVanishedWindows();
