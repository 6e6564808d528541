// The console window against the simulated device: the hot key, hand-typed
// commands and their replies in the log, refused texts, the history keys,
// the log view, F8, the log file, and a device that goes and comes back.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console/console_history.h"
#include "gui/console/console_window.h"
#include "gui/console/log_view.h"
#include "core/settings/settings.h"
#include "sim/sim_radio_control.h"
#include "support/main_window_fixture.h"
#include "support/scratch_folder.h"
#include "gui/ui/dialogs.h"
#include "support/window_widgets.h"
#include "device/link/unit_state.h"

namespace {

// A fixed clock, so every log timestamp equals the one in kSent and kReceived.
constexpr WallTime kNow{2017, 3, 14, 9, 5, 11};
// Prefix of a line the program sent: the timestamp, then "<".
const std::string kSent = "[2017.03.14 09:05:11]< ";
// Prefix of a line received from the device: the timestamp, then ">".
const std::string kReceived = "[2017.03.14 09:05:11]> ";
// GdkColor is {pixel, red, green, blue}, so this is full red with the pixel left at 0.
const GdkColor kRed = {0, 65535, 0, 0};

// A key press as the window system would deliver it to a window, which hands
// it to its focused widget.
void pressKey(GtkWidget* window, guint keyval, guint modifiers = 0)
{
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free unrefs the event's window, so a reference is taken for it here.
    event->key.window = GDK_WINDOW(g_object_ref(window->window));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = modifiers;
    event->key.keyval = keyval;
    // Dispatched to the widget that owns the window, which then hands the key to its focused
    // child.
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// Compares only the three channels; the pixel field is ignored.
bool colourIs(const GdkColor& colour, const GdkColor& expected)
{
    return colour.red == expected.red && colour.green == expected.green && colour.blue == expected.blue;
}

// Whether the entry's background is overridden with red.
bool backgroundRed(GtkWidget* entry)
{
    GtkRcStyle* style = gtk_widget_get_modifier_style(entry);
    // The base colour counts only when its flag is set; without the flag, the stored value means
    // nothing.
    return (style->color_flags[GTK_STATE_NORMAL] & GTK_RC_BASE) && colourIs(style->base[GTK_STATE_NORMAL], kRed);
}

bool labelRed(GtkWidget* button)
{
    // A button's text is drawn by its child label, so the foreground is read from that child's
    // modifier style.
    GtkRcStyle* style = gtk_widget_get_modifier_style(gtk_bin_get_child(GTK_BIN(button)));
    return (style->color_flags[GTK_STATE_NORMAL] & GTK_RC_FG) && colourIs(style->fg[GTK_STATE_NORMAL], kRed);
}

std::string bufferText(GtkTextBuffer* buffer)
{
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    // FALSE leaves out hidden characters. The text is copied before g_free.
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    std::string result = text;
    g_free(text);
    return result;
}

void appendText(const std::string& text)
{
    // Feeds text to the log as if it came from the device, with no device needed.
    appendLogEntry(reinterpret_cast<const uint8_t*>(text.data()), text.size(), LogDirection::Received);
}

// Closes the message box with its "OK", so that the program lets go of it too
// (destroying the window behind its back leaves a dangling box for the next test).
void dismissMessageBox()
{
    if (GtkWidget* box = messageBoxWindow())
        gtk_button_clicked(GTK_BUTTON(findButton(box, "OK")));
}

class ConsoleTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Closes a console and stops a log file that an earlier test may have left open, then
        // fixes the clock before the fresh log.
        closeConsole();
        stopLogFile();
        setLogClock([] { return kNow; });
        startFreshLog();
    }
    void TearDown() override
    {
        closeConsole();
        stopLogFile();
        // Removes the fixed clock, so later fixtures get the real one.
        setLogClock(nullptr);
        clearLog();
        MainWindowTest::TearDown();
    }

    static void closeConsole()
    {
        if (GtkWidget* window = consoleWidgets().window)
            gtk_widget_destroy(window);
    }

    // Returns the widgets by value; callers that bind the result to a const reference keep the
    // copy alive for their scope.
    static ConsoleWidgets openedConsole()
    {
        openConsole();
        return consoleWidgets();
    }

    // Types the texts and presses "Send".
    static void send(const std::string& command, const std::string& data, bool response = false)
    {
        const ConsoleWidgets& w = consoleWidgets();
        gtk_entry_set_text(GTK_ENTRY(w.command_entry), command.c_str());
        gtk_entry_set_text(GTK_ENTRY(w.data_entry), data.c_str());
        // The response toggle is set on every call, so one send does not inherit the last one's
        // choice.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w.response), response);
        gtk_button_clicked(GTK_BUTTON(w.send));
    }

    void connectQuietly()
    {
        simAddDevice();
        ASSERT_TRUE(connectDevice());
        // Closes the box that connecting shows, so it does not stay over the console.
        dismissMessageBox();
        simClearTraffic();
        // Traffic and log are both emptied, so each test sees only what it causes.
        startFreshLog();
    }

    ScratchFolder folder;
    // HOME points at the scratch folder and USERPROFILE is removed, both for the life of the
    // fixture.
    EnvironmentOverride home{"HOME", folder.path()};
    EnvironmentOverride profile{"USERPROFILE", std::nullopt};
};

TEST_F(ConsoleTest, ControlSOpensTheConsoleOnce)
{
    // A plain "s" does not open the console.
    pressKey(sharedUi().main_window, GDK_s);
    EXPECT_EQ(consoleWidgets().window, nullptr);
    pressKey(sharedUi().main_window, GDK_s, GDK_CONTROL_MASK);
    GtkWidget* window = consoleWidgets().window;
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Console");
    // Shift held as well gives GDK_S; the console stays the same window instead of opening a
    // second one.
    pressKey(sharedUi().main_window, GDK_S, GDK_CONTROL_MASK);
    EXPECT_EQ(consoleWidgets().window, window);

    const ConsoleWidgets& w = consoleWidgets();
    int width = 0, height = 0;
    // The command entry asks for exactly its fixed size.
    requestedSize(w.command_entry, width, height);
    EXPECT_EQ(width, kConsoleCommandWidth);
    EXPECT_EQ(height, kConsoleCommandHeight);
    EXPECT_NE(findButton(window, "Send"), nullptr);
    EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w.autoscroll)));
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w.response)));
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(w.log_file))), "Log to file");
}

struct SendCase {
    const char* command;
    const char* data;
    uint8_t code;
    std::vector<uint8_t> bytes;
    const char* logged;  // both lines, the request after its blank line
};

TEST_F(ConsoleTest, HandTypedCommandsReachTheDeviceAndTheirRepliesAreLogged)
{
    connectQuietly();
    openedConsole();
    // In `logged`, a '$' marks where the received prefix goes in the expected text.
    const SendCase cases[] = {
        // The hardware variant query: family 6, variant 1.
        {"F4", "", 0xF4, {}, "\\xF4 \r\n$01 - 0601 - \"??\"\r\n"},
        {"0a", "\\x41\\x42C", 0x0A, {0x41, 0x42, 0x43}, "\\x0a \\x41\\x42C\r\n"},
        // The serial number 1234, little-endian; 0xD2 with its top bit cleared is "R".
        {"F6", "\\x", 0xF6, {}, "\\xF6 \\x\r\n$01 - D2040000 - \"R???\"\r\n"},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.command);
        simClearTraffic();
        clearLog();
        send(c.command, c.data, true);
        ASSERT_EQ(simCommands().size(), 1u);
        EXPECT_EQ(simCommands()[0].code, c.code);
        EXPECT_EQ(simCommands()[0].data, c.bytes);
        // Each logged request starts on a new line with the sent prefix.
        std::string expected = "\n" + kSent + c.logged;
        // Only the first '$' is replaced, which is enough because each case has at most one reply
        // line.
        if (const size_t at = expected.find('$'); at != std::string::npos)
            expected.replace(at, 1, kReceived);
        EXPECT_EQ(std::string(logText()), expected);
        EXPECT_FALSE(backgroundRed(consoleWidgets().command_entry));
    }
}

TEST_F(ConsoleTest, RefusedTextsTurnTheirEntryRedAndSendNothing)
{
    connectQuietly();
    const ConsoleWidgets& w = openedConsole();
    struct Case {
        const char* command;
        std::string data;
        GtkWidget* red;
    };
    // Non-hex and empty commands mark the command entry. Data too long for one frame marks the
    // data entry; a tunnel request "10B" has less room, so kMaxFrameData - 8 bytes is already too
    // many.
    const Case cases[] = {
        {"1g", "", w.command_entry},
        {"1G", "", w.command_entry},
        {"", "", w.command_entry},
        // One frame carries 125 data bytes, the tunnel's line 116.
        {"10", std::string(kMaxFrameData + 1, 'a'), w.data_entry},
        {"10B", std::string(kMaxFrameData - 8, 'a'), w.data_entry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The history's last stored index is recorded, so the test can show that a refused text is
        // not added to it.
        const int stored = consoleHistory().lastStored();
        send(c.command, c.data);
        EXPECT_TRUE(backgroundRed(c.red));
        EXPECT_TRUE(simCommands().empty());
        EXPECT_TRUE(logText().empty());
        EXPECT_EQ(consoleHistory().lastStored(), stored);
        // The next good command clears the mark.
        send("F4", std::string(kMaxFrameData, 'a'));
        EXPECT_FALSE(backgroundRed(c.red));
        ASSERT_EQ(simCommands().size(), 1u);
        EXPECT_EQ(simCommands()[0].data.size(), kMaxFrameData);
        simClearTraffic();
        clearLog();
    }
}

TEST_F(ConsoleTest, TunnelRequestsAreLoggedWithTheirSuffix)
{
    openedConsole();
    // No device is connected: the request is still logged, with the command's suffix shown in
    // upper case.
    send("10b", "abc");
    EXPECT_EQ(std::string(logText()), "\n" + kSent + "\\x10B abc\r\n");
}

TEST_F(ConsoleTest, TunnelRequestsReachTheModuleAndTheirReplyIsLogged)
{
    connectQuietly();
    // Fits a BLE module with a ROM id and a version that its reply must carry.
    simFitModule(SimModuleKind::Ble, simRomId(0xA1, 0x42));
    simSetModuleVersion("v9.8.7");
    openedConsole();
    send("01B", "", true);  // GetVersion
    bool moduleWrite = false;
    // Looks for command 0x86 among the commands sent.
    for (const SimCommand& c : simCommands())
        moduleWrite = moduleWrite || c.code == 0x86;
    EXPECT_TRUE(moduleWrite) << "the request goes out as a module write";
    const std::string logged(logText());
    // rfind with position 0 is a starts-with test: the log must begin with the request line.
    EXPECT_EQ(logged.rfind("\n" + kSent + "\\x01B \r\n", 0), 0u) << logged;
    EXPECT_NE(logged.find(kReceived), std::string::npos) << logged;
    EXPECT_NE(logged.find("v9.8.7"), std::string::npos) << logged;
}

TEST_F(ConsoleTest, ReturnSendsAndTheArrowKeysBrowseTheHistory)
{
    connectQuietly();
    const ConsoleWidgets& w = openedConsole();
    // Focus is in the data entry, so Return there sends and the arrow keys act on the history.
    gtk_widget_grab_focus(w.data_entry);
    for (const char* command : {"F4", "F6"}) {
        gtk_entry_set_text(GTK_ENTRY(w.command_entry), command);
        gtk_entry_set_text(GTK_ENTRY(w.data_entry), "x");
        pressKey(w.window, GDK_Return);
    }
    ASSERT_EQ(simCommands().size(), 2u);
    EXPECT_EQ(simCommands()[1].code, 0xF6);

    // After two sends, Up brings back "F4" along with its data, and Down goes forward to "F6".
    pressKey(w.window, GDK_Up);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(w.command_entry)), "F4");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(w.data_entry)), "x");
    pressKey(w.window, GDK_Down);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(w.command_entry)), "F6");
    // Other keys reach the entry.
    gtk_editable_set_position(GTK_EDITABLE(w.data_entry), -1);
    pressKey(w.window, GDK_a);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(w.data_entry)), "xa");
}

TEST_F(ConsoleTest, F8ClearsTheLogOnlyInTheConsole)
{
    appendText("kept\n");
    const ConsoleWidgets& w = openedConsole();
    // F8 in the main window leaves the log and the view alone.
    pressKey(sharedUi().main_window, GDK_F8);
    EXPECT_FALSE(logText().empty());
    EXPECT_EQ(bufferText(logViewBuffer()), kReceived + "kept\r\n");
    pressKey(w.window, GDK_F8);
    EXPECT_TRUE(logText().empty());
    EXPECT_EQ(bufferText(logViewBuffer()), "");
}

TEST_F(ConsoleTest, F8InTheMiddleOfADeviceLineLetsItGoOnWithoutANewTimestamp)
{
    connectQuietly();
    ASSERT_TRUE(startLogFile(folder.file("device.log")));
    const ConsoleWidgets& w = openedConsole();
    simQueueTextMessage("AB");
    // Waits up to five passes for the first part to arrive.
    ASSERT_TRUE(runPassesUntil([] { return !logText().empty(); }, 5));
    pressKey(w.window, GDK_F8);
    EXPECT_EQ(bufferText(logViewBuffer()), "");
    simQueueTextMessage("X\n");
    simQueueTextMessage("Y");
    runPasses(5);
    // The line was open when F8 cleared the log, so "X" continues it without a timestamp; "Y"
    // starts a new line with one. "\n" is logged as "\r\n".
    EXPECT_EQ(std::string(logText()), "X\r\n" + kReceived + "Y");
    EXPECT_EQ(bufferText(logViewBuffer()), "X\r\n" + kReceived + "Y");
    // Clearing the log and the view leaves the file as it was, so it still holds "AB".
    EXPECT_EQ(folder.read("device.log"), kReceived + "ABX\r\n" + kReceived + "Y");
}

TEST_F(ConsoleTest, DeviceTextReachesTheLogAndTheFileWhileTheConsoleIsClosed)
{
    connectQuietly();
    ASSERT_TRUE(startLogFile(folder.file("device.log")));
    simQueueTextMessage("AB");
    simQueueTextMessage("X\n");
    simQueueTextMessage("Y");
    runPasses(5);
    const std::string expected = kReceived + "ABX\r\n" + kReceived + "Y";
    EXPECT_EQ(std::string(logText()), expected);
    EXPECT_EQ(folder.read("device.log"), expected);

    // Opened now, the view shows everything; later text is appended to it.
    openConsole();
    EXPECT_EQ(bufferText(logViewBuffer()), expected);
    simQueueTextMessage("Z\n");
    runPasses(2);
    EXPECT_EQ(bufferText(logViewBuffer()), expected + "Z\r\n");
}

TEST_F(ConsoleTest, TheViewIsReloadedWholeAfterTheOldestTextIsDropped)
{
    openedConsole();
    // Keeps adding lines of more than 200 characters until the free room is no larger than
    // kLogLowWater.
    for (int i = 0; kLogCapacity - logText().size() > kLogLowWater; ++i)
        appendText("line " + std::to_string(i) + std::string(200, '.') + "\n");
    EXPECT_EQ(bufferText(logViewBuffer()), std::string(logText()));
    const size_t before = logText().size();
    // This append makes the log drop its oldest text, so it ends up shorter.
    appendText("after the drop\n");
    EXPECT_LT(logText().size(), before);
    EXPECT_EQ(bufferText(logViewBuffer()), std::string(logText()));
}

TEST_F(ConsoleTest, AutoscrollKeepsTheNewestLineInSight)
{
    const ConsoleWidgets& w = openedConsole();
    GtkWidget* text_view = findWidget(w.window, GTK_TYPE_TEXT_VIEW);
    ASSERT_NE(text_view, nullptr);
    GtkAdjustment* vertical = GTK_TEXT_VIEW(text_view)->vadjustment;
    for (const bool autoscroll : {true, false}) {
        SCOPED_TRACE(autoscroll);
        clearLog();
        // Lets the view settle after clearing, before the toggle and the new lines.
        pumpEvents();
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w.autoscroll), autoscroll);
        for (int i = 0; i < 200; ++i)
            appendText("line " + std::to_string(i) + "\n");
        pumpEvents();
        // The highest value the scrollbar can reach.
        const double bottom = gtk_adjustment_get_upper(vertical) - gtk_adjustment_get_page_size(vertical);
        // Ensures that 200 lines overflow the view, since otherwise both cases would pass
        // trivially.
        ASSERT_GT(bottom, 0.0);
        if (autoscroll) {
            // A tolerance of one unit allows for rounding of the scroll position.
            EXPECT_GE(gtk_adjustment_get_value(vertical), bottom - 1.0);
        } else {
            EXPECT_EQ(gtk_adjustment_get_value(vertical), 0.0);
        }
    }
}

TEST_F(ConsoleTest, LogToFileWritesWhatCameBeforeAndTurnsRed)
{
    ScratchFolder logs;
    setRememberedFolder(SettingsFolder::Log, logs.path());
    appendText("earlier\n");
    const ConsoleWidgets& w = openedConsole();

    // Static so that the callback, a lambda without captures, can set them.
    static std::string title, openedIn;
    const std::string target = logs.file("console.log");
    answerFileChooser(
        [](GtkFileChooser* chooser) {
            title = gtk_window_get_title(GTK_WINDOW(chooser));
            // The chooser takes its folder in asynchronously: iterate until it has.
            gchar* folderNow = nullptr;
            // Wakes each blocking iteration at least every 50 ms.
            const guint wake = g_timeout_add(50, [](gpointer) -> gboolean { return TRUE; }, nullptr);
            // Gives up after 400 iterations, so a folder that never arrives ends the wait.
            for (int wait = 0; wait < 400 && !(folderNow = gtk_file_chooser_get_current_folder(chooser)); ++wait)
                gtk_main_iteration_do(TRUE);
            g_source_remove(wake);
            // A null folder becomes an empty string, which the later check reports as a mismatch.
            openedIn = folderNow ? folderNow : "";
            g_free(folderNow);
            gtk_file_chooser_set_current_name(chooser, "console.log");
        },
        true, target);
    gtk_button_clicked(GTK_BUTTON(w.log_file));
    EXPECT_EQ(title, "Select log file");
    EXPECT_EQ(openedIn, logs.path());
    ASSERT_TRUE(logFileOpen());
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(w.log_file))), "Stop logging");
    EXPECT_TRUE(labelRed(w.log_file));
    appendText("later\n");
    // Starting the file writes the log's earlier text first, then what follows.
    EXPECT_EQ(logs.read("console.log"), kReceived + "earlier\r\n" + kReceived + "later\r\n");
    EXPECT_EQ(rememberedFolder(SettingsFolder::Log), logs.path());

    gtk_button_clicked(GTK_BUTTON(w.log_file));
    EXPECT_FALSE(logFileOpen());
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(w.log_file))), "Log to file");
    EXPECT_FALSE(labelRed(w.log_file));
}

TEST_F(ConsoleTest, ALogFileThatCannotBeCreatedIsReported)
{
    const ConsoleWidgets& w = openedConsole();
    // Nobody may create a file there, not even root.
    answerFileChooser(
        [](GtkFileChooser* chooser) {
            // The chooser is pointed at /proc and the name set, so the file cannot be created
            // there.
            gtk_file_chooser_set_current_folder(chooser, "/proc");
            gtk_file_chooser_set_current_name(chooser, "kvprog-console.log");
        },
        true, "/proc/kvprog-console.log");
    gtk_button_clicked(GTK_BUTTON(w.log_file));
    EXPECT_FALSE(logFileOpen());
    EXPECT_EQ(messageText(), "Can not open file!");
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(w.log_file))), "Log to file");
    dismissMessageBox();
}

TEST_F(ConsoleTest, TheConsoleStaysOpenWhileTheDeviceGoesAndComesBack)
{
    connectQuietly();
    const ConsoleWidgets& w = openedConsole();
    GtkWidget* window = w.window;
    simUnplug();
    // Waits up to five passes for the link to fall back to searching.
    ASSERT_TRUE(runPassesUntil([] { return linkState() == Searching; }, 5));
    EXPECT_EQ(consoleWidgets().window, window);

    // Without a device the request is logged and goes nowhere.
    simClearTraffic();
    send("F4", "", true);
    // The request is logged even though no device takes it.
    EXPECT_EQ(std::string(logText()), "\n" + kSent + "\\xF4 \r\n");
    EXPECT_TRUE(simCommands().empty());

    simPlug();
    // Connecting again does not replace the open console window.
    ASSERT_TRUE(connectDevice());
    EXPECT_EQ(consoleWidgets().window, window);
    simClearTraffic();
    send("F4", "");
    ASSERT_EQ(simCommands().size(), 1u);
    EXPECT_EQ(simCommands()[0].code, 0xF4);
}

TEST_F(ConsoleTest, ClosingTheConsoleKeepsTheLogAndTheHistory)
{
    openedConsole();
    send("F6", "kept");
    send("F4", "last");
    closeByFrame(consoleWidgets().window);
    EXPECT_EQ(consoleWidgets().window, nullptr);
    // The view's buffer is gone along with the window, while the log itself remains.
    EXPECT_EQ(logViewBuffer(), nullptr);
    appendText("while closed\n");

    const ConsoleWidgets& w = openedConsole();
    // On reopening, the view is filled from the whole log, including text added while it was
    // closed.
    EXPECT_EQ(bufferText(logViewBuffer()), std::string(logText()));
    gtk_widget_grab_focus(w.command_entry);
    pressKey(w.window, GDK_Up);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(w.command_entry)), "F6");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(w.data_entry)), "kept");
}

}  // namespace
