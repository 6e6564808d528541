// kvprog-cli run in this process, as the binary's main runs it, with what it
// printed on standard output and standard error.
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

// The arguments after "kvprog-cli --lang en".
inline CliRun runCliHere(std::vector<std::string> args)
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

// The lines of a text, without their line feeds; a last line without one is kept.
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}
