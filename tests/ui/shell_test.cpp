// Start-up window, main loop, discovery and the connect sequence against the simulated device.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "gui/app/connect.h"
#include "gui/app/menus.h"
#include "core/app/window_size.h"
#include "device/link/discovery.h"
#include "core/link/identity.h"
#include "support/main_window_fixture.h"
#include "gui/ui/builders.h"
#include "gui/ui/dialogs.h"
#include "device/link/unit_state.h"

namespace {

using ShellTest = MainWindowTest;

// One connect row: the variant the simulated device reports, then the status text, variant text
// and scroller height the main window must show for it.
struct ConnectCase {
    int variant;
    const char* status;
    const char* variantText;
    int scrollerHeight;
};
// Variants 12 and 13 show KV511 in the status and take the KV511 scroller height, while 1 and 7
// show KV512. Variant 13 has no name, so its number appears in the parentheses instead.
const ConnectCase kConnects[] = {
    {1, "KV512-0428", "(VORAN GPS ALARM)", kScrollerHeightKv512},
    {12, "KV511-0428", "(HELIOVARDA KV511)", kScrollerHeightKv511},
    {13, "KV511-0428", "(13)", kScrollerHeightKv511},
    {7, "KV512-0428", "(VORAN GPS PAGER)", kScrollerHeightKv512},
};

void PrintTo(const ConnectCase& c, std::ostream* out)
{
    *out << "variant " << c.variant;
}

class ShellConnect : public MainWindowTest, public testing::WithParamInterface<ConnectCase> {};

// After the connect the shared labels, the scroller size and every button of the connected area
// are checked against the row.
TEST_P(ShellConnect, ConnectShowsWhoTheDeviceIs)
{
    const ConnectCase& c = GetParam();
    SimIdentity identity;
    identity.variant = c.variant;
    simAddDevice(identity);
    ASSERT_TRUE(connectDevice());

    EXPECT_EQ(labelText(sharedUi().status_label), c.status);
    EXPECT_EQ(labelText(sharedUi().variant_label), c.variantText);
    // This is the same text the 1234 row of kSerials expects.
    EXPECT_EQ(labelText(sharedUi().serial_label), "Device serial number 220000001234");
    int width = 0, height = 0;
    requestedSize(sharedUi().main_scroller, width, height);
    EXPECT_EQ(width, kScrollerWidth);
    EXPECT_EQ(height, c.scrollerHeight);

    ASSERT_NE(connectedUi().button_area, nullptr);
    // The stored write_button must be the very widget labelled "Write" in the button area, not
    // just a button with that label.
    EXPECT_EQ(connectedUi().write_button, findButton(connectedUi().button_area, "Write"));
    // Each of these seven buttons must exist and request the common wide size.
    for (const char* label : {"Signal monitor", "Default settings", "Alarm memory", "Diagnostics", "Read",
                              "RF/BLE module", "Write"}) {
        GtkWidget* button = findButton(connectedUi().button_area, label);
        ASSERT_NE(button, nullptr) << label;
        requestedSize(button, width, height);
        EXPECT_EQ(width, kWideButtonWidth);
        EXPECT_EQ(height, kWideButtonHeight);
    }
}

INSTANTIATE_TEST_SUITE_P(Variant, ShellConnect, testing::ValuesIn(kConnects),
                         [](const auto& info) { return "Variant" + std::to_string(info.param.variant); });

struct SerialCase {
    const char* name;
    int32_t serial;
    const char* text;
};
// A serial of -1 must leave the label empty rather than show a number.
const SerialCase kSerials[] = {{"Serial1234", 1234, "Device serial number 220000001234"}, {"NoSerial", -1, ""}};

void PrintTo(const SerialCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShellSerial : public MainWindowTest, public testing::WithParamInterface<SerialCase> {};

TEST_P(ShellSerial, SerialNumberText)
{
    // The label is made stale first, so each row proves the connect overwrites it, including with
    // the empty text.
    gtk_label_set_text(GTK_LABEL(sharedUi().serial_label), "stale");
    SimIdentity identity;
    identity.serial = GetParam().serial;
    simAddDevice(identity);
    ASSERT_TRUE(connectDevice());
    EXPECT_EQ(labelText(sharedUi().serial_label), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Serial, ShellSerial, testing::ValuesIn(kSerials),
                         [](const auto& info) { return std::string(info.param.name); });

// The label is set only once probing has begun. A device that never answers the serial query must
// still connect and leave whatever text the label held.
TEST_F(ShellTest, NoSerialReplyKeepsTheLabelAndStillConnects)
{
    SimIdentity identity;
    identity.answersSerialQuery = false;
    simAddDevice(identity);
    ASSERT_TRUE(runPassesUntil([] { return linkState() == Probing; }));
    gtk_label_set_text(GTK_LABEL(sharedUi().serial_label), "kept");
    ASSERT_TRUE(connectDevice());
    EXPECT_EQ(labelText(sharedUi().serial_label), "kept");
}

// Without an answer to the variant query the connect must fail, the state must stay short of
// Connected, and no connected buttons may be built.
TEST_F(ShellTest, NoVariantReplyKeepsProbing)
{
    SimIdentity identity;
    identity.answersVariantQuery = false;
    simAddDevice(identity);
    EXPECT_FALSE(connectDevice(6));
    EXPECT_NE(linkState(), Connected);
    EXPECT_EQ(connectedUi().button_area, nullptr);
}

TEST_F(ShellTest, BootloaderIsReportedAndLetGo)
{
    SimIdentity identity;
    identity.productString = "USB Bootloader";
    simAddDevice(identity);
    std::string shown;
    // The handler runs when the message box appears. It records the text and presses OK, which
    // lets the blocked pass continue.
    answerWhenShown(messageBoxWindow, [&shown](GtkWidget* box) {
        shown = messageText();
        gtk_button_clicked(GTK_BUTTON(findButton(box, "OK")));
    });
    // Then flashing is offered; the user cancels the file chooser.
    std::string chooser;
    // The chooser's title is recorded, and false makes the simulated user cancel it, so no
    // flashing follows.
    answerFileChooser([&chooser](GtkFileChooser* dialog) { chooser = gtk_window_get_title(GTK_WINDOW(dialog)); },
                      false);
    runPasses(1);  // waits inside the pass until the message is dismissed
    EXPECT_EQ(shown, "Device is not programmed properly.\nSelect firmware file.");
    EXPECT_EQ(chooser, "Select firmware file");
    EXPECT_FALSE(linkIsOpen());
    EXPECT_FALSE(simIsOpen());
    EXPECT_EQ(linkState(), Searching);
}

// Two passes are needed: the first one's poll fails and closes the link, and the second tears down
// the connected widgets and resets the labels.
TEST_F(ShellTest, UnplugTearsDownWithinOnePass)
{
    simAddDevice();
    ASSERT_TRUE(connectDevice());
    simUnplug();
    // The next pass's poll fails and closes the link; the one after tears down.
    runPasses(1);
    EXPECT_FALSE(linkIsOpen());
    runPasses(1);
    EXPECT_EQ(linkState(), Searching);
    EXPECT_EQ(connectedUi().button_area, nullptr);
    EXPECT_EQ(connectedUi().write_button, nullptr);
    EXPECT_EQ(labelText(sharedUi().status_label), "Searching for device...");
    EXPECT_EQ(labelText(sharedUi().serial_label), "");
    EXPECT_EQ(labelText(sharedUi().variant_label), "");

    // Plugging back in and connecting again shows the teardown left nothing that blocks a new
    // connect.
    simPlug();
    EXPECT_TRUE(connectDevice());
}

// A probe answered with code 7 must make the connect send the alternate probe, command 0x04, at
// some point.
TEST_F(ShellTest, ProbeAnswerTwoOneSwitchesToTheAlternateProbe)
{
    SimIdentity identity;
    identity.probeAnswersCode7 = true;
    simAddDevice(identity);
    ASSERT_TRUE(connectDevice());
    bool alternateSent = false;
    for (const SimCommand& c : simCommands())
        alternateSent |= c.code == 0x04;
    EXPECT_TRUE(alternateSent);
}

// With code-7 data of 2, 2 the alternate probe is never sent and the plain probe, 0x01, keeps
// repeating. Twelve passes must still be Probing and must have sent it at least eight times.
TEST_F(ShellTest, OtherProbeAnswersKeepTheProbeGoing)
{
    SimIdentity identity;
    identity.probeAnswersCode7 = true;
    identity.code7Data[0] = 2;
    identity.code7Data[1] = 2;
    simAddDevice(identity);
    runPasses(12);
    EXPECT_EQ(linkState(), Probing);
    int probes = 0;
    for (const SimCommand& c : simCommands()) {
        EXPECT_NE(c.code, 0x04);
        probes += c.code == 0x01;
    }
    EXPECT_GE(probes, 8);
}

// The searching text is written again on every pass, so an outside change to the label lasts only
// until the next pass.
TEST_F(ShellTest, SearchingIsShownOnEveryPassWithoutADevice)
{
    runPasses(1);
    EXPECT_EQ(labelText(sharedUi().status_label), "Searching for device...");
    gtk_label_set_text(GTK_LABEL(sharedUi().status_label), "something else");
    runPasses(1);
    EXPECT_EQ(labelText(sharedUi().status_label), "Searching for device...");
}

TEST_F(ShellTest, UnsupportedDeviceEndsTheProgramAfterItsMessage)
{
    // The threadsafe style re-runs the test binary for each EXPECT_EXIT child instead of forking
    // the process as it stands.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int model;
        int family;
        int variant;
        const char* tail;
    };
    // Each tail is matched as a regex against stderr, hence the escaped brackets and dots. For
    // model 511 the family and variant read 0-0, because the model is refused before they are
    // asked.
    const Case cases[] = {
        {512, 6, 0, "\\(0512-0428/6-0\\)\\."},
        {512, 6, 14, "\\(0512-0428/6-14\\)\\."},
        {512, 5, 1, "\\(0512-0428/5-1\\)\\."},
        {511, 6, 1, "\\(0511-0428/0-0\\)\\."},  // the model is refused before the variant is asked
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                SimIdentity identity;
                identity.model = c.model;
                identity.family = c.family;
                identity.variant = c.variant;
                simAddDevice(identity);
                answerWhenShown(messageBoxWindow, [](GtkWidget* box) {
                    // Written to stderr so the exit regex can check that the main window was
                    // already gone when the message showed, and what the message said.
                    std::fprintf(stderr, "window gone: %d\n%s\n", sharedUi().main_window == nullptr,
                                 messageText().c_str());
                    gtk_button_clicked(GTK_BUTTON(findButton(box, "OK")));
                });
                connectDevice();
                std::exit(3);  // not reached: dismissing the message exits
            },
            testing::ExitedWithCode(0), std::string("window gone: 1\n.*") + c.tail);
    }
}

// Any width below 990 or height below 860 gives a maximised window. 990x860 is the smallest size
// that stays fixed, while 989 in width or 859 in height tips it over.
TEST(WindowSizing, SmallScreensGetAMaximisedWindow)
{
    EXPECT_EQ(chooseWindowSizing(1280, 800), WindowSizing::Maximised);
    EXPECT_EQ(chooseWindowSizing(1280, 1024), WindowSizing::Fixed);
    EXPECT_EQ(chooseWindowSizing(990, 860), WindowSizing::Fixed);
    EXPECT_EQ(chooseWindowSizing(989, 1024), WindowSizing::Maximised);
    EXPECT_EQ(chooseWindowSizing(1280, 859), WindowSizing::Maximised);
}

TEST_F(ShellTest, MainWindowOnALargeScreenIsFixed)
{
    // Xvfb runs at 1280x1024.
    int width = 0, height = 0;
    requestedSize(sharedUi().main_scroller, width, height);
    EXPECT_EQ(width, kMainWidth);
    EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(sharedUi().main_window)));
    // The title must match this exact string.
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(sharedUi().main_window)), "Korvantis programmer KV512_511 v.3.4.3");
}

// Once connected, a reset must send 0xFA as its last command and confirm it with a "Reset OK"
// message.
TEST_F(ShellTest, DeviceResetSendsItsCommandAndSaysSo)
{
    simAddDevice();
    ASSERT_TRUE(connectDevice());
    simClearTraffic();
    GtkWidget* bar = findWidget(sharedUi().main_box, GTK_TYPE_MENU_BAR);
    ASSERT_NE(bar, nullptr);
    onDeviceReset();
    ASSERT_FALSE(simCommands().empty());
    EXPECT_EQ(simCommands().back().code, 0xFA);
    ASSERT_TRUE(messageBoxOpen());
    EXPECT_EQ(messageText(), "Reset OK");
}

TEST_F(ShellTest, DeviceResetWithoutADeviceSaysNothing)
{
    // Dismissing a leftover box first makes the later messageBoxOpen checks reflect only this
    // test.
    if (GtkWidget* box = messageBoxWindow())
        gtk_button_clicked(GTK_BUTTON(findButton(box, "OK")));  // one left by an earlier test in this process
    onDeviceReset();
    EXPECT_FALSE(messageBoxOpen());
    simAddDevice();
    ASSERT_TRUE(connectDevice());
    // With the device unplugged the reset command cannot be sent, and no message may be shown for
    // it either.
    simUnplug();  // the command cannot leave
    onDeviceReset();
    EXPECT_FALSE(messageBoxOpen());
}

}  // namespace
