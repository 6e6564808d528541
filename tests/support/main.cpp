#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "support/display.h"
#include "support/private_home.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Static: removed also when a test ends the program with exit().
    static const PrivateHome home;
    // The window tests check hasDisplay() and fail clearly without one.
    startToolkit(&argc, &argv);
    return RUN_ALL_TESTS();
}
