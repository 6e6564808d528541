// One program of ours per unit, the window included: while the window talks
// to a unit it holds the unit's lock, so that kvprog-cli (a list, a search)
// sends it no frame, and it passes by a unit that kvprog-cli holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/link/unit_lock_name.h"
#include "platform/file_lock.h"
#include "platform/state_folder.h"
#include "gui/ui/dialogs.h"
#include "support/main_window_fixture.h"

namespace {

class WindowHoldsItsUnit : public MainWindowTest {
protected:
    // Another program of ours holding the unit, as a kvprog-cli run does.
    static FileLock anotherProgramHolds(int unit)
    {
        const std::string runtime = platformRuntimeFolder();
        platformCreateFolders(runtime);
        return platformLockFile(platformJoinPath(runtime, unitLockName("port:" + simPort(unit))), WhenLocked::GiveUp);
    }
};

TEST_F(WindowHoldsItsUnit, AndPassesByAUnitAnotherProgramHolds)
{
    simAddDevice();
    simAddDevice();
    const FileLock station = anotherProgramHolds(0);
    ASSERT_TRUE(station.held());
    ASSERT_TRUE(connectDevice());
    EXPECT_TRUE(simIsOpen(1));
    EXPECT_TRUE(simOutputReports(0).empty());
}

// With every unit held elsewhere the window keeps searching, says nothing
// (it is no permission problem), and connects once the unit is let go.
TEST_F(WindowHoldsItsUnit, KeepsSearchingWhileItsOnlyUnitIsHeldElsewhere)
{
    simAddDevice();
    {
        const FileLock station = anotherProgramHolds(0);
        ASSERT_TRUE(station.held());
        runPasses(20);
        EXPECT_FALSE(linkIsOpen());
        EXPECT_EQ(labelText(sharedUi().status_label), "Searching for device...");
        EXPECT_FALSE(messageBoxOpen());
        EXPECT_TRUE(simOutputReports(0).empty());
    }
    EXPECT_TRUE(connectDevice());
}

// kvprog-cli in a process of its own, on a simulated hub of one unit in the
// same port as the window's (the two simulated units stand for one), sharing
// this program's runtime folder and so its locks.
std::string cliProgram(const std::string& arguments)
{
    const std::string command =
        std::string("env -u DISPLAY KVSIM_DEVICES=1 \"") + KVPROG_CLI_SIM_PATH + "\" " + arguments + " 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

TEST_F(WindowHoldsItsUnit, ListShowsTheWindowsUnitBusy)
{
    simAddDevice();
    ASSERT_TRUE(connectDevice());
    EXPECT_EQ(cliProgram("list"), "sim:0\t1-1.1\tbusy\n");
    EXPECT_NE(cliProgram("--timeout 0 identify").find("in use by another kvprog-cli or kvprog"), std::string::npos);

    // Once the unit is gone (the pass after the failed write) the window lets it go.
    simUnplug();
    ASSERT_TRUE(runPassesUntil([] { return !linkIsOpen(); }, 3));
    runPasses(1);
    EXPECT_EQ(cliProgram("list"), "sim:0\t1-1.1\tapplication\t512\tKV512-0428\t1234\n");
}

}  // namespace
