// main() of the device I/O tests: no toolkit to start, so the program needs no
// display and links no GTK.
#include <gtest/gtest.h>

#include "support/private_home.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Static: removed also when a test ends the program with exit().
    static const PrivateHome home;
    return RUN_ALL_TESTS();
}
