#include "gui/ui/vanished_windows.h"

// GDK draws through the Windows API here: there is no X server whose errors
// could end the program, and no pointer walk over gone windows to cut short.
void tolerateVanishedWindows() {}
