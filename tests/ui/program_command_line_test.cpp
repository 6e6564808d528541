// The installed program's command line, run as a user runs it: --help and
// --version answer without a display, and a command line it does not
// understand ends it with status 2 before any window or file is touched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace {

struct ProgramRun {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs the program with no display and a home folder of its own.
ProgramRun runProgramFile(const std::vector<std::string>& arguments, const ScratchFolder& home)
{
    std::vector<std::string> words{KVPROG_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment{"HOME=" + home.path(), "PATH=/usr/bin:/bin"};
    // A sanitizer build's program reports the way the test run asks it to.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, home.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, home.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ProgramRun run;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return run;
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    run.out = home.read("out");
    run.err = home.read("err");
    return run;
}

TEST(ProgramCommandLine, AnswersOnTheTerminalWithoutADisplay)
{
    ScratchFolder home;
    const ProgramRun version = runProgramFile({"--version"}, home);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kvprog 3.4.3\n");
    EXPECT_EQ(version.err, "");

    const ProgramRun help = runProgramFile({"--lang", "pl", "--help"}, home);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: ")) << help.out;
    EXPECT_NE(help.out.find("--lang CODE"), std::string::npos);
    EXPECT_EQ(help.err, "");
    EXPECT_FALSE(std::filesystem::exists(home.file(".kv512rc")));  // the language was not saved
}

TEST(ProgramCommandLine, WhatItDoesNotUnderstandExitsTwo)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* problem;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--lang", "de", "-x"}, "unknown option '-x'"},
        {{"--lang"}, "option '--lang' needs a language code"},
        {{"file.cfg"}, "unexpected argument 'file.cfg'"},
        // The toolkit takes its own options (and their values) first.
        {{"--display", ":77", "--sync", "--name", "kv", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        ScratchFolder home;
        const ProgramRun run = runProgramFile(c.arguments, home);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("\nUsage: "), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(home.file(".kv512rc")));
    }
}

TEST(ProgramCommandLine, ToolkitOptionsAloneAreNotAProblem)
{
    // Without a display the toolkit itself gives up (status 1), after our
    // check has let its options through.
    ScratchFolder home;
    const ProgramRun run = runProgramFile({"--sync", "--lang", "pl"}, home);
    EXPECT_NE(run.status, 2);
    EXPECT_EQ(run.err.find("Usage: "), std::string::npos) << run.err;
}

}  // namespace
