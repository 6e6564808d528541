// The RF module monitor against the simulated RF module: the reports it shows,
// teaching and erasing transmitters, the radio link commands it sends, and its
// close.
#include <gtest/gtest.h>

#include <string>

#include "gui/ui/session_windows.h"
#include "support/radio_fixture.h"
#include "support/window_widgets.h"

namespace {

class RfMonitor : public RadioWindowTest {
protected:
    void SetUp() override
    {
        RadioWindowTest::SetUp();
        pressModuleButton();
        ASSERT_TRUE(rfMonitorOpen());
        simClearTraffic();
    }

    static RfMonitorWidgets w() { return rfMonitorWidgets(); }
    static std::string indicator() { return gtk_button_get_label(GTK_BUTTON(w().indicator)); }
    static std::string saveLabel() { return gtk_button_get_label(GTK_BUTTON(w().save_button)); }

    static bool red()
    {
        GtkRcStyle* style = gtk_widget_get_modifier_style(w().indicator);
        for (GtkStateType state : {GTK_STATE_NORMAL, GTK_STATE_ACTIVE, GTK_STATE_PRELIGHT}) {
            const GdkColor& c = style->bg[state];
            if (!(style->color_flags[state] & GTK_RC_BG) || c.red != 0xFFFF || c.green != 0 || c.blue != 0)
                return false;
        }
        return true;
    }

    // Passes until the radio has sent the reports queued with simRadioHear,
    // then the one pass that receives the last of them.
    static void passUntilHeard()
    {
        ASSERT_TRUE(runPassesUntil([] { return simRadioPendingReports() == 0; }, 20));
        runPasses(1);
    }

    static std::vector<uint8_t> modeBytes()
    {
        std::vector<uint8_t> modes;
        for (const auto& data : sentData(0x82))
            modes.push_back(data.at(0));
        return modes;
    }
};

TEST_F(RfMonitor, RadioLinkCommandEveryFourthPassWithTheId)
{
    runPasses(12);
    const auto commands = sentData(0x82);
    ASSERT_EQ(commands.size(), 3u);
    std::vector<uint8_t> expected{0x00, 0x00};
    expected.insert(expected.end(), kFittedModule.begin(), kFittedModule.end());
    EXPECT_EQ(commands[0], expected);
}

TEST_F(RfMonitor, JokerAndRemotesInMonitoring)
{
    testing::internal::CaptureStdout();
    simRadioHear(0x13, 1, 0);
    passUntilHeard();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("CMDBUF 01 13 01 00\n"), std::string::npos) << printed;
    EXPECT_EQ(indicator(), "RF module monitor\nJOKER");
    EXPECT_TRUE(red());

    simRadioHear(5, 2, 0);
    passUntilHeard();
    EXPECT_EQ(indicator(), "RF module monitor\nRemote No. 5");
    EXPECT_TRUE(red());

    // A pass without a frame changes nothing.
    runPasses(1);
    EXPECT_EQ(indicator(), "RF module monitor\nRemote No. 5");
    EXPECT_TRUE(red());

    simRadioHear(40, 1, 0);
    passUntilHeard();
    EXPECT_EQ(indicator(), "RF module monitor\nRemote No. 5");
    EXPECT_FALSE(red());
}

// The radio answers every fourth pass, mostly with the same: the indicator is
// redrawn only when its text or colour changes.
TEST_F(RfMonitor, RepeatedReportsLeaveTheIndicatorAlone)
{
    struct Touches {
        int restyled = 0;
        int relabelled = 0;
    } touches;
    g_signal_connect(w().indicator, "style-set",
                     G_CALLBACK(+[](GtkWidget*, GtkStyle*, gpointer t) { ++static_cast<Touches*>(t)->restyled; }),
                     &touches);
    g_signal_connect(w().indicator, "notify::label",
                     G_CALLBACK(+[](GObject*, GParamSpec*, gpointer t) { ++static_cast<Touches*>(t)->relabelled; }),
                     &touches);

    runPasses(12);  // nothing heard, three times
    EXPECT_EQ(touches.restyled, 0);
    EXPECT_EQ(touches.relabelled, 0);

    simRadioHear(5, 2, 0);
    passUntilHeard();
    ASSERT_EQ(indicator(), "RF module monitor\nRemote No. 5");
    ASSERT_TRUE(red());
    touches = {};
    simRadioHear(5, 2, 0);
    passUntilHeard();
    EXPECT_EQ(touches.restyled, 0);
    EXPECT_EQ(touches.relabelled, 0);
    EXPECT_TRUE(red());

    runPasses(8);  // nothing heard: back to the default colour, the text stays
    EXPECT_GT(touches.restyled, 0);
    EXPECT_FALSE(red());
    EXPECT_EQ(indicator(), "RF module monitor\nRemote No. 5");
    g_signal_handlers_disconnect_by_data(w().indicator, &touches);
}

TEST_F(RfMonitor, RemotePressedOnTheSimulatedRadio)
{
    simRadioPressRemote(2);
    ASSERT_TRUE(runPassesUntil([] { return indicator() == "RF module monitor\nRemote No. 2"; }, 20));
    EXPECT_TRUE(red());
}

TEST_F(RfMonitor, SavingTeachesTransmittersOneAfterAnother)
{
    const int taughtBefore = simRadioTaughtCount();
    gtk_button_clicked(GTK_BUTTON(w().save_button));
    EXPECT_EQ(saveLabel(), "End of programming");
    EXPECT_FALSE(gtk_widget_get_visible(w().erase_button));
    EXPECT_EQ(labelText(w().status_label), "Press simultaneously\nlock and unlock button\nof remote transmitter 1");

    runPasses(8);
    simRadioPressRemote(0);
    ASSERT_TRUE(runPassesUntil([] { return labelText(w().status_label).ends_with("transmitter 2"); }, 20));
    EXPECT_TRUE(red());
    runPasses(8);
    simRadioPressRemote(0);
    ASSERT_TRUE(runPassesUntil([] { return labelText(w().status_label).ends_with("transmitter 3"); }, 20));
    runPasses(8);
    EXPECT_EQ(simRadioTaughtCount(), taughtBefore + 2);

    // 0x81 for the first, then the number of the transmitter being taught.
    std::vector<uint8_t> runs;
    for (uint8_t mode : modeBytes())
        if (runs.empty() || runs.back() != mode)
            runs.push_back(mode);
    EXPECT_EQ(runs, (std::vector<uint8_t>{0x81, 0x02, 0x03}));

    gtk_button_clicked(GTK_BUTTON(w().save_button));
    EXPECT_EQ(saveLabel(), "Save remote transmitters");
    EXPECT_TRUE(gtk_widget_get_visible(w().erase_button));
    EXPECT_FALSE(gtk_widget_get_visible(w().status_label));
    simClearTraffic();
    runPasses(4);
    EXPECT_EQ(modeBytes(), std::vector<uint8_t>{0x00});
}

TEST_F(RfMonitor, SavingStopsCountingAtTheLastNumberTheCommandCarries)
{
    gtk_button_clicked(GTK_BUTTON(w().save_button));
    // More acceptances than the mode byte has numbers for (1 to 127), one a pass.
    for (int i = 0; i < 130; ++i)
        simQueueFrame(1, {1, 2, 2, 0});
    ASSERT_TRUE(runPassesUntil([] { return labelText(w().status_label).ends_with("transmitter 127"); }, 250));
    runPasses(20);  // the last three acceptances and the commands after them

    // Every command while saving carries a transmitter: 0x81 for the first,
    // else its number, never the erase code nor a number wrapped past 0xFF.
    const std::vector<uint8_t> modes = modeBytes();
    ASSERT_FALSE(modes.empty());
    for (size_t i = 0; i < modes.size(); ++i) {
        const uint8_t mode = modes[i];
        ASSERT_TRUE(mode == 0x81 || (mode >= 2 && mode <= 0x7F)) << "command " << i << ": " << int{mode};
    }
    EXPECT_EQ(modes.back(), 0x7F);
    EXPECT_TRUE(labelText(w().status_label).ends_with("transmitter 127"));
}

TEST_F(RfMonitor, EraseEndsOnlyWhenTheRadioReportsIt)
{
    gtk_button_clicked(GTK_BUTTON(w().erase_button));
    EXPECT_EQ(saveLabel(), "Cancel");
    EXPECT_EQ(labelText(w().status_label), "Press simultaneously\nlock and unlock button\nof remote transmitter");

    simRadioHear(0x1F, 0, 0);
    passUntilHeard();
    EXPECT_EQ(saveLabel(), "Cancel");
    EXPECT_FALSE(messageBoxOpen());
    EXPECT_EQ(modeBytes().back(), 0x80);

    simRadioHear(0x20, 0, 0);
    passUntilHeard();
    EXPECT_EQ(messageText(), "All remote transmitters have been erased.");
    EXPECT_EQ(saveLabel(), "Save remote transmitters");
    EXPECT_TRUE(gtk_widget_get_visible(w().erase_button));
    EXPECT_EQ(indicator(), "RF module monitor");
}

TEST_F(RfMonitor, SimulatedEraseCompletes)
{
    simRadioEraseAfter(2);
    gtk_button_clicked(GTK_BUTTON(w().erase_button));
    ASSERT_TRUE(runPassesUntil([] { return messageBoxOpen(); }, 20));
    EXPECT_EQ(messageText(), "All remote transmitters have been erased.");
    EXPECT_EQ(simRadioTaughtCount(), 0);
}

// The monitor is gone and its last radio link command was the closing one, which
// ends the radio's service mode on both sides.
void expectClosedWithTheRadioHandedBack()
{
    EXPECT_FALSE(rfMonitorOpen());
    EXPECT_FALSE(sessionWindowOpen(SessionWindow::RfMonitor));
    const auto commands = sentData(0x82);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), (std::vector<uint8_t>{0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(simRadioSuspended());
    EXPECT_FALSE(radioSuspended());
}

TEST_F(RfMonitor, CloseSendsTheClosingRadioLinkCommand)
{
    closeByFrame(w().window);
    expectClosedWithTheRadioHandedBack();

    // Opened again: monitoring, whatever the last run was.
    pressModuleButton();
    ASSERT_TRUE(rfMonitorOpen());
    EXPECT_EQ(saveLabel(), "Save remote transmitters");
}

// What closing the main window does before the program exits.
TEST_F(RfMonitor, ClosingTheProgramHandsTheRadioBack)
{
    ASSERT_TRUE(simRadioSuspended());
    ASSERT_TRUE(radioSuspended());
    closeWindowsBeforeExit();
    expectClosedWithTheRadioHandedBack();
}

TEST_F(RfMonitor, UnplugClosesTheMonitor)
{
    simUnplug();
    runPasses(2);
    EXPECT_FALSE(rfMonitorOpen());
    EXPECT_FALSE(sessionWindowOpen(SessionWindow::RfMonitor));
}

}  // namespace
