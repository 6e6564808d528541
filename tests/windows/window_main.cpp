// The window tests' start on Windows: as on Linux, with the profile folder
// (where the settings file lives on Windows) and the temporary folder (where
// the unit locks are) private to the test program too: test programs run side
// by side simulate units in the same ports.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "support/display.h"
#include "support/scratch_folder.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Static: removed also when a test ends the program with exit().
    static const ScratchFolder home;
    static const EnvironmentOverride profile{"USERPROFILE", home.path()};
    static const EnvironmentOverride homeFolder{"HOME", home.path()};
    static const EnvironmentOverride temporary{"TEMP", home.path()};
    static const EnvironmentOverride localData{"LOCALAPPDATA", home.path()};
    startToolkit(&argc, &argv);
    return RUN_ALL_TESTS();
}
