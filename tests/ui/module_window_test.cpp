// The BLE module window against a simulated BLE module: the device list, live
// activity, pairing, removal, naming, the module reset, and every failure
// closing the window with the radio resumed.
#include <ostream>
#include <string>
#include <vector>

#include "core/i18n/messages.h"
#include "platform/clock.h"
#include "gui/radio/module_window.h"
#include "gui/ui/session_windows.h"
#include "sim/sim_ble_devices.h"
#include "sim/sim_radio_control.h"
#include "support/case_names.h"
#include "support/module_reply_waits.h"
#include "support/radio_fixture.h"
#include "support/toolkit_warnings.h"
#include "support/window_widgets.h"

namespace {

// SetUp records this ROM id as the stored one, so the window opens without the newly fitted module
// message that a different id brings.
const SimRomId kBleModule = simRomId(0xA1, 0x00000B5E3C91);

// The second number picks the type icon and buttons (1 a phone, 2 Joker, 3 Remote, 4 Speaker); for
// type 1, a first number of 2 shows Android and 3 shows Apple.
const std::vector<SimBleDevice> kFivePaired{
    {2, 1, "Pixel 7"}, {3, 1, "iPhone Anna"}, {0, 2, "Joker"}, {0, 3, "Remote 1"}, {0, 4, "Speaker"}};

// The widgets are fetched again on each call, so they belong to the window now open, even after it
// has been reopened.
ModuleWindowWidgets w()
{
    return moduleWindowWidgets();
}

std::string nameOf(GtkWidget* widget)
{
    // A nullptr widget gives "", so callers can compare without checking it first.
    return widget ? gtk_widget_get_name(widget) : "";
}

// The icon a slot shows ("" for a placeholder).
std::string slotIcon(GtkWidget* slot)
{
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(slot));
    // GTK_IS_IMAGE is false for a missing child as well, so an empty slot also gives "".
    return GTK_IS_IMAGE(child) ? nameOf(child) : "";
}

// The widget names carry the icon and its state, e.g. "Unlock0", in the order the box holds them.
std::vector<std::string> buttonIcons(int row)
{
    std::vector<std::string> names;
    GList* children = gtk_container_get_children(GTK_CONTAINER(moduleRowWidgets(row).icon_box));
    for (GList* c = children; c; c = c->next)
        names.push_back(nameOf(GTK_WIDGET(c->data)));
    g_list_free(children);
    return names;
}

// The requested width of the row's spacer, or 0 while it is hidden; each button takes 33 from a
// full 165: two buttons leave 99, one leaves 132, five leave 0.
int spacerWidth(int row)
{
    GtkWidget* spacer = moduleRowWidgets(row).spacer;
    int width = 0, height = 0;
    gtk_widget_get_size_request(spacer, &width, &height);
    return gtk_widget_get_visible(spacer) ? width : 0;
}

// A filled row shows both of its buttons and hides both placeholders.
bool rowFilled(int row)
{
    const ModuleRowWidgets r = moduleRowWidgets(row);
    return gtk_widget_get_visible(r.name_button) && gtk_widget_get_visible(r.erase_button) &&
           !gtk_widget_get_visible(r.name_placeholder) && !gtk_widget_get_visible(r.erase_placeholder);
}

// A blank row shows the name placeholder, no icon in any slot, no buttons, and a spacer at its
// full 165.
bool rowBlank(int row)
{
    const ModuleRowWidgets r = moduleRowWidgets(row);
    return !gtk_widget_get_visible(r.name_button) && !gtk_widget_get_visible(r.erase_button) &&
           gtk_widget_get_visible(r.name_placeholder) && slotIcon(r.type_slot).empty() &&
           slotIcon(r.battery_slot).empty() && slotIcon(r.signal_slot).empty() && buttonIcons(row).empty() &&
           spacerWidth(row) == 165;
}

std::string rowName(int row)
{
    return gtk_button_get_label(GTK_BUTTON(moduleRowWidgets(row).name_button));
}

std::string text(GtkWidget* label)
{
    return labelText(label);
}

// Closes the module window by its frame, as a user would, at the first event
// pump after its status label reads `status` while it is opening.
class CloseWhenStatusReads {
public:
    // The hook on "show" covers every widget and is added at construction, so it is in place
    // before pressModuleButton shows the window.
    explicit CloseWhenStatusReads(std::string status)
        : status_(std::move(status)),
          signal_(g_signal_lookup("show", GTK_TYPE_WIDGET)),
          hook_(g_signal_add_emission_hook(signal_, 0, onShow, this, nullptr))
    {
    }
    ~CloseWhenStatusReads()
    {
        // hook_ is zero once onShow has run; removing it then would act on a hook GLib has already
        // dropped.
        if (hook_)
            g_signal_remove_emission_hook(signal_, hook_);
        // label_ is cleared by the weak pointer if the label is destroyed, so a destroyed label is
        // not disconnected here.
        if (label_) {
            g_signal_handlers_disconnect_matched(label_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
            g_object_remove_weak_pointer(G_OBJECT(label_), reinterpret_cast<gpointer*>(&label_));
        }
    }
    CloseWhenStatusReads(const CloseWhenStatusReads&) = delete;
    CloseWhenStatusReads& operator=(const CloseWhenStatusReads&) = delete;

private:
    static gboolean onShow(GSignalInvocationHint*, guint, const GValue* params, gpointer data)
    {
        auto* self = static_cast<CloseWhenStatusReads*>(data);
        // Returning TRUE keeps the hook for the other widgets shown first; only the module
        // window's show goes on.
        if (g_value_get_object(&params[0]) != G_OBJECT(moduleWindowWidgets().window))
            return TRUE;
        self->label_ = moduleWindowWidgets().status_label;
        g_object_add_weak_pointer(G_OBJECT(self->label_), reinterpret_cast<gpointer*>(&self->label_));
        g_signal_connect(self->label_, "notify::label", G_CALLBACK(onStatus), self);
        // Returning FALSE removes the hook, so its id is cleared for the destructor.
        self->hook_ = 0;
        return FALSE;  // the hook goes
    }

    static void onStatus(GObject* label, GParamSpec*, gpointer data)
    {
        auto* self = static_cast<CloseWhenStatusReads*>(data);
        // queued_ lets only one close be scheduled, even when the label is set to the same status
        // again.
        if (!self->queued_ && labelText(GTK_WIDGET(label)) == self->status_) {
            self->queued_ = true;
            // The close is put on the idle queue instead of being done inside the label
            // notification, so it happens at the next event pump, outside the window's own label
            // update.
            g_idle_add(closeNow, nullptr);
        }
    }

    static gboolean closeNow(gpointer)
    {
        // The window is looked up again, since it may already be gone when the idle call runs.
        if (GtkWidget* window = moduleWindowWidgets().window)
            closeByFrame(window);
        return FALSE;
    }

    std::string status_;
    guint signal_;
    gulong hook_;
    GtkWidget* label_ = nullptr;
    bool queued_ = false;
};

// Counts the emissions of a signal on some widgets while it lives; a widget
// that goes meanwhile is let go of.
class SignalCount {
public:
    SignalCount(const std::vector<GtkWidget*>& widgets, const char* signal) : widgets_(widgets)
    {
        // The handlers and weak pointers are set on the copy in widgets_, whose element addresses
        // GLib keeps, not on the caller's vector.
        for (GtkWidget*& widget : widgets_) {
            // The unary plus turns the capture-less lambda into a plain function pointer for
            // G_CALLBACK; the swapped connection passes &count_ as its only argument.
            g_signal_connect_swapped(widget, signal, G_CALLBACK(+[](gpointer count) { ++*static_cast<int*>(count); }),
                                     &count_);
            g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget));
        }
    }
    ~SignalCount()
    {
        for (GtkWidget*& widget : widgets_) {
            // A widget destroyed meanwhile was set to nullptr by its weak pointer and is skipped.
            if (!widget)
                continue;
            // Matching on &count_ removes only this counter's handlers, leaving any other handlers
            // on the widget.
            g_signal_handlers_disconnect_matched(widget, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &count_);
            g_object_remove_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget));
        }
    }
    SignalCount(const SignalCount&) = delete;
    SignalCount& operator=(const SignalCount&) = delete;

    int count() const { return count_; }

private:
    std::vector<GtkWidget*> widgets_;  // never resized: GLib holds the addresses of its elements
    int count_ = 0;
};

// The button icon widgets of some rows.
std::vector<GtkWidget*> iconWidgets(int firstRow, int endRow)
{
    std::vector<GtkWidget*> icons;
    // Rows from firstRow up to endRow, not including endRow.
    for (int row = firstRow; row < endRow; ++row) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(moduleRowWidgets(row).icon_box));
        for (GList* child = children; child; child = child->next)
            icons.push_back(GTK_WIDGET(child->data));
        g_list_free(children);
    }
    return icons;
}

const std::string kReplaced = "\xEF\xBF\xBD";  // U+FFFD

class ModuleWindow : public RadioWindowTest {
protected:
    void SetUp() override
    {
        RadioWindowTest::SetUp();
        // A fatal failure in the base SetUp leaves no radio to fit a module to.
        if (HasFatalFailure())
            return;
        simFitModule(SimModuleKind::Ble, kBleModule);
        storeId(kBleModule);
        simBleSetDevices(kFivePaired);
        simBleSetRegistrationPolls(3);
    }

    void TearDown() override
    {
        // A window or message left by a failed test is closed before the base TearDown, so the
        // next test does not start with it open.
        closeModuleWindow();
        dismissMessage();
        RadioWindowTest::TearDown();
    }

    // A failed ASSERT in this helper ends only the helper, and the calling test goes on.
    static void open()
    {
        pressModuleButton();
        ASSERT_TRUE(moduleWindowOpen());
        // Traffic is cleared once the window is open, so linesOf and sentData see only what the
        // test itself causes.
        simClearTraffic();
    }

    // Module lines of `command` sent since the last clearing, without their CRC and line feed.
    static std::vector<std::string> linesOf(const char* command)
    {
        std::vector<std::string> found;
        // Only writes of code 0x86 that are at least 9 bytes long and start with 0x30, 0xBB are
        // taken; the line runs from the fifth byte up to the last three. Removing row 3 leaves
        // "1203": the command "12", then the row "03".
        for (const std::vector<uint8_t>& write : sentData(0x86)) {
            if (write.size() < 9 || write[0] != 0x30 || write[1] != 0xBB)
                continue;
            const std::string line(write.begin() + 4, write.end() - 3);
            // Just the first two characters are compared, so a command code matches whatever
            // follows it.
            if (line.compare(0, 2, command) == 0)
                found.push_back(line);
        }
        return found;
    }

    // The radio was told to resume last and works normally again.
    static void expectResumed()
    {
        const auto serviceModes = sentData(0x85);
        ASSERT_FALSE(serviceModes.empty());
        // Only the last write counts, since earlier 0x85 writes belong to opening the window.
        EXPECT_EQ(serviceModes.back(), std::vector<uint8_t>{0x01});
        EXPECT_FALSE(simRadioSuspended());
        EXPECT_FALSE(radioBusy());
    }

    static void click(GtkWidget* button) { gtk_button_clicked(GTK_BUTTON(button)); }

    // Arranges the answer to the next dialog titled "Question"; other dialogs are not touched.
    // When asked is given, it gets the text of the first label found in the dialog.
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
    // While the window is open, the radio stays suspended.
    EXPECT_TRUE(simRadioSuspended());

    struct Expected {
        const char* name;
        const char* type;
        std::vector<std::string> buttons;
        int spacer;
    };
    // The spacer follows the number of buttons, 33 fewer for each: 165, 132 and 99.
    const Expected rows[] = {{"Pixel 7", "Android", {"Unlock0", "Lock0"}, 99},
                             {"iPhone Anna", "Apple", {"Unlock0", "Lock0"}, 99},
                             {"Joker", "Joker", {"Power0"}, 132},
                             {"Remote 1", "Remote", {"Unlock0", "Lock0"}, 99},
                             {"Speaker", "Speaker", {}, 165}};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(rowFilled(row));
        EXPECT_EQ(rowName(row), rows[row].name);
        EXPECT_EQ(slotIcon(moduleRowWidgets(row).type_slot), rows[row].type);
        EXPECT_EQ(buttonIcons(row), rows[row].buttons);
        EXPECT_EQ(spacerWidth(row), rows[row].spacer);
    }
    // There are ten rows; the five beyond the paired devices stay blank.
    for (int row = 5; row < 10; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(rowBlank(row));
    }
}

TEST_F(ModuleWindow, NewlyFittedModuleIsRecordedBeforeItsWindowOpens)
{
    const SimRomId replaced = simRomId(0xA1, 0x42);
    simFitModule(SimModuleKind::Ble, replaced);
    // The message about the new module is answered with OK when it appears; the new id has to be
    // stored by the time the window opens.
    answerWhenShown([] { return messageBoxWindow(); },
                    [](GtkWidget* box) { gtk_button_clicked(GTK_BUTTON(findButton(box, "OK"))); });
    pressModuleButton();
    EXPECT_EQ(storedId(), replaced);
    ASSERT_TRUE(moduleWindowOpen());
    EXPECT_NE(text(w().info_label).find("onewire ID A1420000"), std::string::npos) << text(w().info_label);
}

TEST_F(ModuleWindow, UnknownTypesGetTheDefaultIconAndFiveButtons)
{
    // Type 9 is unknown and gets all five buttons with no spacer; {7, 1} also shows the unknown
    // icon, yet keeps the two buttons of type 1.
    simBleSetDevices({{0, 9, "Tag"}, {7, 1, "Old phone"}});
    open();
    EXPECT_EQ(slotIcon(moduleRowWidgets(0).type_slot), "Unknown");
    EXPECT_EQ(buttonIcons(0), (std::vector<std::string>{"Unlock0", "Lock0", "Bell0", "Boot0", "Bars0"}));
    EXPECT_EQ(spacerWidth(0), 0);
    EXPECT_EQ(slotIcon(moduleRowWidgets(1).type_slot), "Unknown");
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
    // A capacity of 16 lets the module hold all twelve, so it is the window that keeps to ten
    // rows.
    simBleSetCapacity(16);
    open();
    for (int row = 0; row < 10; ++row)
        EXPECT_TRUE(rowFilled(row)) << row;
    // Device reads ("07" lines) carry the row after the command; the string comparison keeps them
    // below "0A", that is, rows 0 to 9 only.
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
    // The label is set beforehand, so a case that expects "" shows that the activity cleared it.
    gtk_label_set_text(GTK_LABEL(w().status_label), "before");
    simBleQueueActivity(c.activity);
    // Up to 16 passes for the remote's battery icon to appear.
    ASSERT_TRUE(runPassesUntil([] { return !slotIcon(moduleRowWidgets(3).battery_slot).empty(); }, 16));
    EXPECT_EQ(slotIcon(moduleRowWidgets(3).battery_slot), c.battery);
    EXPECT_EQ(slotIcon(moduleRowWidgets(3).signal_slot), c.signal);
    // The signal label shows the activity's last number as it is.
    EXPECT_EQ(text(moduleRowWidgets(3).signal_label), std::to_string(c.activity.signal));
    EXPECT_EQ(buttonIcons(3), c.buttons);
    EXPECT_EQ(text(w().status_label), c.status);
    // The pressed row's name button gets a highlight whose insensitive background has a green of
    // 0xD000; only that channel is compared.
    EXPECT_EQ(gtk_widget_get_style(moduleRowWidgets(3).name_button)->bg[GTK_STATE_INSENSITIVE].green, 0xD000);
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
    // Row 5 is empty, 10 is past the last row and 0xFF is far beyond; none of them may change any
    // row or close the window.
    for (int index : {5, 10, 0xFF})
        simBleQueueActivity({0x01, 0, index, 1500, 40});
    // One status and one activity report come every 8 passes, so 26 passes let all three queued
    // activities be read.
    runPasses(8 * 3 + 2);
    for (int row = 0; row < 10; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(slotIcon(moduleRowWidgets(row).battery_slot).empty());
    }
    EXPECT_TRUE(rowBlank(5));
    EXPECT_TRUE(moduleWindowOpen());
}

TEST_F(ModuleWindow, StatusBitsColourTheirRows)
{
    open();
    simBleSetStatusRows(0x21);  // rows 0 and 5 (row 5 is empty: nothing to colour)
    // Eight passes cover one status report.
    runPasses(8);
    EXPECT_EQ(gtk_widget_get_style(moduleRowWidgets(0).name_button)->bg[GTK_STATE_INSENSITIVE].green, 0xD000);
    EXPECT_NE(gtk_widget_get_style(moduleRowWidgets(1).name_button)->bg[GTK_STATE_INSENSITIVE].green, 0xD000);
    simBleSetStatusRows(0);
    runPasses(8);
    EXPECT_NE(gtk_widget_get_style(moduleRowWidgets(0).name_button)->bg[GTK_STATE_INSENSITIVE].green, 0xD000);
}

TEST_F(ModuleWindow, RegistrationPairsTheNextDevice)
{
    // SetUp makes the module finish a registration after three polls, with this device added.
    simBleSetNextRegistered({0, 3, "New remote"});
    open();
    click(w().register_button);
    EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(w().register_button)), std::string("Stop registering"));
    EXPECT_EQ(text(w().status_label), msg(MessageId::PressAndHoldButtonToRegister));
    EXPECT_TRUE(simBleRegistering());
    ASSERT_TRUE(runPassesUntil([] { return !simBleRegistering(); }, 40));
    // One more pass lets the window show the end of registration the simulated module has already
    // reached.
    runPasses(1);
    EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(w().register_button)), std::string("Register remote"));
    EXPECT_TRUE(rowFilled(5));
    EXPECT_EQ(rowName(5), "New remote");
    // The sixth device turns the joker warning on.
    EXPECT_EQ(text(w().joker_label), msg(MessageId::WarningSixJokersInRange));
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
    // Stopping sends a single "11" line.
    EXPECT_EQ(linesOf("11").size(), 1u);
}

TEST_F(ModuleWindow, FullModuleIsRefusedEvenWhileRegistering)
{
    // Five paired of six allows a registration to begin.
    simBleSetCapacity(6);
    simBleSetRegistrationPolls(0);
    open();
    click(w().register_button);  // 5 of 6: starts
    ASSERT_TRUE(simBleRegistering());
    // A removal re-reads the summary: the module now says 4 of 4.
    simBleSetCapacity(4);
    answerQuestion(true);
    // Removing row 4 makes the window read the summary again and find the module full.
    click(moduleRowWidgets(4).erase_button);
    simClearTraffic();
    click(w().register_button);
    EXPECT_EQ(messageText(), "Maximum amount of devices are already paired.\nRemove something.");
    // The refusal comes before any module write, and the registration already running goes on.
    EXPECT_TRUE(sentData(0x86).empty());
    EXPECT_TRUE(simBleRegistering());
    dismissMessage();
}

TEST_F(ModuleWindow, RemovingRowThreeOfFiveBlanksRowFour)
{
    open();
    std::string asked;
    answerQuestion(true, &asked);
    click(moduleRowWidgets(3).erase_button);
    EXPECT_EQ(asked, "Are you sure to remove device?");
    EXPECT_EQ(linesOf("12"), std::vector<std::string>{"1203"});
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(rowFilled(row)) << row;
    // The devices below move up one row: Speaker, from row 4, is now at row 3.
    EXPECT_EQ(rowName(3), "Speaker");
    EXPECT_EQ(slotIcon(moduleRowWidgets(3).type_slot), "Speaker");
    for (int row = 4; row < 10; ++row)
        EXPECT_TRUE(rowBlank(row)) << row;
    // A removal keeps the window open, with the radio still suspended.
    EXPECT_TRUE(simRadioSuspended());
}

TEST_F(ModuleWindow, NoToTheQuestionRemovesNothing)
{
    open();
    answerQuestion(false);
    click(moduleRowWidgets(1).erase_button);
    EXPECT_TRUE(linesOf("12").empty());
    EXPECT_EQ(simBleDevices().size(), 5u);
}

TEST_F(ModuleWindow, EraseAllWithNothingPairedAsksNothing)
{
    simBleSetDevices({});
    open();
    click(w().erase_all_button);
    // With nothing paired, neither a question nor any module write happens.
    EXPECT_EQ(findToplevel(GTK_TYPE_DIALOG), nullptr);
    EXPECT_TRUE(sentData(0x86).empty());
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
    // Six paired devices show the warning; removing the sixth one, in row 5, clears it again.
    EXPECT_EQ(text(w().joker_label), "WARNING: If 6 jokers will be in range, other devices will not work.");
    answerQuestion(true);
    click(moduleRowWidgets(5).erase_button);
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
    // With a limit of 8, "Garage 1" fits and "Garage 12" is one byte over.
    simBleSetNameLimit(8);
    open();
    gtk_entry_set_text(GTK_ENTRY(w().name_entry), c.name.c_str());
    click(w().change_button);
    EXPECT_EQ(messageText(), c.message);
    if (*c.message) {
        EXPECT_TRUE(sentData(0x86).empty());
        EXPECT_EQ(simBleModuleName(), "KV512 BLE");
    } else {
        // The line is the command "09", the name's length as two digits, then the name:
        // "0908Garage 1".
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
    // The 200-byte name is refused even with the module's own limit at 0xFF.
    simBleSetNameLimit(0xFF);
    open();
    gtk_entry_set_text(GTK_ENTRY(w().name_entry), std::string(200, 'n').c_str());
    click(w().change_button);
    EXPECT_EQ(messageText(), "Name too long.");
    EXPECT_TRUE(sentData(0x86).empty());
}

TEST_F(ModuleWindow, DefaultNameIsReadBackAsReceived)
{
    open();
    click(w().default_button);
    EXPECT_EQ(linesOf("09"), std::vector<std::string>{"0900"});
    EXPECT_EQ(moduleReplyWaits(), (std::vector<uint64_t>{300, 300})) << "setting the name, then reading it";
    // The name the module reports after the reset is shown as it came.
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
    // A failure after opening shows no message, unlike a failure while opening.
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
    // Each case breaks one step of opening and heals it afterwards, so the next case and TearDown
    // find a working module; the version read is broken by repeating a status instead of failing a
    // command.
    const Case cases[] = {
        {"GetVersion", [] { simModuleRepeatStatus(10); }, [] { simModuleRepeatStatus(0); }},
        {"GetMac", [] { simBleFailCommand(0x03, 100); }, [] { simBleFailCommand(0x03, 0); }},
        {"GetNameLimit", [] { simBleFailCommand(0x05, 100); }, [] { simBleFailCommand(0x05, 0); }},
        {"GetDeviceSummary", [] { simBleFailCommand(0x08, 100); }, [] { simBleFailCommand(0x08, 0); }},
        {"GetName", [] { simBleFailCommand(0x06, 100); }, [] { simBleFailCommand(0x06, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Traffic is cleared per case, so expectResumed looks only at this case's writes.
        simClearTraffic();
        c.fail();
        pressModuleButton();
        EXPECT_FALSE(moduleWindowOpen());
        EXPECT_EQ(messageText(), "BLE module communication error.");
        dismissMessage();
        expectResumed();
        c.heal();
        // Whatever the case left open is closed before the next one presses the button.
        closeModuleWindow();
    }
}

TEST_F(ModuleWindow, UnacknowledgedRemovalClosesTheWindow)
{
    open();
    // The next command gets no acknowledgement.
    simModuleNoAck(1);
    answerQuestion(true);
    click(moduleRowWidgets(0).erase_button);
    EXPECT_FALSE(moduleWindowOpen());
    expectResumed();
}

TEST_F(ModuleWindow, CloseBoxResumesTheRadioAndModuleButtonRaises)
{
    open();
    pressModuleButton();  // only raises: the radio is not suspended again
    EXPECT_TRUE(sentData(0x85).empty());
    closeByFrame(w().window);
    // One pass lets the close take effect.
    runPasses(1);
    EXPECT_FALSE(moduleWindowOpen());
    EXPECT_FALSE(simRadioSuspended());
}

// What closing the main window does before the program exits.
TEST_F(ModuleWindow, ClosingTheProgramResumesTheRadio)
{
    open();
    closeWindowsBeforeExit();
    EXPECT_FALSE(moduleWindowOpen());
    EXPECT_FALSE(sessionWindowOpen(SessionWindow::ModuleWindow));
    expectResumed();
}

TEST_F(ModuleWindow, DeviceLossClosesTheWindow)
{
    open();
    simUnplug();
    // The result is not asserted; the expectation that follows reports a window still open.
    runPassesUntil([] { return !moduleWindowOpen(); }, 20);
    EXPECT_FALSE(moduleWindowOpen());
}

TEST_F(ModuleWindow, ResetModuleReopensTheWindow)
{
    open();
    click(w().reset_button);
    // The module gets three seconds to start again before anything goes on.
    ASSERT_FALSE(simCommands().empty());
    // The time is measured from the last command, so the equality holds the wait at exactly three
    // seconds.
    EXPECT_EQ(platformMonotonicMilliseconds() - simCommands().back().timeMs, 3000u);
    EXPECT_FALSE(moduleWindowOpen());
    int resets = 0;
    for (const std::vector<uint8_t>& write : sentData(0x86))
        resets += write == std::vector<uint8_t>{0x30, 0xC0, 0x00, 0xFF};
    EXPECT_EQ(resets, 5);
    // The window opens again by itself within 10 passes and reads the devices again.
    ASSERT_TRUE(runPassesUntil([] { return moduleWindowOpen(); }, 10));
    EXPECT_EQ(rowName(0), "Pixel 7");
}

// Text from the module that is not UTF-8 is shown with its bad bytes replaced,
// and the toolkit never sees it raw.
TEST_F(ModuleWindow, TextThatIsNotUtf8IsShownReplacedWithoutToolkitWarnings)
{
    simSetModuleVersion("2.\xFF");
    simBleSetMacAndId("C47F\xC0\xAF", "0B5E\x80");
    simBleSetModuleName("Gar\xE9ge");
    simBleSetDevices({{0, 3, "T\xE9l\xE9"}, {2, 1, "Pixel 7"}});
    // Created before open, so warnings raised while the window fills its labels and rows are
    // caught.
    ToolkitWarnings warnings;
    open();
    runPasses(16);
    EXPECT_EQ(warnings.caught(), std::vector<std::string>{});
    // Each byte that cannot be decoded becomes one replacement character: the two bytes after
    // "C47F" give two.
    EXPECT_EQ(text(w().info_label), "BLE radio module v.2." + kReplaced + ", MAC C47F" + kReplaced + kReplaced +
                                        ", ID 0B5E" + kReplaced + ", onewire ID A1913C5E");
    EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(w().name_entry)), "Gar" + kReplaced + "ge");
    EXPECT_EQ(rowName(0), "T" + kReplaced + "l" + kReplaced);
    EXPECT_EQ(rowName(1), "Pixel 7");
}

// "Change" on a module name that is not UTF-8: the module gets back its own
// bytes unless the user edited the entry.
struct ReceivedNameCase {
    const char* what;
    const char* typed;  // nullptr: the entry is left as shown
    std::string line;   // the SetName line sent
};

class ModuleReceivedName : public ModuleWindow, public testing::WithParamInterface<ReceivedNameCase> {};

TEST_P(ModuleReceivedName, ChangeSendsTheModulesBytesUnlessEdited)
{
    const ReceivedNameCase& c = GetParam();
    // The trailing spaces are dropped from the shown name, but the module's bytes are kept for
    // sending.
    simBleSetModuleName("Gar\xE9ge  ");
    open();
    if (c.typed)
        gtk_entry_set_text(GTK_ENTRY(w().name_entry), c.typed);
    click(w().change_button);
    EXPECT_EQ(messageText(), "");
    EXPECT_EQ(linesOf("09"), std::vector<std::string>{c.line});
    // Dropping the command and the two-digit length leaves the name as the module now holds it.
    EXPECT_EQ(simBleModuleName(), c.line.substr(4));
    EXPECT_TRUE(moduleWindowOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleReceivedName,
    testing::Values(ReceivedNameCase{"left as shown", nullptr, "0906Gar\xE9ge"},
                    ReceivedNameCase{"edited", "Gar\xC3\xA9ge", "0907Gar\xC3\xA9ge"},
                    ReceivedNameCase{"replaced by plain text", "Garage", "0906Garage"}),
    [](const testing::TestParamInfo<ReceivedNameCase>& info) { return caseName(info.param.what); });

TEST_F(ModuleWindow, DefaultNameThatIsNotUtf8IsShownReplacedAndSentBackAsReceived)
{
    simBleSetDefaultName("N\xFF ");
    open();
    // Created after open, so only the default-name path is watched.
    ToolkitWarnings warnings;
    click(w().default_button);
    runPasses(1);
    EXPECT_EQ(warnings.caught(), std::vector<std::string>{});
    // Unlike the module name read at opening, the default name keeps its trailing space.
    EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(w().name_entry)), "N" + kReplaced + " ");
    simClearTraffic();
    click(w().change_button);
    // The three bytes the module reported go back unchanged, the raw byte included.
    EXPECT_EQ(linesOf("09"), std::vector<std::string>{"0903N\xFF "});
}

// Closing the window while it is still opening is the user's cancel: no
// error message, and the radio resumed once, by the close routine.
struct CancelCase {
    const char* what;
    const char* status;  // what the window shows when it is closed
};

class ModuleOpeningCancel : public ModuleWindow, public testing::WithParamInterface<CancelCase> {};

TEST_P(ModuleOpeningCancel, NoErrorAndTheRadioResumedOnce)
{
    const CancelCase& c = GetParam();
    {
        CloseWhenStatusReads closer(c.status);
        pressModuleButton();
    }
    EXPECT_FALSE(moduleWindowOpen());
    EXPECT_EQ(messageText(), "");
    expectRadioResumed();
    // Exactly one 0x01 write among the 0x85 writes: the cancel resumes the radio only once.
    int resumes = 0;
    for (const std::vector<uint8_t>& mode : sentData(0x85))
        resumes += mode == std::vector<uint8_t>{0x01};
    EXPECT_EQ(resumes, 1);
    // Eight more passes show that no periodic report brings the window or a message back.
    runPasses(8);
    EXPECT_FALSE(moduleWindowOpen());
    EXPECT_EQ(messageText(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ModuleOpeningCancel,
                         testing::Values(CancelCase{"while reading the module", "Fetching BLE module configuration."},
                                         CancelCase{"while reading the device list", "Fetching device list."}),
                         [](const testing::TestParamInfo<CancelCase>& info) { return caseName(info.param.what); });

// After a removal every row shows only its own device's battery, signal and
// RSSI: the rows that moved up are blank until their devices report.
struct RemovalCase {
    const char* what;
    int pressedRow;
    int removedRow;
    std::vector<std::string> batteries;  // rows 0..3 afterwards
};

class ModuleRemovalActivity : public ModuleWindow, public testing::WithParamInterface<RemovalCase> {};

TEST_P(ModuleRemovalActivity, MovedRowsShowNoOtherDevicesValues)
{
    const RemovalCase& c = GetParam();
    open();
    // A press on pressedRow with a signal of 40, which shows as Signal2 and the label "40".
    simBleQueueActivity({0x01, 0, c.pressedRow, 1500, 40});
    ASSERT_TRUE(runPassesUntil([&c] { return !slotIcon(moduleRowWidgets(c.pressedRow).battery_slot).empty(); }, 16));
    answerQuestion(true);
    click(moduleRowWidgets(c.removedRow).erase_button);
    ASSERT_TRUE(moduleWindowOpen());
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        // A row keeps its values only when the case expects a battery icon for it: pressing row 1
        // and removing row 3 leaves Battery2 on row 1 alone.
        const bool kept = !c.batteries[static_cast<size_t>(row)].empty();
        EXPECT_EQ(slotIcon(moduleRowWidgets(row).battery_slot), c.batteries[static_cast<size_t>(row)]);
        EXPECT_EQ(slotIcon(moduleRowWidgets(row).signal_slot), kept ? "Signal2" : "");
        EXPECT_EQ(text(moduleRowWidgets(row).signal_label), kept ? "40" : "");
    }
    EXPECT_TRUE(rowBlank(4));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleRemovalActivity,
    testing::Values(RemovalCase{"pressed device removed", 3, 3, {"", "", "", ""}},
                    RemovalCase{"device above the pressed one removed", 3, 1, {"", "", "", ""}},
                    RemovalCase{"device below the pressed one removed", 1, 3, {"", "Battery2", "", ""}}),
    [](const testing::TestParamInfo<RemovalCase>& info) { return caseName(info.param.what); });

// The periodic status and activity reports redraw only what they change.
TEST_F(ModuleWindow, ReportsThatChangeNothingRedrawNothing)
{
    open();
    std::vector<GtkWidget*> nameButtons;
    for (int row = 0; row < kDeviceRows; ++row)
        nameButtons.push_back(moduleRowWidgets(row).name_button);
    {
        // "destroy" on the icons shows a row's buttons being rebuilt; "style-set" on the name
        // buttons shows a row being coloured again.
        SignalCount destroyed(iconWidgets(0, 10), "destroy");
        SignalCount restyled(nameButtons, "style-set");
        runPasses(8 * 3);  // three status and three activity reports, nothing pressed, no status bit
        EXPECT_EQ(destroyed.count(), 0);
        EXPECT_EQ(restyled.count(), 0);
        EXPECT_EQ(buttonIcons(0), (std::vector<std::string>{"Unlock0", "Lock0"}));
    }
    // A press redraws its row alone; the row goes back to idle at the next report.
    SignalCount destroyed(iconWidgets(0, 3), "destroy");
    simBleQueueActivity({0x02, 0, 3, 1500, 40});
    ASSERT_TRUE(runPassesUntil([] { return buttonIcons(3) == std::vector<std::string>{"Unlock0", "Lock1"}; }, 16));
    // Back to idle with no other press, at the next activity report.
    ASSERT_TRUE(runPassesUntil([] { return buttonIcons(3) == std::vector<std::string>{"Unlock0", "Lock0"}; }, 16));
    EXPECT_EQ(destroyed.count(), 0);
    // Row 0 keeps its idle buttons all the while.
    EXPECT_EQ(buttonIcons(0), (std::vector<std::string>{"Unlock0", "Lock0"}));
}

}  // namespace
