// Replacing the running program with a new instance of itself.
#pragma once

#include <string>
#include <vector>

// Flushes the standard streams and executes program with the given argument
// list (argv[0] first; an empty list passes the program path alone), without a
// shell. Returns only when the program could not be started; the caller then
// exits with status 0. Descriptors not opened close-on-exec stay open in the
// new instance, so close the device first.
void platformRestart(const std::string& program, const std::vector<std::string>& arguments);
