// The terminal the command line writes to.
#pragma once

// Makes the terminal show the program's UTF-8 output as text (nothing to do
// where terminals take UTF-8 already).
void platformUseUtf8Terminal();

// Whether standard error goes to a terminal (a progress line that rewrites
// itself only makes sense there).
bool platformStandardErrorIsTerminal();
