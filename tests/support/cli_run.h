// kvprog-cli's commands run in this process as the binary's main runs them,
// with what they print captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_commands.h"

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs "kvprog-cli --lang en ARGS...".
inline CliRun runCliCaptured(std::vector<std::string> args)
{
    args.insert(args.begin(), {"kvprog-cli", "--lang", "en"});
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CliRun result;
    result.status = runCli(static_cast<int>(argv.size()), argv.data());
    result.out = testing::internal::GetCapturedStdout();
    result.err = testing::internal::GetCapturedStderr();
    return result;
}
