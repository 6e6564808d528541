/*
 * Sets the terminal to UTF-8, then runs the command line on the platform's arguments.
 */
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "platform/program_arguments.h"
#include "platform/terminal.h"

int main(int argc, char** argv)
{
    platformUseUtf8Terminal();
    const std::vector<std::string> arguments = platformProgramArguments(argc, argv);
    std::vector<const char*> pointers;
    // The pointers borrow from arguments, which outlives runCli; the argv array ends with a null,
    // as C expects.
    for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    return runCli(static_cast<int>(arguments.size()), pointers.data());
}
