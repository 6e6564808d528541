// The program's command-line arguments as UTF-8 text, whatever the system
// hands to main().
#pragma once

#include <string>
#include <vector>

// argv[0] first. On a system whose main() gets the arguments in a legacy code
// page, they are taken again from the system's own wide-character copy.
std::vector<std::string> platformProgramArguments(int argc, const char* const* argv);
