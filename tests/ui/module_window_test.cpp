// The BLE module window against a simulated BLE module: the device list, live
// activity, pairing, removal, naming, the module reset, and every failure
// closing the window with the radio resumed.
#include <ostream>
#include <string>
#include <vector>

#include "i18n/messages.h"
#include "platform/clock.h"
#include "radio/module_window.h"
#include "sim/sim_ble_devices.h"
#include "sim/sim_radio_control.h"
#include "support/module_reply_waits.h"
#include "support/radio_fixture.h"

namespace {

const SimRomId kBleModule = simRomId(0xA1, 0x00000B5E3C91);

const std::vector<SimBleDevice> kFivePaired{
    {2, 1, "Pixel 7"}, {3, 1, "iPhone Anna"}, {0, 2, "Joker"}, {0, 3, "Remote 1"}, {0, 4, "Speaker"}};

const ModuleWindowWidgets& w()
{
    return moduleWindowWidgets();
}

std::string nameOf(GtkWidget* widget)
{
    return widget ? gtk_widget_get_name(widget) : "";
}

// The icon a slot shows ("" for a placeholder).
std::string slotIcon(GtkWidget* slot)
{
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(slot));
    return GTK_IS_IMAGE(child) ? nameOf(child) : "";
}

std::vector<std::string> buttonIcons(int row)
{
    std::vector<std::string> names;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w().rows[row].icon_box));
    for (GList* c = children; c; c = c->next)
        names.push_back(nameOf(GTK_WIDGET(c->data)));
    g_list_free(children);
    return names;
}

int spacerWidth(int row)
{
    GtkWidget* spacer = w().rows[row].spacer;
    int width = 0, height = 0;
    gtk_widget_get_size_request(spacer, &width, &height);
    return gtk_widget_get_visible(spacer) ? width : 0;
}

bool rowFilled(int row)
{
    const ModuleRowWidgets& r = w().rows[row];
    return gtk_widget_get_visible(r.name_button) && gtk_widget_get_visible(r.erase_button) &&
           !gtk_widget_get_visible(r.name_placeholder) && !gtk_widget_get_visible(r.erase_placeholder);
}

bool rowBlank(int row)
{
    const ModuleRowWidgets& r = w().rows[row];
    return !gtk_widget_get_visible(r.name_button) && !gtk_widget_get_visible(r.erase_button) &&
           gtk_widget_get_visible(r.name_placeholder) && slotIcon(r.type_slot).empty() &&
           slotIcon(r.battery_slot).empty() && slotIcon(r.signal_slot).empty() && buttonIcons(row).empty() &&
           spacerWidth(row) == 165;
}

std::string rowName(int row)
{
    return gtk_button_get_label(GTK_BUTTON(w().rows[row].name_button));
}

std::string text(GtkWidget* label)
{
    return labelText(label);
}

class ModuleWindow : public RadioWindowTest {
protected:
    void SetUp() override
    {
        RadioWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        simFitModule(SimModuleKind::Ble, kBleModule);
        storeId(kBleModule);
        simBleSetDevices(kFivePaired);
        simBleSetRegistrationPolls(3);
    }

    void TearDown() override
    {
        closeModuleWindow();
        dismissMessage();
        RadioWindowTest::TearDown();
    }

    static void open()
    {
        pressModuleButton();
        ASSERT_TRUE(moduleWindowOpen());
        simClearTraffic();
    }

    // Module lines of `command` sent since the last clearing, without their CRC and line feed.
    static std::vector<std::string> linesOf(const char* command)
    {
        std::vector<std::string> found;
        for (const std::vector<uint8_t>& write : sent(0x86)) {
            if (write.size() < 9 || write[0] != 0x30 || write[1] != 0xBB)
                continue;
            const std::string line(write.begin() + 4, write.end() - 3);
            if (line.compare(0, 2, command) == 0)
                found.push_back(line);
        }
        return found;
    }

    // The radio was told to resume last and works normally again.
    static void expectResumed()
    {
        const auto serviceModes = sent(0x85);
        ASSERT_FALSE(serviceModes.empty());
        EXPECT_EQ(serviceModes.back(), std::vector<uint8_t>{0x01});
        EXPECT_FALSE(simRadioSuspended());
        EXPECT_FALSE(radioBusy());
    }

    static void click(GtkWidget* button) { gtk_button_clicked(GTK_BUTTON(button)); }

    static void answerQuestion(bool yes, std::string* asked = nullptr)
    {
        answerWhenShown(
            []() -> GtkWidget* {
                GtkWidget* dialog = findToplevel(GTK_TYPE_DIALOG);
                return dialog && std::string(gtk_window_get_title(GTK_WINDOW(dialog))) == "Question" ? dialog
                                                                                                      : nullptr;
            },
            [yes, asked](GtkWidget* dialog) {
                if (asked)
                    if (GtkWidget* label = findWidget(dialog, GTK_TYPE_LABEL))
                        *asked = labelText(label);
                gtk_button_clicked(GTK_BUTTON(findButton(dialog, yes ? "Yes" : "No")));
            });
    }
};

TEST_F(ModuleWindow, OpensWithTheModuleAndItsDevices)
{
    open();
    EXPECT_EQ(text(w().info_label), "BLE radio module v.2.1.7, MAC C47F510B5E3C, ID 0B5E3C91, onewire ID A1913C5E");
    EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(w().window)), std::string("BLE radio module"));
    EXPECT_TRUE(gtk_widget_get_visible(w().name_caption));
    EXPECT_EQ(text(w().name_caption), "Bluetooth module name (max 20 bytes):");
    EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(w().name_entry)), std::string("KV512 BLE"));
    EXPECT_EQ(text(w().status_label), "");
    EXPECT_EQ(text(w().joker_label), "");
    EXPECT_TRUE(simRadioSuspended());

    struct Expected {
        const char* name;
        const char* type;
        std::vector<std::string> buttons;
        int spacer;
    };
    const Expected rows[] = {{"Pixel 7", "Android", {"Unlock0", "Lock0"}, 99},
                             {"iPhone Anna", "Apple", {"Unlock0", "Lock0"}, 99},
                             {"Joker", "Joker", {"Power0"}, 132},
                             {"Remote 1", "Remote", {"Unlock0", "Lock0"}, 99},
                             {"Speaker", "Speaker", {}, 165}};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(rowFilled(row));
        EXPECT_EQ(rowName(row), rows[row].name);
        EXPECT_EQ(slotIcon(w().rows[row].type_slot), rows[row].type);
        EXPECT_EQ(buttonIcons(row), rows[row].buttons);
        EXPECT_EQ(spacerWidth(row), rows[row].spacer);
    }
    for (int row = 5; row < 10; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(rowBlank(row));
    }
}

TEST_F(ModuleWindow, NewlyFittedModuleIsRecordedBeforeItsWindowOpens)
{
    const SimRomId replaced = simRomId(0xA1, 0x42);
    simFitModule(SimModuleKind::Ble, replaced);
    answerWhenShown([] { return messageBoxWindow(); },
                    [](GtkWidget* box) { gtk_button_clicked(GTK_BUTTON(findButton(box, "OK"))); });
    pressModuleButton();
    EXPECT_EQ(storedId(), replaced);
    ASSERT_TRUE(moduleWindowOpen());
    EXPECT_NE(text(w().info_label).find("onewire ID A1420000"), std::string::npos) << text(w().info_label);
}

TEST_F(ModuleWindow, UnknownTypesGetTheDefaultIconAndFiveButtons)
{
    simBleSetDevices({{0, 9, "Tag"}, {7, 1, "Old phone"}});
    open();
    EXPECT_EQ(slotIcon(w().rows[0].type_slot), "Unknown");
    EXPECT_EQ(buttonIcons(0), (std::vector<std::string>{"Unlock0", "Lock0", "Bell0", "Boot0", "Bars0"}));
    EXPECT_EQ(spacerWidth(0), 0);
    EXPECT_EQ(slotIcon(w().rows[1].type_slot), "Unknown");
    EXPECT_EQ(buttonIcons(1).size(), 2u);
}

TEST_F(ModuleWindow, ModuleNameLosesTrailingSpaces)
{
    simBleSetModuleName("Garage   ");
    open();
    EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(w().name_entry)), std::string("Garage"));
}

TEST_F(ModuleWindow, MoreDevicesThanRowsFillTheTenRowsOnly)
{
    std::vector<SimBleDevice> many;
    for (int i = 0; i < 12; ++i)
        many.push_back({0, 3, "Remote " + std::to_string(i)});
    simBleSetDevices(many);
    simBleSetCapacity(16);
    open();
    for (int row = 0; row < 10; ++row)
        EXPECT_TRUE(rowFilled(row)) << row;
    for (const std::string& line : linesOf("07"))
        EXPECT_LT(line.substr(2), "0A") << line;
}

struct ActivityCase {
    const char* what;
    SimBleActivity activity;
    const char* battery;
    const char* signal;
    std::vector<std::string> buttons;  // of the remote in row 3
    const char* status;
};

void PrintTo(const ActivityCase& c, std::ostream* out)
{
    *out << c.what;
}

class ModuleActivity : public ModuleWindow, public testing::WithParamInterface<ActivityCase> {};

TEST_P(ModuleActivity, PressShowsBatterySignalAndButtons)
{
    const ActivityCase& c = GetParam();
    open();
    gtk_label_set_text(GTK_LABEL(w().status_label), "before");
    simBleQueueActivity(c.activity);
    ASSERT_TRUE(runPassesUntil([] { return !slotIcon(w().rows[3].battery_slot).empty(); }, 16));
    EXPECT_EQ(slotIcon(w().rows[3].battery_slot), c.battery);
    EXPECT_EQ(slotIcon(w().rows[3].signal_slot), c.signal);
    EXPECT_EQ(text(w().rows[3].signal_label), std::to_string(c.activity.signal));
    EXPECT_EQ(buttonIcons(3), c.buttons);
    EXPECT_EQ(text(w().status_label), c.status);
    EXPECT_EQ(gtk_widget_get_style(w().rows[3].name_button)->bg[GTK_STATE_INSENSITIVE].green, 0xD000);
    // The other rows keep their idle buttons.
    EXPECT_EQ(buttonIcons(0), (std::vector<std::string>{"Unlock0", "Lock0"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleActivity,
    testing::Values(
        ActivityCase{"Bit7PressesButton0Quietly", {0x80, 0, 3, 1424, 9}, "Battery0", "Signal0", {"Unlock1", "Lock0"}, ""},
        ActivityCase{"Unlock", {0x01, 0, 3, 1425, 69}, "Battery1", "Signal3", {"Unlock1", "Lock0"},
                     "Central lock opening."},
        ActivityCase{"Lock", {0x02, 0, 3, 1589, 70}, "Battery4", "Signal4", {"Unlock0", "Lock1"},
                     "Central lock closing."},
        ActivityCase{"Alternate", {0x02, 1, 3, 1590, 10}, "Battery5", "Signal1", {"Unlock0", "Lock2"}, ""}),
    [](const testing::TestParamInfo<ActivityCase>& info) { return std::string(info.param.what); });

TEST_F(ModuleWindow, ActivityForARowThatDoesNotExistTouchesNothing)
{
    open();
    for (int index : {5, 10, 0xFF})
        simBleQueueActivity({0x01, 0, index, 1500, 40});
    runPasses(8 * 3 + 2);
    for (int row = 0; row < 10; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(slotIcon(w().rows[row].battery_slot).empty());
    }
    EXPECT_TRUE(rowBlank(5));
    EXPECT_TRUE(moduleWindowOpen());
}

TEST_F(ModuleWindow, StatusBitsColourTheirRows)
{
    open();
    simBleSetStatusRows(0x21);  // rows 0 and 5 (row 5 is empty: nothing to colour)
    runPasses(8);
    EXPECT_EQ(gtk_widget_get_style(w().rows[0].name_button)->bg[GTK_STATE_INSENSITIVE].green, 0xD000);
    EXPECT_NE(gtk_widget_get_style(w().rows[1].name_button)->bg[GTK_STATE_INSENSITIVE].green, 0xD000);
    simBleSetStatusRows(0);
    runPasses(8);
    EXPECT_NE(gtk_widget_get_style(w().rows[0].name_button)->bg[GTK_STATE_INSENSITIVE].green, 0xD000);
}

TEST_F(ModuleWindow, RegistrationPairsTheNextDevice)
{
    simBleSetNextRegistered({0, 3, "New remote"});
    open();
    click(w().register_button);
    EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(w().register_button)), std::string("Stop registering"));
    EXPECT_EQ(text(w().status_label), msg(PressAndHoldButtonToRegister));
    EXPECT_TRUE(simBleRegistering());
    ASSERT_TRUE(runPassesUntil([] { return !simBleRegistering(); }, 40));
    runPasses(1);
    EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(w().register_button)), std::string("Register remote"));
    EXPECT_TRUE(rowFilled(5));
    EXPECT_EQ(rowName(5), "New remote");
    EXPECT_EQ(text(w().joker_label), msg(WarningSixJokersInRange));
    // Registration polling asks only for the summary: no status or activity meanwhile.
    EXPECT_TRUE(linesOf("02").empty());
    EXPECT_TRUE(linesOf("15").empty());
}

TEST_F(ModuleWindow, StopRegisteringEndsIt)
{
    simBleSetRegistrationPolls(0);
    open();
    click(w().register_button);
    click(w().register_button);
    EXPECT_FALSE(simBleRegistering());
    EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(w().register_button)), std::string("Register remote"));
    EXPECT_EQ(text(w().status_label), "");
    EXPECT_EQ(linesOf("11").size(), 1u);
}

TEST_F(ModuleWindow, FullModuleIsRefusedEvenWhileRegistering)
{
    simBleSetCapacity(6);
    simBleSetRegistrationPolls(0);
    open();
    click(w().register_button);  // 5 of 6: starts
    ASSERT_TRUE(simBleRegistering());
    // A removal re-reads the summary: the module now says 4 of 4.
    simBleSetCapacity(4);
    answerQuestion(true);
    click(w().rows[4].erase_button);
    simClearTraffic();
    click(w().register_button);
    EXPECT_EQ(messageText(), "Maximum amount of devices are already paired.\nRemove something.");
    EXPECT_TRUE(sent(0x86).empty());
    EXPECT_TRUE(simBleRegistering());
    dismissMessage();
}

TEST_F(ModuleWindow, RemovingRowThreeOfFiveBlanksRowFour)
{
    open();
    std::string asked;
    answerQuestion(true, &asked);
    click(w().rows[3].erase_button);
    EXPECT_EQ(asked, "Are you sure to remove device?");
    EXPECT_EQ(linesOf("12"), std::vector<std::string>{"1203"});
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(rowFilled(row)) << row;
    EXPECT_EQ(rowName(3), "Speaker");
    EXPECT_EQ(slotIcon(w().rows[3].type_slot), "Speaker");
    for (int row = 4; row < 10; ++row)
        EXPECT_TRUE(rowBlank(row)) << row;
    EXPECT_TRUE(simRadioSuspended());
}

TEST_F(ModuleWindow, NoToTheQuestionRemovesNothing)
{
    open();
    answerQuestion(false);
    click(w().rows[1].erase_button);
    EXPECT_TRUE(linesOf("12").empty());
    EXPECT_EQ(simBleDevices().size(), 5u);
}

TEST_F(ModuleWindow, EraseAllWithNothingPairedAsksNothing)
{
    simBleSetDevices({});
    open();
    click(w().erase_all_button);
    EXPECT_EQ(findToplevel(GTK_TYPE_DIALOG), nullptr);
    EXPECT_TRUE(sent(0x86).empty());
}

TEST_F(ModuleWindow, EraseAllBlanksEveryRow)
{
    open();
    std::string asked;
    answerQuestion(true, &asked);
    click(w().erase_all_button);
    EXPECT_EQ(asked, "Are you sure to remove all devices?");
    EXPECT_EQ(linesOf("13"), std::vector<std::string>{"13"});
    for (int row = 0; row < 10; ++row)
        EXPECT_TRUE(rowBlank(row)) << row;
}

TEST_F(ModuleWindow, JokerWarningFromSixDevices)
{
    std::vector<SimBleDevice> six = kFivePaired;
    six.push_back({0, 2, "Joker 2"});
    simBleSetDevices(six);
    open();
    EXPECT_EQ(text(w().joker_label), "WARNING: If 6 jokers will be in range, other devices will not work.");
    answerQuestion(true);
    click(w().rows[5].erase_button);
    EXPECT_EQ(text(w().joker_label), "");
    EXPECT_TRUE(rowBlank(5));
}

struct NameCase {
    const char* what;
    std::string name;
    const char* message;  // "" when the name goes to the module
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.what;
}

class ModuleName : public ModuleWindow, public testing::WithParamInterface<NameCase> {};

TEST_P(ModuleName, ChangeChecksTheLength)
{
    const NameCase& c = GetParam();
    simBleSetNameLimit(8);
    open();
    gtk_entry_set_text(GTK_ENTRY(w().name_entry), c.name.c_str());
    click(w().change_button);
    EXPECT_EQ(messageText(), c.message);
    if (*c.message) {
        EXPECT_TRUE(sent(0x86).empty());
        EXPECT_EQ(simBleModuleName(), "KV512 BLE");
    } else {
        EXPECT_EQ(linesOf("09"), std::vector<std::string>{"0908" + c.name});
        EXPECT_EQ(simBleModuleName(), c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ModuleName,
                         testing::Values(NameCase{"AtTheLimit", "Garage 1", ""},
                                         NameCase{"OneOver", "Garage 12", "Name too long."},
                                         NameCase{"Empty", "", "Name cannot be empty."}),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.what); });

TEST_F(ModuleWindow, NameOverOneModuleWriteIsRefusedWhateverTheLimit)
{
    simBleSetNameLimit(0xFF);
    open();
    gtk_entry_set_text(GTK_ENTRY(w().name_entry), std::string(200, 'n').c_str());
    click(w().change_button);
    EXPECT_EQ(messageText(), "Name too long.");
    EXPECT_TRUE(sent(0x86).empty());
}

TEST_F(ModuleWindow, DefaultNameIsReadBackAsReceived)
{
    open();
    click(w().default_button);
    EXPECT_EQ(linesOf("09"), std::vector<std::string>{"0900"});
    EXPECT_EQ(moduleReplyWaits(), (std::vector<uint64_t>{300, 300})) << "setting the name, then reading it";
    EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(w().name_entry)), std::string("KV512-5E3C91"));
}

// A module command that fails (status "6" on every one of its attempts)
// closes the window and resumes the radio, wherever it happens.
struct FailureCase {
    const char* what;
    int command;
    void (*act)();
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.what;
}

class ModuleFailure : public ModuleWindow, public testing::WithParamInterface<FailureCase> {};

TEST_P(ModuleFailure, ClosesTheWindowAndResumesTheRadio)
{
    const FailureCase& c = GetParam();
    open();
    simBleFailCommand(c.command, 100);
    c.act();
    EXPECT_FALSE(moduleWindowOpen());
    EXPECT_EQ(messageText(), "");
    expectResumed();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleFailure,
    testing::Values(FailureCase{"PeriodicStatus", 0x02, [] { runPasses(8); }},
                    FailureCase{"PeriodicActivity", 0x15, [] { runPasses(8); }},
                    FailureCase{"Register", 0x10, [] { gtk_button_clicked(GTK_BUTTON(w().register_button)); }},
                    FailureCase{"SetName", 0x09, [] { gtk_button_clicked(GTK_BUTTON(w().change_button)); }},
                    FailureCase{"DefaultName", 0x06, [] { gtk_button_clicked(GTK_BUTTON(w().default_button)); }}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.what); });

TEST_F(ModuleWindow, FailureWhileOpeningShowsTheErrorAndResumes)
{
    struct Case {
        const char* what;
        void (*fail)();
        void (*heal)();
    };
    const Case cases[] = {
        {"GetVersion", [] { simModuleRepeatStatus(10); }, [] { simModuleRepeatStatus(0); }},
        {"GetMac", [] { simBleFailCommand(0x03, 100); }, [] { simBleFailCommand(0x03, 0); }},
        {"GetNameLimit", [] { simBleFailCommand(0x05, 100); }, [] { simBleFailCommand(0x05, 0); }},
        {"GetDeviceSummary", [] { simBleFailCommand(0x08, 100); }, [] { simBleFailCommand(0x08, 0); }},
        {"GetName", [] { simBleFailCommand(0x06, 100); }, [] { simBleFailCommand(0x06, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        simClearTraffic();
        c.fail();
        pressModuleButton();
        EXPECT_FALSE(moduleWindowOpen());
        EXPECT_EQ(messageText(), "BLE module communication error.");
        dismissMessage();
        expectResumed();
        c.heal();
        closeModuleWindow();
    }
}

TEST_F(ModuleWindow, UnacknowledgedRemovalClosesTheWindow)
{
    open();
    simModuleNoAck(1);
    answerQuestion(true);
    click(w().rows[0].erase_button);
    EXPECT_FALSE(moduleWindowOpen());
    expectResumed();
}

TEST_F(ModuleWindow, CloseBoxResumesTheRadioAndModuleButtonRaises)
{
    open();
    pressModuleButton();  // only raises: the radio is not suspended again
    EXPECT_TRUE(sent(0x85).empty());
    closeByFrame(w().window);
    runPasses(1);
    EXPECT_FALSE(moduleWindowOpen());
    EXPECT_FALSE(simRadioSuspended());
}

TEST_F(ModuleWindow, DeviceLossClosesTheWindow)
{
    open();
    simUnplug();
    runPassesUntil([] { return !moduleWindowOpen(); }, 20);
    EXPECT_FALSE(moduleWindowOpen());
}

TEST_F(ModuleWindow, ResetModuleReopensTheWindow)
{
    open();
    click(w().reset_button);
    // The module gets three seconds to start again before anything goes on.
    ASSERT_FALSE(simCommands().empty());
    EXPECT_EQ(platformMonotonicMilliseconds() - simCommands().back().timeMs, 3000u);
    EXPECT_FALSE(moduleWindowOpen());
    int resets = 0;
    for (const std::vector<uint8_t>& write : sent(0x86))
        resets += write == std::vector<uint8_t>{0x30, 0xC0, 0x00, 0xFF};
    EXPECT_EQ(resets, 5);
    ASSERT_TRUE(runPassesUntil([] { return moduleWindowOpen(); }, 10));
    EXPECT_EQ(rowName(0), "Pixel 7");
}

}  // namespace
