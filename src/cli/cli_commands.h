// kvprog-cli: the window's operations without a window, for production lines.
// Device I/O only (the link, the configuration transfer, the flash
// procedure); nothing here touches GTK.
#pragma once

// The whole run: parses the command line, chooses the UI language, finds the
// device and runs the command. Returns the exit status: 0 success; 1 device,
// file or check failure (its message on standard error); 2 usage error.
int runCli(int argc, const char* const* argv);
