// One device operation at a time: a click that arrives while another device
// operation runs (delivered by that operation's own event pump, here the
// console's log view following the device's text) must not start a second
// operation whose exchanges mix with the first one's on the link.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/config/page_widgets.h"
#include "gui/console/console_window.h"
#include "gui/console/log_view.h"
#include "core/i18n/messages.h"
#include "gui/radio/module_window.h"
#include "gui/radio/rf_monitor.h"
#include "support/case_names.h"
#include "support/main_window_fixture.h"
#include "gui/ui/dialogs.h"
#include "support/window_widgets.h"

namespace {

using Action = void (*)();

const SimRomId kFittedModule = simRomId(0xA0, 0x00000B5E3C91);
const SimRomId kBleModule = simRomId(0xA1, 0x00000B5E3C91);
constexpr int kOnewireIdAddress = 612;

void clickAreaButton(int message)
{
    GtkWidget* button = findButton(connectedUi().button_area, msg(message));
    ASSERT_NE(button, nullptr) << msg(message);
    gtk_button_clicked(GTK_BUTTON(button));
}

void clickRead()
{
    clickAreaButton(Read);
}

void clickWrite()
{
    clickAreaButton(Write);
}

void clickRadioModule()
{
    clickAreaButton(RfBleModule);
}

// "F4" (the hardware variant query) from the console, waiting for the reply.
void sendFromConsole()
{
    const ConsoleWidgets& w = consoleWidgets();
    gtk_entry_set_text(GTK_ENTRY(w.command_entry), "F4");
    gtk_entry_set_text(GTK_ENTRY(w.data_entry), "");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w.response), TRUE);
    gtk_button_clicked(GTK_BUTTON(w.send));
}

// Detection finds the RF module and opens its monitor.
void openRfMonitorWindow()
{
    clickRadioModule();
    ASSERT_TRUE(rfMonitorOpen());
}

void closeRfMonitorByFrame()
{
    if (rfMonitorOpen())
        closeByFrame(rfMonitorWidgets().window);
}

// A BLE module takes the RF module's place; detection opens its window with the radio suspended.
void openBleModuleWindow()
{
    simFitModule(SimModuleKind::Ble, kBleModule);
    simWriteMemory(kOnewireIdAddress, kBleModule.data(), kBleModule.size());
    clickRadioModule();
    ASSERT_TRUE(moduleWindowOpen());
}

void closeModuleWindowByFrame()
{
    if (moduleWindowOpen())
        closeByFrame(moduleWindowWidgets().window);
}

// The item of the main window's Tools menu with this label, as the user picks it.
void activateToolsItem(int message)
{
    GtkWidget* bar = findWidget(sharedUi().main_box, GTK_TYPE_MENU_BAR);
    ASSERT_NE(bar, nullptr);
    GList* menus = gtk_container_get_children(GTK_CONTAINER(bar));
    GtkWidget* tools = menus ? GTK_WIDGET(menus->data) : nullptr;
    g_list_free(menus);
    ASSERT_NE(tools, nullptr);
    GList* items = gtk_container_get_children(GTK_CONTAINER(gtk_menu_item_get_submenu(GTK_MENU_ITEM(tools))));
    GtkWidget* found = nullptr;
    for (GList* item = items; item && !found; item = item->next) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(item->data));
        if (child && GTK_IS_LABEL(child) && labelText(child) == msg(message))
            found = GTK_WIDGET(item->data);
    }
    g_list_free(items);
    ASSERT_NE(found, nullptr) << msg(message);
    gtk_menu_item_activate(GTK_MENU_ITEM(found));
}

void chooseDeviceReset()
{
    activateToolsItem(DeviceReset);
}

struct NestedCase {
    const char* name;
    Action running;           // the operation under way
    Action clicked;           // what the user starts while it runs
    Action before = nullptr;  // what is open beforehand
};

std::ostream& operator<<(std::ostream& out, const NestedCase& c)
{
    return out << c.name;
}

const NestedCase kNestedCases[] = {
    {"Write clicked during Read", clickRead, clickWrite},
    {"console send during Read", clickRead, sendFromConsole},
    {"RF/BLE module clicked during Write", clickWrite, clickRadioModule},
    {"Write clicked during detection", clickRadioModule, clickWrite},
    {"Read clicked during a console send", sendFromConsole, clickRead},
    {"Read clicked while the main loop takes device text", mainLoopPass, clickRead},
    {"RF module monitor closed during Read", clickRead, closeRfMonitorByFrame, openRfMonitorWindow},
    {"BLE module window closed during Read", clickRead, closeModuleWindowByFrame, openBleModuleWindow},
    {"BLE module window closed during Write", clickWrite, closeModuleWindowByFrame, openBleModuleWindow},
    {"Device reset chosen during Read", clickRead, chooseDeviceReset},
    {"Device reset chosen during a console send", sendFromConsole, chooseDeviceReset},
};

// The commands as text, one per line, so a difference reads as the exchanges.
std::string commandList(const std::vector<SimCommand>& commands)
{
    std::string text;
    for (const SimCommand& command : commands) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", command.code);
        text += hex;
        text += ':';
        for (const uint8_t byte : command.data) {
            std::snprintf(hex, sizeof hex, " %02X", byte);
            text += hex;
        }
        text += '\n';
    }
    return text;
}

struct Outcome {
    std::string commands;
    std::vector<uint8_t> memory;
};

// Runs the click once, from the event pump that follows the first device text
// the log view shows.
struct ClickOnText {
    Action click = nullptr;
    bool scheduled = false;
    bool done = false;
};

void onLogViewChanged(GtkTextBuffer*, gpointer data)
{
    auto* state = static_cast<ClickOnText*>(data);
    if (state->scheduled)
        return;
    state->scheduled = true;
    g_idle_add(
        [](gpointer data) -> gboolean {
            auto* state = static_cast<ClickOnText*>(data);
            state->click();
            state->done = true;
            return FALSE;
        },
        state);
}

// By its "OK", so that the program lets go of the box too: destroyed behind
// its back, the box stays the program's "open message" into the next test,
// whose answer to its own message then goes to the dead one.
void dismissMessages()
{
    if (GtkWidget* box = messageBoxWindow())
        gtk_button_clicked(GTK_BUTTON(findButton(box, "OK")));
}

class DeviceOperationTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        dismissMessages();
        closeModuleWindow();
        if (GtkWidget* window = consoleWidgets().window)
            gtk_widget_destroy(window);
        MainWindowTest::TearDown();
    }

    // A fresh device with an RF module, connected, the console open and following its text, a
    // KVPIN typed that only a write would store, and a text message on its way.
    void prepare(Action before)
    {
        linkClose();
        setLinkState(Searching);
        teardownSession();
        simReset();
        simAddDevice();
        simFitModule(SimModuleKind::Rf, kFittedModule);  // known to the device: detection opens its monitor
        simWriteMemory(kOnewireIdAddress, kFittedModule.data(), kFittedModule.size());
        ASSERT_TRUE(connectDevice());
        dismissMessages();
        if (before)
            before();
        dismissMessages();
        setText(pageWidgets().kvpin_entry, "01234");
        openConsole();
        ASSERT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(consoleWidgets().autoscroll)));
        simClearTraffic();
        simQueueTextMessage("GSM ok\n");
    }

    static void setText(GtkWidget* entry, const char* text) { gtk_entry_set_text(GTK_ENTRY(entry), text); }

    static Outcome outcome()
    {
        Outcome result{commandList(simCommands()), std::vector<uint8_t>(kSimMemorySize)};
        simReadMemory(0, result.memory.data(), result.memory.size());
        return result;
    }

    // The running operation alone: what the device sees and keeps.
    Outcome runAlone(const NestedCase& c)
    {
        prepare(c.before);
        c.running();
        dismissMessages();
        return outcome();
    }
};

class OneDeviceOperation : public DeviceOperationTest, public testing::WithParamInterface<NestedCase> {};

TEST_P(OneDeviceOperation, ClickDuringAnOperationDoesNotMixWithIt)
{
    const NestedCase& c = GetParam();
    const Outcome alone = runAlone(c);

    prepare(c.before);
    ClickOnText state;
    state.click = c.clicked;
    const gulong handler = g_signal_connect(logViewBuffer(), "changed", G_CALLBACK(onLogViewChanged), &state);
    c.running();
    g_signal_handler_disconnect(logViewBuffer(), handler);
    ASSERT_TRUE(state.done) << "the click never came while the operation ran";
    dismissMessages();

    // The device saw the running operation's exchanges and nothing between them,
    // and keeps what that operation left.
    const Outcome nested = outcome();
    EXPECT_EQ(nested.commands, alone.commands);
    EXPECT_TRUE(nested.memory == alone.memory) << "the parameter memory differs from the operation's alone";

    // Once it has ended, the same click starts its operation. (After a mixed
    // run the pages may be only partly read, and "Write" would ask first.)
    if (HasFailure())
        return;
    const size_t before = simCommands().size();
    c.clicked();
    dismissMessages();
    EXPECT_GT(simCommands().size(), before);
}

INSTANTIATE_TEST_SUITE_P(Pairs, OneDeviceOperation, testing::ValuesIn(kNestedCases),
                         [](const testing::TestParamInfo<NestedCase>& info) { return caseName(info.param.name); });

// Closing the main window while a device operation runs: the program ends
// once that operation has ended, and its closing exchanges (the RF monitor's)
// follow the operation's rather than cut into them.
std::string commandsExpectedAtExit;

void reportCommandsAtExit()
{
    const std::string sent = commandList(simCommands());
    if (sent == commandsExpectedAtExit)
        std::fputs("the exchanges in order\n", stderr);
    else
        std::fprintf(stderr, "expected:\n%ssent:\n%s", commandsExpectedAtExit.c_str(), sent.c_str());
}

void closeMainWindowByFrame()
{
    closeByFrame(sharedUi().main_window);
}

using ProgramClosedDuringAnOperation = DeviceOperationTest;

TEST_F(ProgramClosedDuringAnOperation, EndsWhenTheOperationHasEnded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NestedCase read{"Read", clickRead, closeMainWindowByFrame, openRfMonitorWindow};
    std::string expected = runAlone(read).commands;
    simClearTraffic();
    closeWindowsBeforeExit();
    expected += commandList(simCommands());

    EXPECT_EXIT(
        {
            prepare(read.before);
            commandsExpectedAtExit = expected;
            std::atexit(reportCommandsAtExit);
            ClickOnText state;
            state.click = read.clicked;
            g_signal_connect(logViewBuffer(), "changed", G_CALLBACK(onLogViewChanged), &state);
            read.running();
            std::fprintf(stderr, "the close %s\n", state.done ? "was lost" : "never came");
            std::exit(3);
        },
        testing::ExitedWithCode(0), "the exchanges in order");
}

}  // namespace
