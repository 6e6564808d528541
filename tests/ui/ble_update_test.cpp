// The BLE module firmware update from its menu item against the simulated
// module's bootloader: the chooser, the messages and the progress window.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/i18n/messages.h"
#include "core/link/commands.h"
#include "gui/radio/ble_update_window.h"
#include "sim/sim_ble_bootloader.h"
#include "support/ble_update_checks.h"
#include "support/main_window_fixture.h"
#include "support/scratch_folder.h"
#include "gui/ui/dialogs.h"
#include "support/sim_commands.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Answers the chooser with a file, message boxes with OK, tries to close the
// progress window by its frame, and records the bar's texts as they change.
class UpdateScript {
public:
    // The tick runs every 15 ms of real time and whenever the virtual clock moves. tick always
    // returns TRUE, so only the destructor's g_source_remove stops it.
    UpdateScript() { source_ = addScriptTick(15, [this] { return tick(this) == TRUE; }); }
    ~UpdateScript() { g_source_remove(source_); }
    UpdateScript(const UpdateScript&) = delete;
    UpdateScript& operator=(const UpdateScript&) = delete;

    // The path given to the chooser; while it is empty the chooser is cancelled.
    std::string file;
    std::vector<std::string> chooserFilters;
    std::vector<std::string> messages;
    // The bar texts in the order they were seen, with consecutive repeats dropped.
    std::vector<std::string> barTexts;
    bool progressSeen = false;
    // True when, straight after the close request, the visible progress window was still the same
    // window.
    bool progressSurvivedClosing = false;
    bool progressModal = false;
    int barWidth = 0, barHeight = 0;

    // The visible progress window, or none.
    static GtkWidget* progressWindow() { return findToplevelTitled(msg(MessageId::LoadingFirmwareDoNotClose)); }

private:
    void watchProgress(GtkWidget* window)
    {
        GtkWidget* bar = findWidget(window, GTK_TYPE_PROGRESS_BAR);
        // Only the first sighting records modality and bar size and tries to close the window;
        // later ticks only record texts.
        if (!progressSeen) {
            progressSeen = true;
            progressModal = gtk_window_get_modal(GTK_WINDOW(window));
            if (bar)
                requestedSize(bar, barWidth, barHeight);
            closeByFrame(window);
            // progressWindow matches only visible windows by title, so a window that obeyed the
            // close request would no longer be found.
            progressSurvivedClosing = progressWindow() == window;
        }
        const char* text = bar ? gtk_progress_bar_get_text(GTK_PROGRESS_BAR(bar)) : nullptr;
        // Only the last entry is compared, so the texts A, B, A give three entries.
        if (text && (barTexts.empty() || barTexts.back() != text))
            barTexts.push_back(text);
    }

    void answerChooser(GtkWidget* dialog)
    {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        // A chooser that was already filled is accepted only once it reports that file, since it
        // can take in the name later; until then each tick just checks again.
        if (dialog == pending_) {
            gchar* shown = gtk_file_chooser_get_filename(chooser);
            const bool settled = shown && file == shown;
            g_free(shown);
            if (settled) {
                pending_ = nullptr;
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
            }
            return;
        }
        // The filter name is recorded on first sight, so each chooser adds one entry, whether it
        // is then filled or cancelled.
        if (GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser))
            chooserFilters.push_back(gtk_file_filter_get_name(filter));
        if (file.empty()) {
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            return;
        }
        gtk_file_chooser_set_filename(chooser, file.c_str());
        // Remembered so that later ticks wait for the name instead of filling the chooser again.
        pending_ = dialog;
    }

    static gboolean tick(gpointer data)
    {
        auto* self = static_cast<UpdateScript*>(data);
        if (GtkWidget* progress = progressWindow())
            self->watchProgress(progress);
        // A chooser comes before a message box in the same tick; boxes are answered one per tick
        // by clicking OK, after their text is recorded.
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
};

class BleUpdateMenu : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        simAddDevice();
        simFitModule(SimModuleKind::Ble, kBleModule);
        ASSERT_TRUE(connectDevice());
        // Traffic is cleared after connecting, so sentData and simCommands see only what the
        // update sends.
        simClearTraffic();
    }

    // The second item of the first menu of the menu bar.
    static GtkWidget* secondToolsItem()
    {
        // Walks from the menu bar to its first menu item, that item's submenu, and the submenu's
        // second child; any missing step gives none.
        GtkWidget* bar = findWidget(sharedUi().main_box, GTK_TYPE_MENU_BAR);
        GList* menus = bar ? gtk_container_get_children(GTK_CONTAINER(bar)) : nullptr;
        GtkWidget* tools = menus ? GTK_WIDGET(menus->data) : nullptr;
        g_list_free(menus);
        GtkWidget* menu = tools ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(tools)) : nullptr;
        GList* items = menu ? gtk_container_get_children(GTK_CONTAINER(menu)) : nullptr;
        // Index 1 is the second child; fewer than two children give none.
        GtkWidget* second = g_list_length(items) > 1 ? GTK_WIDGET(g_list_nth_data(items, 1)) : nullptr;
        g_list_free(items);
        return second;
    }

    std::string writeFile(const std::string& name, const Bytes& bytes)
    {
        // The bytes are stored as a string of the same length, so zero bytes in the content are
        // kept.
        folder.write(name, std::string(bytes.begin(), bytes.end()));
        return folder.file(name);
    }

    ScratchFolder folder;
    EnvironmentOverride home{"HOME", folder.path()};
    EnvironmentOverride profile{"USERPROFILE", std::nullopt};
    // Declared last, so it is destroyed first and its tick is removed before the folder and the
    // environment overrides are destroyed.
    UpdateScript script;
};

TEST_F(BleUpdateMenu, WritesTheChosenFileWithALivePercentage)
{
    GtkWidget* item = secondToolsItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(item))), "BLE module firmware update");

    const Bytes payload = payloadOf(640);
    // An eight-byte tag followed by 640 payload bytes; only the payload is expected in the
    // module's image.
    Bytes file{'B', 'L', 'E', 'R', 'A', 'D', 'I', 'o'};
    file.insert(file.end(), payload.begin(), payload.end());
    script.file = writeFile("module.ble", file);
    // No passes run after activation: the checks below expect the update, with its chooser,
    // messages and progress window answered by the script's ticks, to be over when activation
    // returns.
    gtk_menu_item_activate(GTK_MENU_ITEM(item));

    EXPECT_EQ(script.chooserFilters, std::vector<std::string>{"*.ble"});
    EXPECT_TRUE(script.messages.empty()) << script.messages.front();
    EXPECT_TRUE(script.progressSeen);
    EXPECT_TRUE(script.progressModal);
    EXPECT_TRUE(script.progressSurvivedClosing);
    // The size the program requested for the bar, read on first sight of the progress window.
    EXPECT_EQ(script.barWidth, 600);
    EXPECT_EQ(script.barHeight, 40);
    const auto percent = std::find_if(script.barTexts.begin(), script.barTexts.end(),
                                      [](const std::string& t) { return !t.empty() && t.back() == '%'; });
    EXPECT_NE(percent, script.barTexts.end()) << "a percentage was shown";
    EXPECT_EQ(script.barTexts.back(), "Device reset");
    EXPECT_EQ(Bytes(simBleModuleImage().begin(), simBleModuleImage().begin() + 640), payload);
    expectRadioResumedTwice();
    EXPECT_EQ(UpdateScript::progressWindow(), nullptr) << "the progress window is destroyed";
    EXPECT_TRUE(linkIsOpen());
}

TEST_F(BleUpdateMenu, BrokenModuleGetsItsMessageAndTheWindowGoes)
{
    simBleNeverReady(true);
    // Three bytes follow the tag, and the module is set never to become ready.
    script.file = writeFile("module.ble", {'B', 'L', 'E', 'R', 'A', 'D', 'I', 'o', 1, 2, 3});
    onBleFirmwareUpdate();
    // The handler is called directly, and passes run until the script has answered the first
    // message box, or 50 passes have run.
    runPassesUntil([this] { return !script.messages.empty(); });
    EXPECT_EQ(script.messages, std::vector<std::string>{"BLE module communication error."});
    EXPECT_TRUE(script.progressSeen);
    EXPECT_EQ(UpdateScript::progressWindow(), nullptr);
    expectRadioResumedTwice();
}

struct WrongFile {
    const char* name;
    Bytes content;
    const char* message;
};

// Makes gtest print a failing parameter by its name field.
void PrintTo(const WrongFile& f, std::ostream* os) { *os << f.name; }

class BleUpdateWrongFile : public BleUpdateMenu, public testing::WithParamInterface<WrongFile> {};

TEST_P(BleUpdateWrongFile, GetsItsMessageAndSendsNothing)
{
    script.file = writeFile("wrong.ble", GetParam().content);
    onBleFirmwareUpdate();
    runPassesUntil([this] { return !script.messages.empty(); });
    EXPECT_EQ(script.messages, std::vector<std::string>{GetParam().message});
    EXPECT_FALSE(script.progressSeen);
    EXPECT_TRUE(sentData(command::RadioServiceMode).empty());
    EXPECT_TRUE(sentData(command::ModuleWrite).empty());
}

// wrong_tag has one letter of the eight-byte tag changed, tag_cut_short stops after three bytes,
// and empty has no bytes at all.
INSTANTIATE_TEST_SUITE_P(Files, BleUpdateWrongFile,
                         testing::Values(WrongFile{"empty", {}, "Can not open file!"},
                                         WrongFile{"wrong_tag", {'B', 'L', 'E', 'R', 'A', 'D', 'X', 'o', 1},
                                                   "File corrupted !"},
                                         WrongFile{"tag_cut_short", {'B', 'L', 'E'}, "File corrupted !"}),
                         [](const testing::TestParamInfo<WrongFile>& info) { return std::string(info.param.name); });

TEST_F(BleUpdateMenu, WithoutADeviceTheUserIsToldAndNoChooserOpens)
{
    simUnplug();
    // Waits for the program to notice the unplugged device and close the link before the menu item
    // is activated.
    ASSERT_TRUE(runPassesUntil([] { return !linkIsOpen(); }));
    gtk_menu_item_activate(GTK_MENU_ITEM(secondToolsItem()));
    runPassesUntil([this] { return !script.messages.empty(); });
    EXPECT_EQ(script.messages, std::vector<std::string>{"Connect the programming device."});
    EXPECT_TRUE(script.chooserFilters.empty());
    EXPECT_FALSE(script.progressSeen);
}

TEST_F(BleUpdateMenu, CancelledChooserSendsNothing)
{
    onBleFirmwareUpdate();
    // script.file is left empty, so the chooser is cancelled on first sight after its one filter
    // name is recorded; the device must then have received no command.
    EXPECT_EQ(script.chooserFilters.size(), 1u);
    EXPECT_TRUE(simCommands().empty());
}

}  // namespace
