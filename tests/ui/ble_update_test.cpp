// The BLE module firmware update against the simulated module's bootloader:
// the procedure on its own (blocks, finishing commands, every failure ending
// with the radio resumed twice) and the menu item with its chooser, messages
// and progress window.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/i18n/messages.h"
#include "core/link/commands.h"
#include "device/radio/ble_update.h"
#include "gui/radio/ble_update_window.h"
#include "device/radio/radio_state.h"
#include "sim/sim_ble_bootloader.h"
#include "support/main_window_fixture.h"
#include "support/scratch_folder.h"
#include "support/sim_fixture.h"
#include "gui/ui/dialogs.h"
#include "support/sim_commands.h"

namespace {

using Bytes = std::vector<uint8_t>;

const SimRomId kBleModule = simRomId(0xA1, 0x00000B5E3C91);

Bytes payloadOf(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    if (size > 5)
        bytes[5] = 0xFF;
    return bytes;
}

BleImage imageOf(const Bytes& payload)
{
    return BleImage{payload.size() + kBleTagSize, payload};
}

// Module writes that carried a block frame.
std::vector<Bytes> blockFrames()
{
    std::vector<Bytes> blocks;
    for (const Bytes& data : sentData(command::ModuleWrite))
        if (data.size() == kBleFrameSize && data[0] == 0x00 && data[2] == 0x2A)
            blocks.push_back(data);
    return blocks;
}

// Suspended first; resumed twice at the end, and by nothing else.
void expectRadioResumedTwice()
{
    const auto modes = sentData(command::RadioServiceMode);
    ASSERT_GE(modes.size(), 3u);
    EXPECT_EQ(modes.front(), Bytes{0x00});
    EXPECT_EQ(std::count(modes.begin(), modes.end(), Bytes{0x01}), 2);
    EXPECT_EQ(modes[modes.size() - 1], Bytes{0x01});
    EXPECT_EQ(modes[modes.size() - 2], Bytes{0x01});
    EXPECT_FALSE(simRadioSuspended());
    EXPECT_FALSE(radioSuspended());
}

class BleUpdateProcedure : public SimDeviceTest {
protected:
    void SetUp() override
    {
        SimDeviceTest::SetUp();
        simFitModule(SimModuleKind::Ble, kBleModule);
        simClearTraffic();
    }

    OperationResult run(const Bytes& payload)
    {
        return runBleUpdate(imageOf(payload), [this](const OperationProgress& s) { steps.push_back(s.step); });
    }

    std::vector<std::string> steps;
};

TEST_F(BleUpdateProcedure, WritesThePayloadIntoTheModule)
{
    const Bytes payload = payloadOf(200);
    const OperationResult result = run(payload);
    ASSERT_TRUE(result.ok) << result.detail;

    const Bytes& image = simBleModuleImage();
    ASSERT_EQ(image.size(), 224u);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 200), payload);
    EXPECT_EQ(Bytes(image.begin() + 200, image.end()), Bytes(24, 0)) << "zeros past the payload";
    EXPECT_EQ(simBleBadBlocks(), 0);
    EXPECT_EQ(blockFrames().size(), 7u);
    EXPECT_EQ(simBleFinishCommands(), (std::vector<Bytes>{{0x60, 0xE0}, {0x00, 0x80}}));
    EXPECT_EQ(simBleModuleResets(), 1);
    EXPECT_FALSE(simBleInBootloader());
    EXPECT_EQ(sentData(command::ModuleWrite).back(), (Bytes{0x30, 0xC0, 0x00, 0xFF}));
    expectRadioResumedTwice();
    // The module gets three seconds to start again before the device hears anything more.
    const auto reset = std::find_if(simCommands().rbegin(), simCommands().rend(),
                                    [](const SimCommand& c) { return c.code == command::ModuleWrite; });
    ASSERT_NE(reset, simCommands().rend());
    const std::vector<uint64_t>& times = simOutputReportTimes();
    const auto next = std::upper_bound(times.begin(), times.end(), reset->timeMs);
    ASSERT_NE(next, times.end());
    EXPECT_EQ(*next - reset->timeMs, 3000u);

    // F = 208: offset * 98 / 208 + 2 for offsets 0, 32, ... 192.
    std::vector<std::string> expected{"Switching to flash programming mode", "Switching to flash programming mode",
                                      "Switching to flash programming mode"};
    for (size_t offset = 0; offset < 200; offset += 32)
        expected.push_back(std::to_string(offset * 98 / 208 + 2) + "%");
    expected.insert(expected.end(), {"Erasing flash memory...", "Flash write", "Device reset"});
    EXPECT_EQ(steps, expected);
}

TEST_F(BleUpdateProcedure, TagOnlyFileSendsNoBlockAndFinishes)
{
    const OperationResult result = run({});
    ASSERT_TRUE(result.ok) << result.detail;
    EXPECT_TRUE(blockFrames().empty());
    EXPECT_EQ(simBleFinishCommands().size(), 2u);
    EXPECT_EQ(simBleModuleResets(), 1);
    EXPECT_EQ(sentData(command::ModuleWrite).front(), (Bytes{0x30, 0xC1, 0x00, 0xFF}));
    expectRadioResumedTwice();
}

TEST_F(BleUpdateProcedure, ThirtyThreeBytesGoAsTwoBlocks)
{
    const Bytes payload = payloadOf(33);
    ASSERT_TRUE(run(payload).ok);
    const auto blocks = blockFrames();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(Bytes(blocks[1].begin() + 4, blocks[1].begin() + 7), (Bytes{0, 0, 32}));
    EXPECT_EQ(blocks[1][12], payload[32] & 0x7F) << "the second block starts with payload byte 32";
    EXPECT_TRUE(std::all_of(blocks[1].begin() + 13, blocks[1].begin() + 44, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(Bytes(simBleModuleImage().begin(), simBleModuleImage().begin() + 33), payload);
}

struct Fault {
    const char* name;
    void (*inject)();
    size_t finishCommands;  // finishing commands the module received
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class BleUpdateFailure : public BleUpdateProcedure, public testing::WithParamInterface<Fault> {};

TEST_P(BleUpdateFailure, EndsWithTheMessageAndTheRadioResumedTwice)
{
    GetParam().inject();
    const OperationResult result = run(payloadOf(100));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, BleModuleCommunicationError);
    EXPECT_FALSE(result.detail.empty());
    EXPECT_EQ(simBleFinishCommands().size(), GetParam().finishCommands);
    EXPECT_EQ(simBleModuleResets(), 0) << "the module is left in its bootloader";
    EXPECT_EQ(std::find(steps.begin(), steps.end(), "Device reset"), steps.end());
    expectRadioResumedTwice();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BleUpdateFailure,
    testing::Values(Fault{"never_ready", [] { simBleNeverReady(true); }, 0},
                    Fault{"no_module", [] { simFitModule(SimModuleKind::None, kBleModule); }, 0},
                    Fault{"block_not_verified", [] { simBleFailBlockAt(64); }, 0},
                    Fault{"no_confirmation", [] { simBleNoConfirmation(true); }, 3}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST_F(BleUpdateProcedure, EnterIsTriedTenTimesWithNineStatusReadsEach)
{
    simBleNeverReady(true);
    EXPECT_FALSE(run(payloadOf(10)).ok);
    const auto writes = sentData(command::ModuleWrite);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), Bytes{0x30, 0xC1, 0x00, 0xFF}), 10);
    EXPECT_TRUE(blockFrames().empty());
}

TEST_F(BleUpdateProcedure, FailedBlockIsTriedTwentyTimes)
{
    simBleFailBlockAt(0);
    EXPECT_FALSE(run(payloadOf(64)).ok);
    EXPECT_EQ(blockFrames().size(), 20u);
}

TEST_F(BleUpdateProcedure, DeviceLostDuringTheBlocksEndsAtOnce)
{
    simUnplugAfterWrites(300);  // some blocks in
    const OperationResult result = run(payloadOf(32768));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, BleModuleCommunicationError);
    EXPECT_FALSE(linkIsOpen());
    EXPECT_NE(std::find(steps.begin(), steps.end(), "2%"), steps.end()) << "lost while writing blocks";
    EXPECT_EQ(std::find(steps.begin(), steps.end(), "Erasing flash memory..."), steps.end());
}

// ---- the menu item ----

// Answers the chooser with a file, message boxes with OK, tries to close the
// progress window by its frame, and records the bar's texts as they change.
class UpdateScript {
public:
    UpdateScript() { source_ = addScriptTick(15, [this] { return tick(this) == TRUE; }); }
    ~UpdateScript() { g_source_remove(source_); }
    UpdateScript(const UpdateScript&) = delete;
    UpdateScript& operator=(const UpdateScript&) = delete;

    std::string file;
    std::vector<std::string> chooserFilters;
    std::vector<std::string> messages;
    std::vector<std::string> barTexts;
    bool progressSeen = false;
    bool progressSurvivedClosing = false;
    bool progressModal = false;
    int barWidth = 0, barHeight = 0;

    // The visible progress window, or none.
    static GtkWidget* progressWindow() { return findToplevelTitled(msg(LoadingFirmwareDoNotClose)); }

private:
    void watchProgress(GtkWidget* window)
    {
        GtkWidget* bar = findWidget(window, GTK_TYPE_PROGRESS_BAR);
        if (!progressSeen) {
            progressSeen = true;
            progressModal = gtk_window_get_modal(GTK_WINDOW(window));
            if (bar)
                requestedSize(bar, barWidth, barHeight);
            closeByFrame(window);
            progressSurvivedClosing = progressWindow() == window;
        }
        const char* text = bar ? gtk_progress_bar_get_text(GTK_PROGRESS_BAR(bar)) : nullptr;
        if (text && (barTexts.empty() || barTexts.back() != text))
            barTexts.push_back(text);
    }

    void answerChooser(GtkWidget* dialog)
    {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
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
        if (GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser))
            chooserFilters.push_back(gtk_file_filter_get_name(filter));
        if (file.empty()) {
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            return;
        }
        gtk_file_chooser_set_filename(chooser, file.c_str());
        pending_ = dialog;
    }

    static gboolean tick(gpointer data)
    {
        auto* self = static_cast<UpdateScript*>(data);
        if (GtkWidget* progress = progressWindow())
            self->watchProgress(progress);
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
        simClearTraffic();
    }

    // The second item of the first menu of the menu bar.
    static GtkWidget* secondToolsItem()
    {
        GtkWidget* bar = findWidget(sharedUi().main_box, GTK_TYPE_MENU_BAR);
        GList* menus = bar ? gtk_container_get_children(GTK_CONTAINER(bar)) : nullptr;
        GtkWidget* tools = menus ? GTK_WIDGET(menus->data) : nullptr;
        g_list_free(menus);
        GtkWidget* menu = tools ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(tools)) : nullptr;
        GList* items = menu ? gtk_container_get_children(GTK_CONTAINER(menu)) : nullptr;
        GtkWidget* second = g_list_length(items) > 1 ? GTK_WIDGET(g_list_nth_data(items, 1)) : nullptr;
        g_list_free(items);
        return second;
    }

    std::string writeFile(const std::string& name, const Bytes& bytes)
    {
        folder.write(name, std::string(bytes.begin(), bytes.end()));
        return folder.file(name);
    }

    ScratchFolder folder;
    EnvironmentOverride home{"HOME", folder.path()};
    EnvironmentOverride profile{"USERPROFILE", std::nullopt};
    UpdateScript script;
};

TEST_F(BleUpdateMenu, WritesTheChosenFileWithALivePercentage)
{
    GtkWidget* item = secondToolsItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(item))), "BLE module firmware update");

    const Bytes payload = payloadOf(640);
    Bytes file{'B', 'L', 'E', 'R', 'A', 'D', 'I', 'o'};
    file.insert(file.end(), payload.begin(), payload.end());
    script.file = writeFile("module.ble", file);
    gtk_menu_item_activate(GTK_MENU_ITEM(item));

    EXPECT_EQ(script.chooserFilters, std::vector<std::string>{"*.ble"});
    EXPECT_TRUE(script.messages.empty()) << script.messages.front();
    EXPECT_TRUE(script.progressSeen);
    EXPECT_TRUE(script.progressModal);
    EXPECT_TRUE(script.progressSurvivedClosing);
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
    script.file = writeFile("module.ble", {'B', 'L', 'E', 'R', 'A', 'D', 'I', 'o', 1, 2, 3});
    onBleFirmwareUpdate();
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

INSTANTIATE_TEST_SUITE_P(Files, BleUpdateWrongFile,
                         testing::Values(WrongFile{"empty", {}, "Can not open file!"},
                                         WrongFile{"wrong_tag", {'B', 'L', 'E', 'R', 'A', 'D', 'X', 'o', 1},
                                                   "File corrupted !"},
                                         WrongFile{"tag_cut_short", {'B', 'L', 'E'}, "File corrupted !"}),
                         [](const testing::TestParamInfo<WrongFile>& info) { return std::string(info.param.name); });

TEST_F(BleUpdateMenu, WithoutADeviceTheUserIsToldAndNoChooserOpens)
{
    simUnplug();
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
    EXPECT_EQ(script.chooserFilters.size(), 1u);
    EXPECT_TRUE(simCommands().empty());
}

}  // namespace
