// Discovery against the simulated device: which of the listed devices it
// opens, and a device of ours that the system will not let this user open.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "device/link/discovery.h"
#include "device/link/link.h"
#include "device/link/unit_hold.h"
#include "sim/sim_control.h"

namespace {

// Discovery as the window runs it: no unit held, so the first free one is taken.
void startOver()
{
    // Closing the link comes before letting go of the unit and resetting the simulator; the loop
    // tests call this again before each case, so devices added by one case are gone when the next
    // adds its own.
    linkClose();
    releaseUnit();
    simReset();
}

class Discovery : public testing::Test {
protected:
    void SetUp() override { startOver(); }
    // No simulator reset here, since the next test's SetUp does that; only the open link and the
    // held unit are given up.
    void TearDown() override
    {
        linkClose();
        releaseUnit();
    }
};

TEST_F(Discovery, ProductStringsAreComparedExactly)
{
    const std::pair<const char*, DiscoveryResult> cases[] = {
        {"USB HID Progr", ProgrammerFound},
        {"VODUD", ProgrammerFound},
        {"USB Bootloader", BootloaderFound},
        {"USB HID Progr2", NothingFound},
        {"USB HID", NothingFound},
        {"", NothingFound},
    };
    // Each case starts over with one device that differs only in its product string, so a trailing
    // character, a bare prefix or an empty string alone decides the result.
    for (const auto& [product, expected] : cases) {
        SCOPED_TRACE(product);
        startOver();
        SimIdentity identity;
        identity.productString = product;
        simAddDevice(identity);
        EXPECT_EQ(linkDiscover(), expected);
        // A programmer and a bootloader alike are left open; only NothingFound leaves both the
        // link and the simulated device closed.
        EXPECT_EQ(linkIsOpen(), expected != NothingFound);
        EXPECT_EQ(simIsOpen(), expected != NothingFound);
    }
}

TEST_F(Discovery, AlternateProductIdOnlyWhenTheFirstDoesNotOpen)
{
    // The alternate id is added before the usual one, so the first opening shows that the usual id
    // is preferred over the order the devices are listed in.
    SimIdentity alternate;
    alternate.productId = kAlternateProductId;
    const int second = simAddDevice(alternate);
    const int first = simAddDevice();
    ASSERT_EQ(linkDiscover(), ProgrammerFound);
    EXPECT_TRUE(simIsOpen(first));
    EXPECT_FALSE(simIsOpen(second));

    linkClose();
    releaseUnit();  // as the window's loop does once the device is gone
    // With the first unplugged only the alternate is left, and discovery now opens it.
    simUnplug(first);
    ASSERT_EQ(linkDiscover(), ProgrammerFound);
    EXPECT_TRUE(simIsOpen(second));
}

TEST_F(Discovery, DiscoveryTellsARefusedDeviceOfOursFromNoDevice)
{
    struct Device {
        unsigned short vendor;
        unsigned short product;
        bool denied;
    };
    struct Case {
        const char* name;
        std::vector<Device> devices;
        DiscoveryResult expected;
    };
    // Only a refused device of our vendor with one of the two product ids counts as ours; any
    // other refused device reads as no device, and a device that opens wins over a refused one.
    const Case cases[] = {
        {"programmer refused", {{kVendorId, kProductId, true}}, DeviceNotPermitted},
        {"alternate id refused", {{kVendorId, kAlternateProductId, true}}, DeviceNotPermitted},
        {"another product of the vendor refused", {{kVendorId, 0x1234, true}}, NothingFound},
        {"another vendor's device refused", {{0x1111, kProductId, true}}, NothingFound},
        {"one refused, the other opens", {{kVendorId, kProductId, true}, {kVendorId, kAlternateProductId, false}},
         ProgrammerFound},
        {"nothing plugged", {}, NothingFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        for (const Device& d : c.devices) {
            SimIdentity identity;
            identity.vendorId = d.vendor;
            identity.productId = d.product;
            simDenyOpen(d.denied, simAddDevice(identity));
        }
        EXPECT_EQ(linkDiscover(), c.expected);
        // DeviceNotPermitted leaves the link closed; only a found programmer leaves it open.
        EXPECT_EQ(linkIsOpen(), c.expected == ProgrammerFound);
    }
}

}  // namespace
