// The command line the program takes: "--lang CODE", "--help", "--version",
// and whatever the toolkit takes for itself (it removes those first).
#pragma once

#include <optional>
#include <string>

// What to answer on the terminal before any window exists.
enum class TerminalAnswer {
    None,     // start the program
    Help,     // print helpText() to standard output, exit 0
    Version,  // print the version to standard output, exit 0
};

// Exit status for a command line the program does not understand.
constexpr int kUsageExitStatus = 2;

// The first "--help" or "--version" among the arguments wins.
TerminalAnswer terminalAnswer(int argc, const char* const* argv);

std::string helpText(const char* program);
// The short usage written to standard error for an argument not understood.
std::string usageText(const char* program, const std::string& problem);

// Checks the arguments left after the toolkit took its own: only "--lang"
// followed by a value may remain, as often as it likes. Gives the problem to
// report, none when the command line is fine.
std::optional<std::string> commandLineProblem(int argc, const char* const* argv);
