/*
 * Copies argv unchanged, stopping at argc, a null argv or the first null entry.
 */
#include "platform/program_arguments.h"

std::vector<std::string> platformProgramArguments(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}
