#include "platform/opener.h"

#include <spawn.h>
#include <sys/types.h>

#include <cstdio>

extern char** environ;

namespace {

constexpr char kOpener[] = "xdg-open";

}  // namespace

bool platformOpenWithDesktop(const std::string& path)
{
    std::fflush(nullptr);
    std::string program = kOpener;
    std::string argument = path;
    char* const argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // The opener may keep running after we have ended; nobody waits for it.
    return ::posix_spawnp(&child, kOpener, nullptr, nullptr, argv, environ) == 0;
}
