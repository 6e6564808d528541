// The few POSIX calls the window tests' helpers make (a scratch folder, an
// environment variable for the length of a test), on the Windows C library.
// Included before every file of the Windows build of the window tests, so the
// tests themselves stay as they are on Linux.
#pragma once

#include <direct.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

inline int setenv(const char* name, const char* value, int overwrite)
{
    if (!overwrite && std::getenv(name) != nullptr)
        return 0;
    return _putenv_s(name, value);
}

// An empty value removes the variable from the Windows environment.
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }

inline char* mkdtemp(char* pattern)
{
    if (_mktemp_s(pattern, std::strlen(pattern) + 1) != 0)
        return nullptr;
    return _mkdir(pattern) == 0 ? pattern : nullptr;
}

// A file's access and last-write times, to the 100 ns Windows keeps
// (posix_shim.cpp). Only paths relative to the working folder or absolute.
constexpr int AT_FDCWD = -100;
int utimensat(int folder, const char* path, const timespec times[2], int flags);
