// The owner of hidapi's library state closes the link's device before the
// library goes, so no handle is left to a library that has been shut down.
#include <gtest/gtest.h>

#include "device/link/hid_library.h"
#include "device/link/link.h"
#include "sim/sim_control.h"
#include "device/link/link_handle.h"

namespace {

TEST(HidLibrary, GoingClosesTheLinksDeviceFirst)
{
    linkClose();
    simReset();
    simAddDevice();
    {
        const HidLibrary hid;
        ASSERT_TRUE(hid.ready());
        linkOpen(HidHandle(hid_open(0x12AA, 0xF1F7, nullptr)));
        ASSERT_TRUE(linkIsOpen());
        ASSERT_TRUE(simIsOpen());
    }
    EXPECT_FALSE(linkIsOpen());
    EXPECT_FALSE(simIsOpen());
}

}  // namespace
