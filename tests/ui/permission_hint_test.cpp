// A device with our ids that the system lists but will not let this user open:
// the main loop says what to do (discovery telling it apart from no device is
// tested with the device I/O).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/link/discovery.h"
#include "support/main_window_fixture.h"
#include "gui/ui/dialogs.h"
#include "device/link/unit_state.h"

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
