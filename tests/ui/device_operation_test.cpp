// One device operation at a time: a click that arrives while another device
// operation runs (delivered by that operation's own event pump, here the
// console's log view following the device's text) must not start a second
// operation whose exchanges mix with the first one's on the link. A click the
// main loop's own pass delivers is not lost: it runs once the pass has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/console/log.h"
#include "core/link/commands.h"
#include "gui/config/cfg_pages.h"
#include "gui/config/page_widgets.h"
#include "gui/console/console_window.h"
#include "gui/console/log_view.h"
#include "core/i18n/messages.h"
#include "gui/monitors/alarm_memory_window.h"
#include "gui/radio/module_window.h"
#include "gui/radio/rf_monitor.h"
#include "support/case_names.h"
#include "support/main_window_fixture.h"
#include "support/scratch_folder.h"
#include "sim/sim_ble_devices.h"
#include "gui/ui/dialogs.h"
#include "support/window_widgets.h"
#include "device/link/unit_state.h"

namespace {

using Action = void (*)();

const SimRomId kFittedModule = simRomId(0xA0, 0x00000B5E3C91);
const SimRomId kBleModule = simRomId(0xA1, 0x00000B5E3C91);
constexpr int kOnewireIdAddress = 612;

void clickAreaButton(MessageId message)
{
    GtkWidget* button = findButton(connectedUi().button_area, msg(message));
    ASSERT_NE(button, nullptr) << msg(message);
    gtk_button_clicked(GTK_BUTTON(button));
}

void clickRead()
{
    clickAreaButton(MessageId::Read);
}

void clickWrite()
{
    clickAreaButton(MessageId::Write);
}

void clickRadioModule()
{
    clickAreaButton(MessageId::RfBleModule);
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
void activateToolsItem(MessageId message)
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
    activateToolsItem(MessageId::DeviceReset);
}

void chooseWriteToFile()
{
    activateToolsItem(MessageId::WriteConfigurationToFile);
}

void chooseReadFromFile()
{
    activateToolsItem(MessageId::ReadConfigurationFromFile);
}

void clickDefaultSettings()
{
    clickAreaButton(MessageId::DefaultSettings);
}

void openAlarmMemoryWindow()
{
    clickAreaButton(MessageId::AlarmMemory);
    ASSERT_NE(alarmMemoryWindow(), nullptr);
}

// The monitors send a request every few passes, counting on from their last
// opening. Passes until the open one has just sent it, so that each run sees
// the same requests.
void passUntilItSends(uint8_t code)
{
    simClearTraffic();
    ASSERT_TRUE(runPassesUntil([code] {
        const std::vector<SimCommand>& commands = simCommands();
        return std::any_of(commands.begin(), commands.end(), [code](const SimCommand& c) { return c.code == code; });
    }));
}

void openRfMonitorInStep()
{
    openRfMonitorWindow();
    passUntilItSends(command::RadioLink);
}

void openAlarmMemoryInStep()
{
    openAlarmMemoryWindow();
    passUntilItSends(command::ReadBlockShort);
}

void clickAlarmErase()
{
    GtkWidget* erase = findButton(alarmMemoryWindow(), msg(MessageId::Erase));
    ASSERT_NE(erase, nullptr);
    gtk_button_clicked(GTK_BUTTON(erase));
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
    CfgValues pages;
};

size_t blockReadsSent()
{
    const std::vector<SimCommand>& commands = simCommands();
    return static_cast<size_t>(std::count_if(commands.begin(), commands.end(), [](const SimCommand& c) {
        return c.code == command::ReadBlockShort || c.code == command::ReadBlockLong;
    }));
}

// Runs the click once, from the event pump that follows device text in the
// log view. Until `afterBlockReads` block reads have gone out, each text
// brings the next at a later poll, the way a talkative device keeps sending:
// the click then lands while that block's reply is awaited.
struct ClickOnText {
    Action click = nullptr;
    size_t afterBlockReads = 0;
    bool scheduled = false;
    bool done = false;
};

void onLogViewChanged(GtkTextBuffer*, gpointer data)
{
    auto* state = static_cast<ClickOnText*>(data);
    if (state->scheduled)
        return;
    if (blockReadsSent() < state->afterBlockReads) {
        simQueueTextMessage("GSM ok\n");
        return;
    }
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
        startFreshLog();
        openConsole();
        ASSERT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(consoleWidgets().autoscroll)));
        simClearTraffic();
        simQueueTextMessage("GSM ok\n");
    }

    static void setText(GtkWidget* entry, const char* text) { gtk_entry_set_text(GTK_ENTRY(entry), text); }

    static Outcome outcome()
    {
        Outcome result{commandList(simCommands()), std::vector<uint8_t>(kSimMemorySize), pageCfgValues()};
        simReadMemory(0, result.memory.data(), result.memory.size());
        return result;
    }

    // Runs `running` with `clicked` coming from the log view's event pump once
    // `afterBlockReads` block reads have gone out; false when it never came.
    static bool runWithClick(Action running, Action clicked, size_t afterBlockReads = 0)
    {
        ClickOnText state;
        state.click = clicked;
        state.afterBlockReads = afterBlockReads;
        const gulong handler = g_signal_connect(logViewBuffer(), "changed", G_CALLBACK(onLogViewChanged), &state);
        running();
        if (GtkTextBuffer* buffer = logViewBuffer())
            g_signal_handler_disconnect(buffer, handler);
        return state.done;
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
    ASSERT_TRUE(runWithClick(c.running, c.clicked)) << "the click never came while the operation ran";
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

// The main loop's pass takes the device's text, and the log view following it
// pumps events: a click then is the user's, on a window where nothing of
// theirs runs. It must not be lost, nor cut into the pass: it runs once the
// pass has ended, exactly as if it had come just after.
void passesUntilTheText()
{
    ASSERT_TRUE(runPassesUntil([] { return logText().find("GSM ok") != std::string_view::npos; }, 10));
}

const NestedCase kClicksDuringThePass[] = {
    {"Read", passesUntilTheText, clickRead},
    {"Write", passesUntilTheText, clickWrite},
    {"Default settings", passesUntilTheText, clickDefaultSettings},
    {"console send", passesUntilTheText, sendFromConsole},
    {"Device reset", passesUntilTheText, chooseDeviceReset},
    {"RF module monitor closed", passesUntilTheText, closeRfMonitorByFrame, openRfMonitorInStep},
    {"alarm memory erased", passesUntilTheText, clickAlarmErase, openAlarmMemoryInStep},
};

class ClickDuringThePass : public DeviceOperationTest, public testing::WithParamInterface<NestedCase> {};

TEST_P(ClickDuringThePass, RunsOnceThePassHasEnded)
{
    const NestedCase& c = GetParam();
    prepare(c.before);
    c.running();
    c.clicked();
    dismissMessages();
    const Outcome after = outcome();

    prepare(c.before);
    ASSERT_TRUE(runWithClick(c.running, c.clicked)) << "the click never came during the pass";
    dismissMessages();
    const Outcome during = outcome();
    EXPECT_EQ(during.commands, after.commands);
    EXPECT_TRUE(during.memory == after.memory) << "the parameter memory differs from a click after the pass";
    EXPECT_EQ(during.pages, after.pages);
}

INSTANTIATE_TEST_SUITE_P(Clicks, ClickDuringThePass, testing::ValuesIn(kClicksDuringThePass),
                         [](const testing::TestParamInfo<NestedCase>& info) { return caseName(info.param.name); });

// The BLE module window's buttons too; its own refresh is part of the pass.
TEST_F(ClickDuringThePass, ModuleWindowButtonRunsOnceThePassHasEnded)
{
    const std::string defaultName = "KV512-DEFAULT";
    prepare(openBleModuleWindow);
    simBleSetDefaultName(defaultName);
    const Action clickDefaultName = [] { gtk_button_clicked(GTK_BUTTON(moduleWindowWidgets().default_button)); };
    ASSERT_TRUE(runWithClick(passesUntilTheText, clickDefaultName));
    EXPECT_EQ(simBleModuleName(), defaultName);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(moduleWindowWidgets().name_entry)), defaultName.c_str());
}

// The configuration files read and replace what the pages hold, which a
// transfer is filling block by block: chosen during "Read" (after six of its
// eight blocks) they are refused, chosen while the main loop loads the
// configuration of a device just connected they wait for the load. A file
// never holds, and the pages never show, half of one configuration and half
// of another.
class ConfigurationFileDuringATransfer : public DeviceOperationTest {
protected:
    static constexpr size_t kBlocksBeforeTheClick = 6;
    static constexpr int kSmsLanguageAddress = 711;
    static constexpr int kVoiceAttemptsAddress = 714;

    // The device's GSM 2 block changed behind the pages' back: only a read
    // that got to the end shows it.
    static void changeDeviceGsm2()
    {
        const uint8_t german = 2;
        const uint8_t threeAttempts = 2;
        simWriteMemory(kSmsLanguageAddress, &german, 1);
        simWriteMemory(kVoiceAttemptsAddress, &threeAttempts, 1);
    }

    // The next file dialog gets `name` in the scratch folder.
    void answerDialog(const std::string& name)
    {
        const std::string path = folder.file(name);
        answerFileChooser(
            [path](GtkFileChooser* chooser) {
                if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE) {
                    gtk_file_chooser_set_current_folder(chooser, std::filesystem::path(path).parent_path().string().c_str());
                    gtk_file_chooser_set_current_name(chooser, std::filesystem::path(path).filename().string().c_str());
                } else {
                    gtk_file_chooser_set_filename(chooser, path.c_str());
                }
            },
            true, path);
    }

    // What a Read alone leaves on the pages, and that saved to a file.
    CfgValues readAlone(const std::string& savedName)
    {
        prepare(changeDeviceGsm2);
        clickRead();
        dismissMessages();
        const CfgValues pages = pageCfgValues();
        answerDialog(savedName);
        chooseWriteToFile();
        dismissMessages();
        return pages;
    }

    ScratchFolder folder;
    EnvironmentOverride home{"HOME", folder.path()};
    EnvironmentOverride profile{"USERPROFILE", std::nullopt};
};

TEST_F(ConfigurationFileDuringATransfer, SavingDuringReadIsRefused)
{
    const CfgValues read = readAlone("read.cfg");
    ASSERT_TRUE(std::filesystem::exists(folder.file("read.cfg")));

    prepare(changeDeviceGsm2);
    answerDialog("during.cfg");
    ASSERT_TRUE(runWithClick(clickRead, chooseWriteToFile, kBlocksBeforeTheClick + 1));
    dismissMessages();
    ASSERT_FALSE(std::filesystem::exists(folder.file("during.cfg"))) << "saved while the read was half done";
    EXPECT_EQ(pageCfgValues(), read);

    // Once the read has ended, the same choice saves all of it.
    chooseWriteToFile();
    EXPECT_EQ(messageText(), msg(MessageId::ConfigurationWritten));
    dismissMessages();
    EXPECT_EQ(folder.read("during.cfg"), folder.read("read.cfg"));
}

TEST_F(ConfigurationFileDuringATransfer, LoadingDuringReadIsRefused)
{
    const CfgValues read = readAlone("read.cfg");
    folder.write("other.cfg", "operatingmode=0\r\nkvpin=11111\r\nphone1number=+48600000001\r\n");

    prepare(changeDeviceGsm2);
    answerDialog("other.cfg");
    ASSERT_TRUE(runWithClick(clickRead, chooseReadFromFile, kBlocksBeforeTheClick + 1));
    dismissMessages();
    EXPECT_EQ(pageCfgValues(), read) << "the pages mix the file with the device";
    if (HasFailure())
        return;

    // Once the read has ended, the same choice loads the file.
    chooseReadFromFile();
    dismissMessages();
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(pageWidgets().kvpin_entry)), "11111");
}

TEST_F(ConfigurationFileDuringATransfer, SavingDuringTheLoadAfterConnectWaitsForIt)
{
    prepare(nullptr);
    linkClose();
    mainLoopPass();  // the pages go with the device, which is found again at once
    ASSERT_EQ(connectedUi().notebook, nullptr);

    // Connected again, with the console following the device's text from the
    // first probe on; the new pages start from their own first values.
    changeDeviceGsm2();
    answerDialog("connect.cfg");
    simQueueTextMessage("GSM ok\n");
    ASSERT_TRUE(runWithClick([] { ASSERT_TRUE(connectDevice()); }, chooseWriteToFile, kBlocksBeforeTheClick + 1));
    dismissMessages();
    ASSERT_TRUE(std::filesystem::exists(folder.file("connect.cfg")));

    answerDialog("after.cfg");
    chooseWriteToFile();
    dismissMessages();
    EXPECT_EQ(folder.read("connect.cfg"), folder.read("after.cfg"));
}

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
