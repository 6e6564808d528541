/*
 * Replaces the process image with execv, which does no PATH search, so program must be a path.
 */
#include "platform/restart.h"

#include <unistd.h>

#include <cstdio>

void platformRestart(const std::string& program, const std::vector<std::string>& arguments)
{
    // An empty list becomes {program}, so the new instance still receives an argv[0].
    std::vector<std::string> copies = arguments.empty() ? std::vector<std::string>{program} : arguments;
    std::vector<char*> argv;
    argv.reserve(copies.size() + 1);
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Flushed first because exec discards buffered stdio output.
    std::fflush(nullptr);
    ::execv(program.c_str(), argv.data());
}
