/*
 * Checks the platform file, folder, environment and restart helpers against a scratch folder and
 * overridden environment variables. Reads are capped by a byte limit and give nothing for a
 * missing path or a folder. Writes replace the whole file, keep its permission bits and leave no
 * extra entry behind. The profile folder comes from USERPROFILE, else HOME, and a restart runs in
 * a forked child so that its exit status shows whether the new program started.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/folder_list.h"
#include "platform/restart.h"
#include "support/scratch_folder.h"

namespace {

// Turns text into the byte vector the file helpers return, so results compare directly with string
// literals.
std::vector<uint8_t> bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(PlatformFiles, ReadStopsAtTheLimit)
{
    ScratchFolder folder;
    folder.write("ten", "0123456789");
    folder.write("empty", "");
    EXPECT_EQ(platformReadFile(folder.file("ten"), 4), bytes("0123"));
    EXPECT_EQ(platformReadFile(folder.file("ten"), 100), bytes("0123456789"));
    // A limit of 0 on an existing file gives an empty vector, not nothing; nothing is kept for a
    // missing path or a folder.
    EXPECT_EQ(platformReadFile(folder.file("ten"), 0), bytes(""));
    EXPECT_EQ(platformReadFile(folder.file("empty"), 100), bytes(""));
    EXPECT_EQ(platformReadFile(folder.file("missing"), 100), std::nullopt);
    EXPECT_EQ(platformReadFile(folder.path(), 100), std::nullopt) << "a folder is not a file";
}

TEST(PlatformFiles, WriteReplacesWholeAndKeepsPermissions)
{
    ScratchFolder folder;
    const std::string path = folder.file("f");
    // The old content is longer than the new, so any tail left behind by an in-place overwrite
    // would show in the exact comparison below.
    folder.write("f", "a much longer old content");
    ::chmod(path.c_str(), 0640);
    // The explicit length 5 keeps the embedded NUL, so the write must take the byte count and not
    // stop at the first zero byte.
    ASSERT_TRUE(platformWriteFile(path, std::string_view("new\0x", 5)));
    EXPECT_EQ(folder.read("f"), std::string("new\0x", 5));
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Masking with 07777 keeps only the permission bits of st_mode, dropping the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    ASSERT_TRUE(platformWriteFile(folder.file("new"), bytes("abc")));
    EXPECT_EQ(folder.read("new"), "abc");

    // Listing the folder afterwards shows that no entry other than the two written files remains.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"f", "new"})) << "no temporary file left";
}

TEST(PlatformFiles, WriteFailsIntoMissingFolder)
{
    ScratchFolder folder;
    EXPECT_FALSE(platformWriteFile(folder.file("missing/f"), "x"));
    EXPECT_FALSE(platformWriteFile("", "x"));
}

TEST(PlatformFolders, ListsEntryNamesUpToALimit)
{
    ScratchFolder folder;
    folder.write("a", "");
    folder.write(".b", "");
    std::filesystem::create_directory(folder.file("c"));
    auto names = platformListFolder(folder.path());
    ASSERT_TRUE(names.has_value());
    std::sort(names->begin(), names->end());
    // Hidden entries and subfolders are listed alike; the listing's order is not promised, hence
    // the sort.
    EXPECT_EQ(*names, (std::vector<std::string>{".b", "a", "c"}));
    // A limit of 2 among three entries gives exactly two names; which two is not checked.
    EXPECT_EQ(platformListFolder(folder.path(), 2)->size(), 2u);
    EXPECT_EQ(platformListFolder(folder.file("missing")), std::nullopt);
}

TEST(PlatformEnvironment, ProfileFolder)
{
    struct Case {
        std::optional<std::string> user_profile, home;
        std::optional<std::string> folder;
    };
    // Each row gives USERPROFILE, HOME and the expected folder: USERPROFILE wins, an empty one
    // counts as unset, and one longer than kPathLimit gives nothing rather than falling back to
    // HOME.
    const Case cases[] = {
        {"/p", "/h", "/p"},
        {std::nullopt, "/h", "/h"},
        {"", "/h", "/h"},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::string(kPathLimit + 1, 'p'), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EnvironmentOverride user_profile("USERPROFILE", c.user_profile);
        EnvironmentOverride home("HOME", c.home);
        EXPECT_EQ(platformProfileFolder(), c.folder);
    }
}

TEST(PlatformEnvironment, ProgramPathIsTheRunningFile)
{
    // The argument is passed but the result must still be an absolute path naming a regular file.
    const std::string path = platformProgramPath("ignored");
    EXPECT_EQ(path.front(), '/');
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}

int exitStatusOfRestart(const std::string& program, const std::vector<std::string>& arguments)
{
    // The restart runs in a forked child, so a successful start replaces only the child and its
    // exit code comes from the started program.
    const pid_t child = ::fork();
    if (child == 0) {
        platformRestart(program, arguments);
        ::_exit(100);  // not started
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit status 100 means platformRestart returned; death by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PlatformRestart, ExecutesTheProgramWithExactlyTheArguments)
{
    // The shell here is the program being started; its arguments reach it unsplit.
    EXPECT_EQ(exitStatusOfRestart("/bin/sh", {"/bin/sh", "-c", "[ \"$0\" = \"a b\" ] && exit 7", "a b"}), 7);
    // A program that cannot be run makes platformRestart return, so the child exits with 100.
    EXPECT_EQ(exitStatusOfRestart("/nonexistent/kvprog", {"/nonexistent/kvprog"}), 100);
}

}  // namespace
