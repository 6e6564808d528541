/*
 * Reads the arguments to decide whether to answer with help or version text, or to report an
 * argument it does not take, and builds the texts for the terminal; it prints nothing itself.
 */
#include "core/app/command_line.h"

#include <string_view>

namespace {

constexpr std::string_view kLangOption = "--lang";

// A null or empty argv[0] gives the name "kvprog".
std::string programName(const char* program)
{
    return program && *program ? program : "kvprog";
}

}  // namespace

TerminalAnswer terminalAnswer(int argc, const char* const* argv)
{
    // Every argument from argv[1] on is looked at, a value after "--lang" included: "--lang
    // --help" gives Help.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] ? argv[i] : "";
        if (argument == "--help") return TerminalAnswer::Help;
        if (argument == "--version") return TerminalAnswer::Version;
    }
    return TerminalAnswer::None;
}

std::string helpText(const char* program)
{
    return "Usage: " + programName(program) +
           " [--lang CODE] [toolkit options]\n"
           "Configuration tool for KV512 and KV511 devices.\n"
           "  --lang CODE   user interface language: en, pl, de or ru (remembered)\n"
           "  --version     print the version and exit\n"
           "  --help        print this text and exit\n"
           "Toolkit options such as --display and --sync are taken as GTK+ takes them.\n"
           "See kvprog(1) for the files it keeps and the device access it needs.\n";
}

std::string usageText(const char* program, const std::string& problem)
{
    const std::string name = programName(program);
    return name + ": " + problem + "\nUsage: " + name + " [--lang CODE] [--help] [--version]\n";
}

std::optional<std::string> commandLineProblem(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] ? argv[i] : "";
        if (argument == kLangOption) {
            // "--lang" as the last argument is a problem; "--lang pl --lang de" passes.
            if (i + 1 >= argc) return "option '--lang' needs a language code";
            ++i;  // the code; an unknown one gives English, as a saved one does
            continue;
        }
        // Only the first argument not taken is reported.
        if (argument.starts_with("-")) return "unknown option '" + std::string(argument) + "'";
        return "unexpected argument '" + std::string(argument) + "'";
    }
    return std::nullopt;
}
