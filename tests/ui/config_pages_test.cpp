// The settings pages: rows, sizes, starting states, visibility rules, the
// hidden SIM PIN row and the change marks, against the simulated device.
#include <gtest/gtest.h>
#include <gdk/gdkkeysyms.h>

#include <ostream>
#include <string>
#include <vector>

#include "gui/config/notebook.h"
#include "support/config_pages_fixture.h"
#include "gui/ui/builders.h"

namespace {

using ConfigPages = ConfigPagesTest;

// The first widget of each row of a page: its label.
std::vector<GtkWidget*> rowLabels(GtkWidget* page)
{
    // Each child of the page is one row box. Its first cell is the label, sometimes wrapped in an
    // event box, which is unwrapped.
    std::vector<GtkWidget*> labels;
    GList* rows = gtk_container_get_children(GTK_CONTAINER(page));
    for (GList* row = rows; row; row = row->next) {
        GList* cells = gtk_container_get_children(GTK_CONTAINER(row->data));
        // A row with no cells adds a null label, so the vector stays index-aligned with the rows.
        GtkWidget* first = cells ? GTK_WIDGET(cells->data) : nullptr;
        if (first && GTK_IS_EVENT_BOX(first))
            first = gtk_bin_get_child(GTK_BIN(first));
        labels.push_back(first);
        // g_list_free frees only the list that gtk_container_get_children returned; the widgets
        // stay owned by their containers.
        g_list_free(cells);
    }
    g_list_free(rows);
    return labels;
}

std::vector<std::string> rowTexts(GtkWidget* page, bool visibleOnly)
{
    std::vector<std::string> texts;
    GList* rows = gtk_container_get_children(GTK_CONTAINER(page));
    // labels[i] pairs with the i-th row because rowLabels walks the same children in the same
    // order.
    std::vector<GtkWidget*> labels = rowLabels(page);
    size_t i = 0;
    for (GList* row = rows; row; row = row->next, ++i) {
        // Visibility is taken from the row box, not the label, because hiding a row hides its box.
        if (!visibleOnly || gtk_widget_get_visible(GTK_WIDGET(row->data)))
            texts.push_back(labelText(labels[i]));
    }
    g_list_free(rows);
    return texts;
}

int optionCount(GtkWidget* list)
{
    // A NULL iterator makes GTK count the model's top-level rows, which for a combo list are its
    // options.
    return gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(list)), nullptr);
}

void expectSize(GtkWidget* widget, int width, int height, const char* what)
{
    int w = 0, h = 0;
    // Compares the size the widget requests, which the page code sets; the allocated size may
    // differ.
    requestedSize(widget, w, h);
    EXPECT_EQ(w, width) << what;
    EXPECT_EQ(h, height) << what;
}

// A key press as the window system would deliver it to the main window, which
// hands it to the focused widget and up through its parents.
void pressKey(guint keyval, guint modifiers)
{
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free drops a reference to the event's window, so one is taken here to balance it.
    event->key.window = GDK_WINDOW(g_object_ref(sharedUi().main_window->window));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = modifiers;
    event->key.keyval = keyval;
    // Dispatches the event as the main loop would, so it reaches the focused widget and its
    // parents synchronously before the function returns.
    gtk_main_do_event(event);
    gdk_event_free(event);
}

struct LayoutCase {
    // Passed to firmware() as the device variant: 1 gives the KV512 layout and 12 the KV511
    // layout.
    int variant;
    std::vector<std::string> mainRows;
    // The option count of the operating mode list expected for this variant.
    int operatingModes;
};
const LayoutCase kLayouts[] = {
    {1,
     {"1. Operating mode:", "2. Producer:", "3. Car model:", "4. Car type selection :",
      "5. Grey wire active signal (pager sense):", "6. Min. length of grey wire signal:",
      "7. Hazard lights output mode:", "8. CAN-bus control:", "9. Audible confirmation:", "10. Power windows:",
      "11. Rearming:", "12. Disarming by Voran remotes only:", "13. CAN-bus signal ignore code:",
      "14. Anti-hijack/immobiliser function:", "15. GPS module:", "16. Auxiliary output (AUX) configuration:",
      "17. Immobiliser", "18. Siren type:"},
     6},
    // KV511: no rows 9-12, and the numbers jump from 8 to 13.
    {12,
     {"1. Operating mode:", "2. Producer:", "3. Car model:", "4. Car type selection :",
      "5. Grey wire active signal (pager sense):", "6. Min. length of grey wire signal:",
      "7. Hazard lights output mode:", "8. CAN-bus control:", "13. CAN-bus signal ignore code:",
      "14. Anti-hijack/immobiliser function:", "15. GPS module:", "16. Auxiliary output (AUX) configuration:",
      "17. Immobiliser", "18. Siren type:"},
     2},
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << "variant " << c.variant;
}

class MainPageLayout : public ConfigPagesTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(MainPageLayout, MainPageRowsFollowTheModel)
{
    const LayoutCase& c = GetParam();
    simAddDevice(firmware(28, c.variant));
    ASSERT_TRUE(connectNow());
    EXPECT_EQ(rowTexts(pages().main_page, false), c.mainRows);
    EXPECT_EQ(optionCount(list(FieldId::OperatingMode)), c.operatingModes);
    // Only variant 1 builds the four rows that KV511 lacks; their lists and yes/no pairs are null
    // otherwise.
    const bool kv512 = c.variant == 1;
    for (FieldId field : {FieldId::AudibleConfirmation, FieldId::PowerWindows})
        EXPECT_EQ(list(field) != nullptr, kv512);
    for (FieldId field : {FieldId::Rearming, FieldId::DisarmingByRemotes})
        EXPECT_EQ(fieldPair(field) != nullptr, kv512);
}

INSTANTIATE_TEST_SUITE_P(Variant, MainPageLayout, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return "Variant" + std::to_string(info.param.variant); });

TEST_F(ConfigPages, WidgetsHaveTheirSizes)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    for (GtkWidget* label : rowLabels(pages().main_page))
        expectSize(label, 500, 20, labelText(label).c_str());
    for (GtkWidget* label : rowLabels(pages().gsm_page)) {
        // Phone rows start with "- " and contain "mobile". The battery threshold row also starts
        // with "- " but lacks "mobile", so it keeps the 500 width.
        const bool phone = labelText(label).rfind("- ", 0) == 0 && labelText(label).find("mobile") != std::string::npos;
        expectSize(label, phone ? 350 : 500, 20, labelText(label).c_str());
    }
    for (const FieldLayout& field : kFieldTable) {
        if (GtkWidget* l = list(field.id))
            expectSize(l, field.id == FieldId::ThresholdOption ? 400 : 450, 30, field.cfgKey);
    }
    expectSize(vehicles().producer_list, 450, 30, "producer");
    expectSize(vehicles().model_list, 450, 30, "model");
    expectSize(vehicles().can_level_entry, 50, 20, "CAN level");
    expectSize(pages().ignore_code_entry, 50, 20, "ignore code");
    expectSize(pages().kvpin_entry, 250, 20, "KVPIN");
    expectSize(pages().sim_pin_entry, 250, 20, "SIM PIN");
    expectSize(pages().threshold_entry, 40, 20, "threshold");
    for (const PhoneEntryWidgets& phone : pages().phones) {
        expectSize(phone.entry, 250, 20, "number");
        // The TEL, SMS and AP toggles share one parent box, which carries the flags' size.
        expectSize(gtk_widget_get_parent(phone.tel), 150, 20, "flags");
    }
}

TEST_F(ConfigPages, GsmPageRowsAndStartingVisibility)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    // Every row exists whatever is hidden, including the third phone and the SIM PIN row.
    EXPECT_EQ(rowTexts(pages().gsm_page, false),
              (std::vector<std::string>{"1. KVPIN (5 digits):", "2. Number of mobile phones:",
                                        "- First mobile number (format:+48xxxxxxxxx):",
                                        "- Second mobile number (format:+48xxxxxxxxx):",
                                        "- Third mobile number (format:+48xxxxxxxxx):",
                                        "3. Number of voice call notification attempts:",
                                        "4. Ignition state in status SMS:", "5. System state in status SMS:",
                                        "6. Door/trunk/bonnet state in status SMS:", "7. Status of power supply in SMS:",
                                        "- Battery voltage drop threshold:", "8. SMS forwarding to first number:",
                                        "9. Language:", "10. SIM card PIN (4 digits):"}));
    // The stored configuration has two phones and the low battery report with "other".
    EXPECT_EQ(rowTexts(pages().gsm_page, true),
              (std::vector<std::string>{"1. KVPIN (5 digits):", "2. Number of mobile phones:",
                                        "- First mobile number (format:+48xxxxxxxxx):",
                                        "- Second mobile number (format:+48xxxxxxxxx):",
                                        "3. Number of voice call notification attempts:",
                                        "4. Ignition state in status SMS:", "5. System state in status SMS:",
                                        "6. Door/trunk/bonnet state in status SMS:", "7. Status of power supply in SMS:",
                                        "- Battery voltage drop threshold:", "8. SMS forwarding to first number:",
                                        "9. Language:"}));
    EXPECT_TRUE(isShown(pages().threshold_entry));
    EXPECT_EQ(optionTexts(list(FieldId::SmsLanguage)),
              (std::vector<std::string>{"English", "Polish", "Russian", "German", "Greek", "Czech", "French"}));
}

TEST_F(ConfigPages, LiteralsStayEnglishInEveryLanguage)
{
    useLanguage("pl");
    simAddDevice();
    ASSERT_TRUE(connectNow());
    const std::vector<std::string> rows = rowTexts(pages().main_page, false);
    ASSERT_GE(rows.size(), 11u);
    // Row 11 is compared in English while row 1 must differ, so fixed texts stay untranslated
    // while catalogue texts follow the language.
    EXPECT_EQ(rows[10], "11. Rearming:");
    EXPECT_NE(rows[0], "1. Operating mode:");  // the catalogue texts are translated
    EXPECT_EQ(optionTexts(list(FieldId::GreyWireMinLength)),
              (std::vector<std::string>{"0", "200 ms", "500ms", "1.5s", "5s"}));
    const std::vector<std::string> thresholds = optionTexts(list(FieldId::ThresholdOption));
    ASSERT_EQ(thresholds.size(), 3u);
    EXPECT_EQ(thresholds[0], "12V");
    EXPECT_EQ(thresholds[1], "24V");
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(pages().phones[0].tel))), "TEL");
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(pages().phones[0].sms))), "SMS");
    EXPECT_EQ(labelText(gtk_bin_get_child(GTK_BIN(pages().phones[0].ap))), "AP");
    // Switched back because the other tests compare English texts.
    useLanguage("en");
}

TEST_F(ConfigPages, PhoneCountHidesEntriesAndKeepsTheirTexts)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    setText(pages().phones[2].entry, "+48111222333");
    // phone_count[1] means one phone, so only the first number row stays shown; phone_count[0]
    // hides even that.
    click(pages().phone_count[1]);
    EXPECT_TRUE(isShown(pages().phones[0].row));
    EXPECT_FALSE(isShown(pages().phones[1].row));
    EXPECT_FALSE(isShown(pages().phones[2].row));
    click(pages().phone_count[0]);
    EXPECT_FALSE(isShown(pages().phones[0].row));
    click(pages().phone_count[3]);
    for (const PhoneEntryWidgets& phone : pages().phones)
        EXPECT_TRUE(isShown(phone.row));
    // Hidden rows keep their text: the second number is still the stored one, and the third is
    // still the text typed before the rows were hidden.
    EXPECT_EQ(textOf(pages().phones[1].entry), "+4922154321");
    EXPECT_EQ(textOf(pages().phones[2].entry), "+48111222333");
}

TEST_F(ConfigPages, AccessPointForcesSmsOn)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    const PhoneEntryWidgets& phone = pages().phones[1];  // stored: TEL only
    ASSERT_FALSE(isOn(phone.sms));
    setOn(phone.ap, true);
    EXPECT_TRUE(isOn(phone.sms));
    // While AP is on, SMS is held on and cannot be toggled.
    EXPECT_FALSE(gtk_widget_get_sensitive(phone.sms));
    setOn(phone.ap, false);
    // Turning AP off leaves SMS on but lets the user change it again.
    EXPECT_TRUE(isOn(phone.sms));
    EXPECT_TRUE(gtk_widget_get_sensitive(phone.sms));
    setOn(phone.sms, false);
    EXPECT_FALSE(isOn(phone.sms));
}

TEST_F(ConfigPages, ThresholdRowAndEntryFollowTheirLists)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    GtkWidget* power = list(FieldId::PowerSupplyStatus);
    GtkWidget* option = list(FieldId::ThresholdOption);
    choose(power, 1);
    // The threshold row follows the power supply list: option 1 hides it and option 2 shows it.
    EXPECT_FALSE(isShown(pages().threshold_row));
    choose(power, 2);
    EXPECT_TRUE(isShown(pages().threshold_row));
    choose(option, 2);
    setText(pages().threshold_entry, "13.2");
    EXPECT_TRUE(isShown(pages().threshold_entry));
    choose(option, 0);
    EXPECT_FALSE(isShown(pages().threshold_entry));
    // Hiding the entry keeps its text, so choosing "other" again shows "13.2" unchanged.
    EXPECT_EQ(textOf(pages().threshold_entry), "13.2");
    choose(option, 2);
    EXPECT_TRUE(isShown(pages().threshold_entry));
}

TEST_F(ConfigPages, CtrlIRevealsTheSimPinRowOnTheGsmPageOnly)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    GtkNotebook* notebook = GTK_NOTEBOOK(connectedUi().notebook);

    // On the main page Ctrl+I does nothing.
    gtk_notebook_set_current_page(notebook, 0);
    gtk_widget_grab_focus(pages().ignore_code_entry);
    // With the main page current, the shortcut is ignored even with an entry focused.
    pressKey(GDK_i, GDK_CONTROL_MASK);
    EXPECT_FALSE(isShown(pages().sim_pin_row));

    // I alone is typed into the focused entry.
    gtk_notebook_set_current_page(notebook, 1);
    gtk_widget_grab_focus(pages().kvpin_entry);
    // Without Control the key is ordinary typing into the KVPIN entry and reveals nothing.
    pressKey(GDK_i, 0);
    EXPECT_FALSE(isShown(pages().sim_pin_row));
    EXPECT_FALSE(currentRecord().simPinRowRevealed());

    gtk_widget_grab_focus(pages().voice_attempts[0]);
    // Shift changes the keyval to GDK_I; the shortcut still fires, here with a toggle button
    // focused, and the row shows the stored PIN.
    pressKey(GDK_I, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    EXPECT_TRUE(isShown(pages().sim_pin_row));
    EXPECT_TRUE(currentRecord().simPinRowRevealed());
    EXPECT_EQ(textOf(pages().sim_pin_entry), "1234");
}

TEST_F(ConfigPages, CtrlIFromAnEntryAndRevealedRowStaysForLaterPages)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    gtk_notebook_set_current_page(GTK_NOTEBOOK(connectedUi().notebook), 1);
    gtk_widget_grab_focus(pages().kvpin_entry);
    pressKey(GDK_i, GDK_CONTROL_MASK);
    EXPECT_TRUE(isShown(pages().sim_pin_row));
    // The KVPIN text is unchanged, so the shortcut is not also typed into the focused entry.
    EXPECT_EQ(textOf(pages().kvpin_entry), "48213");

    // The device comes back: the flag holds for the run, so the new page shows the row.
    simUnplug();
    // Waits until the notebook of the unplugged device has been torn down before plugging it back.
    runPassesUntil([] { return connectedUi().notebook == nullptr; });
    simPlug();
    ASSERT_TRUE(connectNow());
    EXPECT_TRUE(isShown(pages().sim_pin_row));
}

// One field of each mark kind: what turns red when it differs, and that
// choosing the old value again unmarks the field but leaves "Write" red.
TEST_F(ConfigPages, MarksFollowEachKindAndWriteStaysRed)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    ASSERT_FALSE(writeLabelRed());
    ASSERT_FALSE(writeButtonMarked());

    GtkWidget* mode = list(FieldId::OperatingMode);
    choose(mode, 3);
    EXPECT_TRUE(listMarkShown(mode));
    EXPECT_TRUE(writeLabelRed());
    // Going back to the stored value clears the field's mark but not the red Write label.
    choose(mode, 1);  // the stored mode
    EXPECT_FALSE(listMarkShown(mode));
    EXPECT_TRUE(writeLabelRed());

    const YesNoRow& gps = pair(FieldId::GpsModule);
    click(gps.no);
    // A change in a yes/no pair marks both of its buttons.
    EXPECT_TRUE(toggleMarkShown(gps.no));
    EXPECT_TRUE(toggleMarkShown(gps.yes));
    click(gps.yes);
    EXPECT_FALSE(toggleMarkShown(gps.no));
    EXPECT_FALSE(toggleMarkShown(gps.yes));

    click(pages().voice_attempts[2]);
    // A change in a radio group marks every button of the group.
    for (GtkWidget* b : pages().voice_attempts)
        EXPECT_TRUE(toggleMarkShown(b));
    click(pages().phone_count[3]);
    for (GtkWidget* b : pages().phone_count)
        EXPECT_TRUE(toggleMarkShown(b));

    const PhoneEntryWidgets& phone = pages().phones[1];
    setOn(phone.tel, false);
    EXPECT_TRUE(toggleMarkShown(phone.tel));
    // Only the toggle that changed is marked among a phone's flags.
    EXPECT_FALSE(toggleMarkShown(phone.sms));
    EXPECT_FALSE(toggleMarkShown(phone.ap));
    setText(phone.entry, "+4922154320");
    EXPECT_TRUE(entryMarkShown(phone.entry));
    setText(phone.entry, "+4922154321");
    EXPECT_FALSE(entryMarkShown(phone.entry));

    setText(pages().threshold_entry, "12.50");  // text marks compare exactly
    EXPECT_TRUE(entryMarkShown(pages().threshold_entry));

    // The next load clears every mark and "Write".
    click(button("Read"));
    EXPECT_EQ(messageText(), "Configuration read successfully.");
    EXPECT_FALSE(writeLabelRed());
    EXPECT_FALSE(listMarkShown(mode));
    for (GtkWidget* b : pages().voice_attempts)
        EXPECT_FALSE(toggleMarkShown(b));
    EXPECT_FALSE(toggleMarkShown(phone.tel));
    EXPECT_FALSE(entryMarkShown(pages().threshold_entry));
}

TEST_F(ConfigPages, NumericEntriesCompareByValue)
{
    simAddDevice();
    const uint8_t seven = 7;
    simWriteMemory(524 + 2, &seven, 1);  // CAN-bus ignore code
    ASSERT_TRUE(connectNow());
    GtkWidget* code = pages().ignore_code_entry;
    ASSERT_EQ(textOf(code), "7");
    // "007" has the same value as the stored 7, so there is no mark, and Write stays plain because
    // nothing has changed yet.
    setText(code, "007");
    EXPECT_FALSE(entryMarkShown(code));
    EXPECT_FALSE(writeLabelRed());
    setText(code, "8");
    EXPECT_TRUE(entryMarkShown(code));
    // Returning to 7 clears the entry's mark, but Write stays red after the change to 8.
    setText(code, "7");
    EXPECT_FALSE(entryMarkShown(code));
    EXPECT_TRUE(writeLabelRed());

    // A leading zero does not change the value 48213, so the KVPIN is not marked.
    setText(pages().kvpin_entry, "048213");
    EXPECT_FALSE(entryMarkShown(pages().kvpin_entry));
    setText(pages().kvpin_entry, "48214");
    EXPECT_TRUE(entryMarkShown(pages().kvpin_entry));
}

TEST_F(ConfigPages, AWriteClearsTheMarksOfWhatItWrote)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    GtkWidget* siren = list(FieldId::Siren);
    choose(siren, 0);
    // A second field is changed so the Write covers more than one kind of mark.
    click(pair(FieldId::SmsForwarding).no);
    ASSERT_TRUE(listMarkShown(siren));
    click(connectedUi().write_button);
    EXPECT_EQ(messageText(), "Configuration written.");
    EXPECT_FALSE(listMarkShown(siren));
    EXPECT_FALSE(toggleMarkShown(pair(FieldId::SmsForwarding).no));
    EXPECT_FALSE(writeLabelRed());
    // The written value becomes the siren's reference.
    EXPECT_EQ(currentRecord().reference(FieldId::Siren), 0);
}

}  // namespace
