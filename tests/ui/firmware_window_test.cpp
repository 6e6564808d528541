// The firmware update as the user meets it: the menu item, the file chooser
// and its messages, the progress window, the bootloader found at start, and
// automatic flashing from an armed folder, all against the simulated device.
#include <gtest/gtest.h>
#include <gdk/gdkkeysyms.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "gui/firmware/autoflash.h"
#include "gui/firmware/flash_window.h"
#include "core/i18n/messages.h"
#include "core/link/commands.h"
#include "core/link/unit_lock_name.h"
#include "platform/file_lock.h"
#include "platform/state_folder.h"
#include "platform/clock.h"
#include "core/settings/settings.h"
#include "sim/sim_bootloader.h"
#include "support/case_names.h"
#include "support/firmware_images.h"
#include "support/main_window_fixture.h"
#include "support/scratch_folder.h"
#include "gui/ui/dialogs.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Answers every dialog the program opens, from the main context: file
// choosers from a queue of answers (an empty queue cancels), message boxes with
// OK, and it tries to close the progress window by its frame. Records what it saw.
class DialogScript {
public:
    DialogScript() { source_ = addScriptTick(20, [this] { return tick(this) == TRUE; }); }
    ~DialogScript() { g_source_remove(source_); }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    std::deque<std::string> files;    // paths for file choosers, folders for the folder chooser
    // For the folder chooser, before `files`: a subfolder selected in the list
    // of its parent, which is shown, and then "Open" pressed.
    std::deque<std::string> listPicks;
    std::vector<std::string> chooserTitles;
    std::vector<std::string> messages;
    std::string progressTitle;
    bool progressSurvivedClosing = false;

private:
    static GtkWidget* progressWindow() { return findToplevelTitled(msg(MessageId::LoadingFirmwareDoNotClose)); }

    void answerChooser(GtkWidget* dialog)
    {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        if (dialog == pending_) {
            // The chooser takes a name in over later iterations: answer once it shows.
            if (pendingPick_) {
                if (pickSettled(chooser)) {
                    pending_ = nullptr;
                    gtk_button_clicked(GTK_BUTTON(findButton(dialog, "Open")));
                }
                return;
            }
            const bool folderMode = gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
            gchar* shown = folderMode ? gtk_file_chooser_get_current_folder(chooser) : gtk_file_chooser_get_filename(chooser);
            const bool settled = shown && samePath(pendingAnswer_, shown);
            g_free(shown);
            if (settled) {
                pending_ = nullptr;
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
            }
            return;
        }
        chooserTitles.push_back(gtk_window_get_title(GTK_WINDOW(dialog)));
        pendingPick_ =
            gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER && !listPicks.empty();
        if (pendingPick_) {
            pendingAnswer_ = listPicks.front();
            listPicks.pop_front();
            gchar* parent = g_path_get_dirname(pendingAnswer_.c_str());
            pendingParent_ = parent;
            g_free(parent);
            gtk_file_chooser_set_current_folder(chooser, pendingParent_.c_str());
            gtk_file_chooser_select_filename(chooser, pendingAnswer_.c_str());
            pending_ = dialog;
            return;
        }
        if (files.empty()) {
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            return;
        }
        const std::string answer = files.front();
        files.pop_front();
        if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER)
            gtk_file_chooser_set_current_folder(chooser, answer.c_str());
        else
            gtk_file_chooser_set_filename(chooser, answer.c_str());
        pending_ = dialog;
        pendingAnswer_ = answer;
    }

    // The subfolder is selected while its parent is the folder shown.
    bool pickSettled(GtkFileChooser* chooser) const
    {
        gchar* selected = gtk_file_chooser_get_filename(chooser);
        gchar* shown = gtk_file_chooser_get_current_folder(chooser);
        const bool settled =
            selected && shown && samePath(pendingAnswer_, selected) && samePath(pendingParent_, shown);
        g_free(selected);
        g_free(shown);
        return settled;
    }

    static gboolean tick(gpointer data)
    {
        auto* self = static_cast<DialogScript*>(data);
        if (GtkWidget* progress = progressWindow(); progress && self->progressTitle.empty()) {
            self->progressTitle = gtk_window_get_title(GTK_WINDOW(progress));
            closeByFrame(progress);
            self->progressSurvivedClosing = progressWindow() == progress;
        }
        if (GtkWidget* chooser = findToplevel(GTK_TYPE_FILE_CHOOSER_DIALOG))
            self->answerChooser(chooser);
        else if (GtkWidget* box = messageBoxWindow()) {
            self->messages.push_back(messageText());
            gtk_button_clicked(GTK_BUTTON(findButton(box, "OK")));
        }
        return TRUE;
    }

    guint source_ = 0;
    GtkWidget* pending_ = nullptr;
    std::string pendingAnswer_;
    bool pendingPick_ = false;
    std::string pendingParent_;
};

class FirmwareWindow : public MainWindowTest {
protected:
    std::string writeImage(const std::string& name, const Bytes& payload)
    {
        folder.write(name, asText(imageFile(payload)));
        return folder.file(name);
    }

    static Bytes flashBytes(size_t length) { return simFlashBytes(kSimFlashStart, length); }

    static int commandsSent(uint8_t code)
    {
        int count = 0;
        for (const SimCommand& c : simCommands())
            count += c.code == code;
        return count;
    }

    // The first item of the first menu of the menu bar.
    static GtkWidget* firstToolsItem()
    {
        GtkWidget* bar = findWidget(sharedUi().main_box, GTK_TYPE_MENU_BAR);
        if (!bar)
            return nullptr;
        GList* menus = gtk_container_get_children(GTK_CONTAINER(bar));
        GtkWidget* tools = menus ? GTK_WIDGET(menus->data) : nullptr;
        g_list_free(menus);
        GtkWidget* menu = tools ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(tools)) : nullptr;
        if (!menu)
            return nullptr;
        GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
        GtkWidget* first = items ? GTK_WIDGET(items->data) : nullptr;
        g_list_free(items);
        return first;
    }

    ScratchFolder folder;
    EnvironmentOverride home{"HOME", folder.path()};
    EnvironmentOverride profile{"USERPROFILE", std::nullopt};
    DialogScript script;
};

TEST_F(FirmwareWindow, MenuItemFlashesAValidImageAndTheApplicationComesBack)
{
    simAddDevice();
    ASSERT_TRUE(connectDevice());
    GtkWidget* item = firstToolsItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(item))), "Firmware update");

    const Bytes payload = testPayload(30000, 7);
    script.files.push_back(writeImage("new.bin", payload));
    gtk_menu_item_activate(GTK_MENU_ITEM(item));

    EXPECT_EQ(script.chooserTitles, std::vector<std::string>{"Select firmware file"});
    EXPECT_EQ(script.progressTitle, "Loading firmware... Do not close this window!");
    EXPECT_TRUE(script.progressSurvivedClosing);
    EXPECT_EQ(script.messages, std::vector<std::string>{"Successfully programmed device."});
    EXPECT_EQ(rememberedFolder(SettingsFolder::Firmware), folder.path());
    EXPECT_EQ(flashBytes(payload.size()), payload);
    EXPECT_TRUE(simApplicationValid());
    EXPECT_FALSE(linkIsOpen());

    ASSERT_TRUE(connectDevice(80)) << "the restarted application is found and connected again";
    EXPECT_FALSE(simInBootloader());
}

struct WrongFile {
    const char* name;
    // Made when the case runs: every test process lists every case at start,
    // and the largest image is half a megabyte.
    std::string (*content)();
    std::string message;
    size_t choosers;  // the chooser opens again after some messages
};

void PrintTo(const WrongFile& c, std::ostream* out)
{
    *out << c.name;
}

class FirmwareWrongFile : public FirmwareWindow, public testing::WithParamInterface<WrongFile> {};

TEST_P(FirmwareWrongFile, GetsItsMessageAndLeavesTheDeviceAlone)
{
    simAddDevice();
    ASSERT_TRUE(connectDevice());
    simClearTraffic();
    folder.write("wrong.bin", GetParam().content());
    script.files.push_back(folder.file("wrong.bin"));
    EXPECT_EQ(flashFirmware(FlashMode::Menu), 1);
    EXPECT_EQ(script.messages, std::vector<std::string>{GetParam().message});
    EXPECT_EQ(script.chooserTitles.size(), GetParam().choosers);
    EXPECT_TRUE(script.progressTitle.empty());
    EXPECT_EQ(commandsSent(command::EnterBootloader), 0);
    EXPECT_TRUE(linkIsOpen());
}

Bytes badCrc()
{
    Bytes file = imageFile(testPayload(20000));
    file[100] ^= 1;
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, FirmwareWrongFile,
    testing::Values(WrongFile{"empty", [] { return std::string(); }, "Can not open file!", 2},
                    WrongFile{"bytes9999", [] { return asText(imageFile(testPayload(9999 - 16))); },
                              "File corrupted !", 2},
                    WrongFile{"crc", [] { return asText(badCrc()); }, "File corrupted !", 1},
                    WrongFile{"tagWithoutBlank", [] { return asText(imageFile(testPayload(20000), "KV510F3_")); },
                              "File corrupted !", 1},
                    // One byte more than the application region holds below its marker.
                    WrongFile{"largerThanTheRegion", [] { return asText(imageFile(testPayload(8923 * 56 + 1))); },
                              "File is not compatible with hardware", 1}),
    [](const testing::TestParamInfo<WrongFile>& info) { return info.param.name; });

TEST_F(FirmwareWindow, OtherHardwareIsToldAndTheBootloaderOfferedAgain)
{
    simAddDevice();
    simSetBootloaderHardwareType(3);
    ASSERT_TRUE(connectDevice());
    script.files.push_back(writeImage("kv.bin", testPayload(10000)));
    EXPECT_EQ(flashFirmware(FlashMode::Menu), 1);
    EXPECT_EQ(script.messages, std::vector<std::string>{"File is not compatible with hardware"});
    EXPECT_TRUE(simInBootloader());

    // Discovery now finds the bootloader and offers flashing; the chooser is cancelled.
    ASSERT_TRUE(runPassesUntil([&] { return script.messages.size() == 2; }, 40));
    EXPECT_EQ(script.messages[1], "Device is not programmed properly.\nSelect firmware file.");
    EXPECT_FALSE(linkIsOpen());
}

TEST_F(FirmwareWindow, DeviceFoundInItsBootloaderIsOfferedFlashingAtOnce)
{
    simAddDevice();
    simStartInBootloader();
    const Bytes payload = testPayload(25000, 3);
    script.files.push_back(writeImage("fw.bin", payload));

    ASSERT_TRUE(runPassesUntil([&] { return script.messages.size() == 2; }, 20));
    EXPECT_EQ(script.messages, (std::vector<std::string>{"Device is not programmed properly.\nSelect firmware file.",
                                                         "Successfully programmed device."}));
    EXPECT_EQ(flashBytes(payload.size()), payload);
    EXPECT_TRUE(commandsSent(command::EnterBootloader) == 0);
    ASSERT_TRUE(connectDevice(80));
}

// On a station's hub: the window skips a unit that kvprog-cli holds (here in
// its bootloader, waiting for its own flash), and while its own unit restarts
// the two trade numbers; the window follows its unit's port and flashes it.
TEST_F(FirmwareWindow, FollowsItsUnitByPortAndLeavesAUnitAnotherProgramHolds)
{
    const int other = simAddDevice();
    simStartInBootloader(other);
    const int own = simAddDevice();
    simTradeNumbersWith(other, own);
    const std::string runtime = platformRuntimeFolder();
    ASSERT_TRUE(platformCreateFolders(runtime));
    const FileLock otherProgram =
        platformLockFile(platformJoinPath(runtime, unitLockName("port:" + simPort(other))), WhenLocked::GiveUp);
    ASSERT_TRUE(otherProgram.held());
    ASSERT_TRUE(connectDevice());
    EXPECT_TRUE(simIsOpen(own));

    const Bytes payload = testPayload(20000, 5);
    script.files.push_back(writeImage("own.bin", payload));
    EXPECT_EQ(flashFirmware(FlashMode::Menu), 1);
    EXPECT_EQ(script.messages, std::vector<std::string>{"Successfully programmed device."});
    EXPECT_EQ(simFlashBytes(kSimFlashStart, payload.size(), own), payload);
    EXPECT_TRUE(simBootloaderPackets(other).empty());
    EXPECT_TRUE(simInBootloader(other));
}

TEST_F(FirmwareWindow, MenuWithoutADeviceDoesNothing)
{
    EXPECT_EQ(flashFirmware(FlashMode::Menu), 1);
    pumpEvents();
    EXPECT_TRUE(script.chooserTitles.empty());
    EXPECT_TRUE(script.messages.empty());
}

TEST_F(FirmwareWindow, AutomaticModeIsSilentAboutAnUnusableFile)
{
    simAddDevice();
    ASSERT_TRUE(connectDevice());
    folder.write("short.bin", std::string(500, 'x'));
    EXPECT_EQ(flashFirmware(FlashMode::Automatic, folder.file("short.bin")), 0);
    EXPECT_EQ(flashFirmware(FlashMode::Automatic, folder.file("missing.bin")), 0);
    EXPECT_EQ(flashFirmware(FlashMode::Automatic, writeImage("large.bin", testPayload(8923 * 56 + 1))), 0);
    EXPECT_EQ(commandsSent(command::EnterBootloader), 0);
    pumpEvents();
    EXPECT_TRUE(script.messages.empty());
    EXPECT_TRUE(script.chooserTitles.empty());
    EXPECT_TRUE(linkIsOpen());
}

// Gives the file the last-write time `age` before now on the program's clock.
void setAge(const std::string& path, std::chrono::milliseconds age)
{
    timespec now = platformWallClock();
    const auto ageNs = std::chrono::duration_cast<std::chrono::nanoseconds>(age).count();
    const int64_t stamp = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec - ageNs;
    // tv_nsec is a long, 32 bits on Windows.
    const timespec at{static_cast<time_t>(stamp / 1000000000), static_cast<long>(stamp % 1000000000)};
    const timespec times[2] = {at, at};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

gboolean pressKey(guint keyval, guint state)
{
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(sharedUi().main_window->window));
    event->key.keyval = keyval;
    event->key.state = state;
    gboolean handled = FALSE;
    g_signal_emit_by_name(sharedUi().main_window, "key_press_event", event, &handled);
    gdk_event_free(event);
    return handled;
}

TEST_F(FirmwareWindow, ArmedFolderFlashesANewerImageOnceAfterItHasSettled)
{
    simAddDevice();
    ASSERT_TRUE(connectDevice());
    const std::string old = writeImage("old.bin", testPayload(10000, 1));
    setAge(old, std::chrono::seconds(100));

    EXPECT_FALSE(pressKey(GDK_f, GDK_CONTROL_MASK));
    EXPECT_FALSE(pressKey(GDK_f, GDK_MOD1_MASK));
    EXPECT_TRUE(script.chooserTitles.empty());
    script.files.push_back(folder.path());
    EXPECT_TRUE(pressKey(GDK_F, GDK_CONTROL_MASK | GDK_MOD1_MASK));
    EXPECT_EQ(script.chooserTitles, std::vector<std::string>{"Wybierz katalog"});
    EXPECT_EQ(labelText(sharedUi().mode_label), "AUTOFLASH");
    EXPECT_EQ(rememberedFolder(SettingsFolder::Firmware), folder.path());

    runPasses(5);  // the baseline: the image already there stays
    EXPECT_TRUE(simBootloaderPackets().empty());

    // One pass with nothing to do: how long the main loop takes for it.
    const uint64_t passStart = platformMonotonicMilliseconds();
    runPasses(1);
    const uint64_t passMs = platformMonotonicMilliseconds() - passStart;

    const Bytes payload = testPayload(40000, 9);
    const std::string fresh = writeImage("fresh.bin", payload);
    setAge(fresh, std::chrono::milliseconds(0));
    const uint64_t written = platformMonotonicMilliseconds();
    // Left alone for three seconds after it was last written, then taken by
    // the first pass after that. The folder is looked at once a pass, at the
    // same point of each: the pass that takes it begins within a pass of the
    // three seconds.
    const auto switched = [] {
        return std::find_if(simCommands().begin(), simCommands().end(),
                            [](const SimCommand& c) { return c.code == command::EnterBootloader; });
    };
    uint64_t takingPassBegan = 0;
    for (int pass = 0; pass < 1000 && switched() == simCommands().end(); ++pass) {
        takingPassBegan = platformMonotonicMilliseconds();
        mainLoopPass();
    }
    ASSERT_NE(switched(), simCommands().end());
    EXPECT_GE(switched()->timeMs - written, 3000u);
    EXPECT_GT(takingPassBegan - written + passMs, 3000u);
    EXPECT_LT(takingPassBegan - written, 3000u + passMs);
    ASSERT_TRUE(runPassesUntil([&] { return !script.messages.empty(); }, 5));
    EXPECT_EQ(script.messages, std::vector<std::string>{"Successfully programmed device."});
    EXPECT_EQ(flashBytes(payload.size()), payload);

    ASSERT_TRUE(connectDevice(80));
    const size_t packets = simBootloaderPackets().size();
    runPasses(10);  // flashed once: the same image is not taken again
    EXPECT_EQ(simBootloaderPackets().size(), packets);
    EXPECT_EQ(script.messages, std::vector<std::string>{"Successfully programmed device."});
}

}  // namespace

namespace {

// However the user points at a folder, that folder is armed: picked in the
// list of the folder shown, or shown itself with nothing selected.
struct FolderPick {
    const char* name;
    bool inTheList;
};

class AutoflashFolderPick : public FirmwareWindow, public testing::WithParamInterface<FolderPick> {};

TEST_P(AutoflashFolderPick, ArmsTheFolderTheUserChose)
{
    simAddDevice();
    ASSERT_TRUE(connectDevice());
    const std::string series = folder.file("series");
    ASSERT_TRUE(std::filesystem::create_directory(series));
    setRememberedFolder(SettingsFolder::Firmware, folder.path());
    if (GetParam().inTheList)
        script.listPicks.push_back(series);
    else
        script.files.push_back(series);
    EXPECT_TRUE(pressKey(GDK_F, GDK_CONTROL_MASK | GDK_MOD1_MASK));
    EXPECT_EQ(script.chooserTitles, std::vector<std::string>{"Wybierz katalog"});
    EXPECT_TRUE(script.listPicks.empty());
    EXPECT_EQ(rememberedFolder(SettingsFolder::Firmware), series);

    // Watched is the chosen folder: an image that appears there is flashed.
    runPasses(5);
    const Bytes payload = testPayload(12000, 5);
    folder.write("series/next.bin", asText(imageFile(payload)));
    setAge(folder.file("series/next.bin"), std::chrono::seconds(4));
    ASSERT_TRUE(runPassesUntil([&] { return !script.messages.empty(); }, 5));
    EXPECT_EQ(script.messages, std::vector<std::string>{"Successfully programmed device."});
    EXPECT_EQ(flashBytes(payload.size()), payload);
    ASSERT_TRUE(connectDevice(80));
}

INSTANTIATE_TEST_SUITE_P(Choosers, AutoflashFolderPick,
                         testing::Values(FolderPick{"selected in the list of its parent", true},
                                         FolderPick{"shown with nothing selected", false}),
                         [](const testing::TestParamInfo<FolderPick>& info) { return caseName(info.param.name); });

}  // namespace
