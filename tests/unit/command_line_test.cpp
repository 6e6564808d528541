/*
 * Checks the kvprog command line. terminalAnswer decides whether --help or --version ends the run
 * before anything else. commandLineProblem names the first argument that is neither --lang nor the
 * code after it. usageText turns a problem into a message with a usage line. Arguments builds argv
 * with the program name first, as main receives it, so each case lists only the words after it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/app/command_line.h"

namespace {

// argv as the program gets it: the program name first.
struct Arguments {
    explicit Arguments(std::vector<const char*> rest)
    {
        argv.push_back("kvprog");
        argv.insert(argv.end(), rest.begin(), rest.end());
    }
    int argc() const { return static_cast<int>(argv.size()); }
    std::vector<const char*> argv;
};

TEST(CommandLine, TerminalAnswers)
{
    struct Case {
        std::vector<const char*> arguments;
        TerminalAnswer expected;
    };
    // --version wins over --help and over unknown options wherever it stands; a single-dash -help
    // is not taken for --help and gives no answer.
    const Case cases[] = {
        {{}, TerminalAnswer::None},
        {{"--lang", "pl"}, TerminalAnswer::None},
        {{"--help"}, TerminalAnswer::Help},
        {{"--version"}, TerminalAnswer::Version},
        {{"--bogus", "--version", "--help"}, TerminalAnswer::Version},
        {{"-help"}, TerminalAnswer::None},
    };
    for (const Case& c : cases) {
        const Arguments a(c.arguments);
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(terminalAnswer(a.argc(), a.argv.data()), c.expected);
    }
}

TEST(CommandLine, OnlyTheLanguageOptionIsLeftForUs)
{
    struct Case {
        std::vector<const char*> arguments;
        std::optional<std::string> problem;
    };
    // Several --lang options are allowed, and the word after --lang is its code even when it looks
    // like an option. Only the separate form --lang CODE is accepted; --lang=pl counts as an
    // unknown option.
    const Case cases[] = {
        {{}, std::nullopt},
        {{"--lang", "pl"}, std::nullopt},
        {{"--lang", "xx_YY", "--lang", "de"}, std::nullopt},  // an unknown code gives English, as saved ones do
        {{"--lang", "--bogus"}, std::nullopt},                 // the code is whatever follows
        {{"--lang"}, "option '--lang' needs a language code"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--lang", "pl", "-x"}, "unknown option '-x'"},
        {{"--lang=pl"}, "unknown option '--lang=pl'"},
        {{"settings.cfg"}, "unexpected argument 'settings.cfg'"},
        {{""}, "unexpected argument ''"},
    };
    for (const Case& c : cases) {
        const Arguments a(c.arguments);
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(commandLineProblem(a.argc(), a.argv.data()), c.problem);
    }
}

TEST(CommandLine, UsageNamesTheProblemAndTheProgram)
{
    EXPECT_EQ(usageText("/usr/bin/kvprog", "unknown option '-x'"),
              "/usr/bin/kvprog: unknown option '-x'\nUsage: /usr/bin/kvprog [--lang CODE] [--help] [--version]\n");
    // With no program name the message starts with kvprog in its place.
    EXPECT_EQ(usageText(nullptr, "p").substr(0, 9), "kvprog: p");
}

}  // namespace
