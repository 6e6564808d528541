// The window tests' start on Windows: as on Linux, with the profile folder
// (where the settings file lives on Windows) private to the test program too.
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
    startToolkit(&argc, &argv);
    return RUN_ALL_TESTS();
}
