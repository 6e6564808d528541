// How a kvprog-cli command ended: its exit status and, for a failure, the
// message for standard error.
#pragma once

#include <string>

constexpr int kCliExitOk = 0;
constexpr int kCliExitFailure = 1;  // device, file or check failure
constexpr int kCliExitUsage = 2;

struct CliResult {
    int status = kCliExitOk;
    std::string message;  // on standard error when it failed
};

inline CliResult cliFailure(std::string message)
{
    return CliResult{kCliExitFailure, std::move(message)};
}

// A CLI-only text for a device that went away during a command.
inline constexpr const char* kCliDeviceGone = "the device went away";
