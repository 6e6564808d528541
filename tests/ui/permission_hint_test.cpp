// A device with our ids that the system lists but will not let this user open:
// discovery tells it apart from no device, and the main loop says what to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/link/discovery.h"
#include "support/main_window_fixture.h"
#include "gui/ui/dialogs.h"

namespace {

constexpr char kHint[] =
    "A device was found but cannot be opened: permission denied.\n"
    "Install the udev rule 70-kvprog.rules and replug the device.";

class PermissionHintTest : public MainWindowTest {
protected:
    // Runs passes and gives the texts of the message boxes they opened, each
    // dismissed as soon as it is seen.
    static std::vector<std::string> messagesDuring(int passes)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < passes; ++i) {
            runPasses(1);
            if (messageBoxOpen()) {
                shown.push_back(messageText());
                gtk_button_clicked(GTK_BUTTON(findButton(messageBoxWindow(), "OK")));
                runPasses(1);
            }
        }
        return shown;
    }
};

TEST_F(PermissionHintTest, DiscoveryTellsARefusedDeviceOfOursFromNoDevice)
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
        linkClose();
        simReset();
        for (const Device& d : c.devices) {
            SimIdentity identity;
            identity.vendorId = d.vendor;
            identity.productId = d.product;
            simDenyOpen(d.denied, simAddDevice(identity));
        }
        EXPECT_EQ(linkDiscover(), c.expected);
        EXPECT_EQ(linkIsOpen(), c.expected == ProgrammerFound);
    }
}

TEST_F(PermissionHintTest, ToldOncePerAppearanceThenConnectsWhenAllowed)
{
    simAddDevice();
    simDenyOpen(true);
    EXPECT_EQ(messagesDuring(15), std::vector<std::string>{kHint});
    EXPECT_FALSE(linkIsOpen());
    EXPECT_EQ(linkState(), Searching);
    EXPECT_EQ(labelText(sharedUi().status_label), "Searching for device...");

    // Unplugged and plugged in again without access: told again, once.
    simUnplug();
    EXPECT_TRUE(messagesDuring(3).empty());
    simPlug();
    EXPECT_EQ(messagesDuring(15), std::vector<std::string>{kHint});

    // The rule installed and the device replugged: it connects, nothing more is said.
    simUnplug();
    runPasses(2);
    simDenyOpen(false);
    simPlug();
    EXPECT_TRUE(connectDevice());
    EXPECT_FALSE(messageBoxOpen());
}

// Just after it appears a device may be listed before its node is ours: a
// refusal that ends within a second is no reason for a hint.
TEST_F(PermissionHintTest, ABriefRefusalIsNotToldAbout)
{
    simAddDevice();
    simDenyOpen(true);
    EXPECT_TRUE(messagesDuring(5).empty());
    simDenyOpen(false);
    EXPECT_TRUE(connectDevice());
    EXPECT_FALSE(messageBoxOpen());
}

}  // namespace
