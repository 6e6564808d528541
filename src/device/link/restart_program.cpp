#include "device/link/restart_program.h"

#include <cstdlib>
#include <string>

#include "core/i18n/language.h"
#include "device/link/link.h"
#include "platform/environment.h"
#include "platform/restart.h"

void restartProgram(std::optional<std::string_view> code)
{
    // A program started through PATH has no folder in argv[0]; ask the system where it is.
    std::string program = programPath();
    if (program.find('/') == std::string::npos)
        program = platformProgramPath(program.c_str());
    // The new instance must be able to open the device.
    linkClose();
    platformRestart(program, restartArguments(program, code));
    std::exit(0);
}
