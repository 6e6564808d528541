/*
 * Builds the GSM/SMS settings page. buildGsmPage resets this page's reference values in the
 * configuration record, then packs numbered rows into a vertical box. Each widget is handed to a
 * keep function and wired to a handler from page_handlers, which compares the widget with the
 * record's reference and paints the mark. The phone, threshold and SIM PIN rows carry no-show-all,
 * so their visibility is left to those handlers. The closing onPhoneCountChanged call sets the
 * phone rows to match the count shown.
 */
#include <gtk/gtk.h>

#include <array>
#include <utility>

#include "gui/config/option_widgets.h"
#include "gui/config/page_handlers.h"
#include "gui/config/page_rows.h"
#include "gui/config/page_widgets.h"
#include "gui/config/pages.h"
#include "core/config/record.h"
#include "core/i18n/messages.h"
#include "gui/ui/builders.h"

namespace {

constexpr int kPhoneLabelWidth = 350;
constexpr int kPhoneFlagsWidth = 150;
constexpr int kThresholdListWidth = 400;
constexpr int kThresholdEntryWidth = 40;
// The language list starts at Polish, and so does its reference.
constexpr int kInitialSmsLanguage = 1;
// The voice call reference starts at 1 while button "1" (value 0) is active.
constexpr int kInitialVoiceAttemptsReference = 1;

// Indexed by phone, 0 to kPhoneEntryCount-1; addPhoneEntry puts the matching label at the start of
// each phone row.
constexpr MessageId kPhoneNumberLabels[kPhoneEntryCount] = {MessageId::FirstMobileNumber, MessageId::SecondMobileNumber,
                                                             MessageId::ThirdMobileNumber};

// Edits a copy of the current record and adopts it at the end. Every field of this page gets
// reference 0 except voice call attempts and SMS language, which get 1. Each phone's TEL, SMS and
// AP flags become 0 and its number becomes empty. It runs before any widget exists, so handlers
// fired while building compare against these values.
void resetReferences()
{
    ConfigurationRecord record = currentRecord();
    for (FieldId field : {FieldId::Kvpin, FieldId::PhoneCount, FieldId::IgnitionStateSms, FieldId::SystemStateSms,
                          FieldId::DoorStateSms, FieldId::PowerSupplyStatus, FieldId::SmsForwarding,
                          FieldId::ThresholdOption})
        record.setReference(field, 0);
    record.setReference(FieldId::VoiceCallAttempts, kInitialVoiceAttemptsReference);
    record.setReference(FieldId::SmsLanguage, kInitialSmsLanguage);
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone) {
        for (PhoneFlag flag : {PhoneFlag::Tel, PhoneFlag::Sms, PhoneFlag::Ap})
            record.setPhoneFlag(phone, flag, 0);
        record.setPhoneNumber(phone, "");
    }
    adoptRecord(std::move(record));
}

// A row of radio buttons, one group, each with `handler` on "clicked".
template <size_t N>
void addRadioButtons(GtkWidget* row, const char* const (&labels)[N], std::array<GtkWidget*, N>& buttons,
                     GCallback handler)
{
    // first stays nullptr for button 0 and then holds button 0, so newRadioButton puts all N
    // buttons into that one group.
    GtkWidget* first = nullptr;
    for (size_t i = 0; i < N; ++i) {
        buttons[i] = newRadioButton(first, labels[i]);
        if (!first)
            first = buttons[i];
        gtk_box_pack_start(GTK_BOX(row), buttons[i], FALSE, FALSE, 1);
    }
    // Connected only after the loop, so creating and packing the group runs no handler; a click on
    // any button runs the same handler, which reads the whole group.
    for (GtkWidget* button : buttons)
        g_signal_connect(button, "clicked", handler, nullptr);
}

void addPhoneEntry(GtkWidget* page, size_t phone)
{
    PhoneEntryWidgets w;
    // The phone index rides in the user data: GSIZE_TO_POINTER packs it and the lambda unpacks it,
    // so a click on phone 2's TEL box calls onPhoneEntryChanged(2).
    const gpointer data = GSIZE_TO_POINTER(phone);
    // The unary + turns the captureless lambda into a plain function pointer for G_CALLBACK; the
    // three check buttons and the entry share this one callback.
    const GCallback changed = G_CALLBACK(+[](GtkWidget*, gpointer data) { onPhoneEntryChanged(GPOINTER_TO_SIZE(data)); });

    w.row = newRowBox();
    w.label = newLabel(msg(kPhoneNumberLabels[phone]));
    gtk_misc_set_alignment(GTK_MISC(w.label), 0.0f, 0.5f);
    gtk_widget_set_size_request(w.label, kPhoneLabelWidth, kFieldHeight);
    gtk_box_pack_start(GTK_BOX(w.row), w.label, FALSE, FALSE, 1);

    GtkWidget* flags = gtk_hbox_new(FALSE, 1);
    gtk_widget_set_size_request(flags, kPhoneFlagsWidth, kFieldHeight);
    w.tel = newCheckButton("TEL");
    w.sms = newCheckButton("SMS");
    w.ap = newCheckButton("AP");
    for (GtkWidget* box : {w.tel, w.sms, w.ap}) {
        gtk_box_pack_start(GTK_BOX(flags), box, FALSE, FALSE, 0);
        g_signal_connect(box, "toggled", changed, data);
    }
    gtk_widget_show(flags);
    // No padding: the number entry then lines up with the entries of the numbered rows.
    gtk_box_pack_start(GTK_BOX(w.row), flags, FALSE, FALSE, 0);

    const EntryField entry = addEntryWithHandler(w.row, kSettingsFieldWidths, changed, data);
    w.entry = entry.entry;
    w.buffer = entry.buffer;

    // The phone count decides when the row shows.
    gtk_widget_set_no_show_all(w.row, TRUE);
    gtk_box_pack_start(GTK_BOX(page), w.row, FALSE, FALSE, 0);
    // onPhoneEntryChanged and onPhoneCountChanged read these widgets back through
    // pageWidgets().phones[phone].
    keepPhoneEntry(phone, w);
}

// The battery voltage drop threshold row: a 12V/24V/other list plus an entry for another value. It
// uses addFieldLabel, not addNumberedRow, so it takes no row number.
void addThresholdRow(GtkWidget* page)
{
    GtkWidget* row = newRowBox();
    addFieldLabel(row, msg(MessageId::BatteryVoltageDropThreshold), kSettingsFieldWidths);
    GtkWidget* list = newOptionList({"12V", "24V", msg(MessageId::Other)}, kThresholdListWidth);
    gtk_box_pack_start(GTK_BOX(row), list, FALSE, FALSE, 1);
    keepFieldList(FieldId::ThresholdOption, list);
    g_signal_connect(list, "changed", G_CALLBACK(+[](GtkComboBox*, gpointer) { onThresholdOptionChanged(); }),
                     nullptr);

    GtkWidget* entry = addEntryWithHandler(row, kSettingsFieldWidths,
                                           G_CALLBACK(+[](GtkEditable*, gpointer) { onThresholdEntryChanged(); }),
                                           nullptr).entry;
    gtk_widget_set_size_request(entry, kThresholdEntryWidth, kFieldHeight);
    // Shown with "other" only, and the row with the low battery report only.
    gtk_widget_set_no_show_all(entry, TRUE);
    // Hidden outright as well, since no-show-all only stops gtk_widget_show_all on a parent from
    // showing it.
    gtk_widget_hide(entry);
    gtk_widget_set_no_show_all(row, TRUE);
    gtk_widget_hide(row);
    gtk_box_pack_start(GTK_BOX(page), row, FALSE, FALSE, 0);
    keepThresholdRow(row, entry);
}

void addSimPinRow(int& counter, GtkWidget* page)
{
    // counter is passed by reference, so this row is numbered after the rows before it.
    GtkWidget* row = addNumberedRow(counter, page, msg(MessageId::SimCardPin));
    // No handler: the SIM PIN is never marked.
    GtkWidget* entry = gtk_entry_new();
    gtk_widget_set_size_request(entry, kSettingsFieldWidths.entry, kFieldHeight);
    gtk_widget_show(entry);
    gtk_box_pack_start(GTK_BOX(row), entry, FALSE, FALSE, 1);
    gtk_widget_set_no_show_all(row, TRUE);
    // Ctrl+I reveals it for the rest of the run, on every page built later too.
    if (!currentRecord().simPinRowRevealed())
        gtk_widget_hide(row);
    keepSimPinRow(row, entry);
}

}  // namespace

GtkWidget* buildGsmPage()
{
    resetReferences();
    GtkWidget* page = gtk_vbox_new(FALSE, 0);
    // Row numbers start at 1; each row builder that takes counter numbers its row and advances it.
    int counter = 1;

    GtkWidget* kvpinRow = addNumberedRow(counter, page, msg(MessageId::KvpinFiveDigits));
    keepKvpinEntry(addEntryWithHandler(kvpinRow, kSettingsFieldWidths,
                                       G_CALLBACK(+[](GtkEditable*, gpointer) { onKvpinChanged(); }), nullptr)
                       .entry);

    // The button index is the value: with button "2" active, onPhoneCountChanged shows phones 0
    // and 1 and hides phone 2.
    static const char* const kCountLabels[kPhoneCountButtons] = {"0", "1", "2", "3"};
    std::array<GtkWidget*, kPhoneCountButtons> phoneCount{};
    addRadioButtons(addNumberedRow(counter, page, msg(MessageId::NumberOfMobilePhones)), kCountLabels, phoneCount,
                    G_CALLBACK(+[](GtkButton*, gpointer) { onPhoneCountChanged(); }));
    keepPhoneCountButtons(phoneCount);
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone)
        addPhoneEntry(page, phone);

    static const char* const kAttemptLabels[kVoiceAttemptButtons] = {"1", "2", "3"};
    std::array<GtkWidget*, kVoiceAttemptButtons> voiceAttempts{};
    addRadioButtons(addNumberedRow(counter, page, msg(MessageId::VoiceCallAttempts)), kAttemptLabels, voiceAttempts,
                    G_CALLBACK(+[](GtkButton*, gpointer) { onVoiceAttemptsChanged(); }));
    keepVoiceAttemptButtons(voiceAttempts);

    addPairRow(counter, page, msg(MessageId::IgnitionStateInStatusSms), FieldId::IgnitionStateSms);
    addPairRow(counter, page, msg(MessageId::SystemStateInStatusSms), FieldId::SystemStateSms);
    addPairRow(counter, page, msg(MessageId::DoorTrunkBonnetStateInStatusSms), FieldId::DoorStateSms);

    GtkWidget* powerSupply = addNumberedRow(counter, page, msg(MessageId::PowerSupplyStatusInSms));
    GtkWidget* powerList = newOptionList({msg(MessageId::No), msg(MessageId::DetectionOfPowerSupply),
                                          msg(MessageId::DetectionOfPowerSupplyAndLowBattery)});
    gtk_box_pack_start(GTK_BOX(powerSupply), powerList, FALSE, FALSE, 1);
    keepFieldList(FieldId::PowerSupplyStatus, powerList);
    g_signal_connect(powerList, "changed", G_CALLBACK(+[](GtkComboBox*, gpointer) { onPowerSupplyChanged(); }),
                     nullptr);
    // Placed under the power supply list; onPowerSupplyChanged shows it only at index 2 of that
    // list.
    addThresholdRow(page);

    addPairRow(counter, page, msg(MessageId::SmsForwardingToFirstNumber), FieldId::SmsForwarding);
    GtkWidget* language =
        addListRow(counter, page, msg(MessageId::LanguageLabel), FieldId::SmsLanguage,
                   {msg(MessageId::LanguageEnglish), msg(MessageId::LanguagePolish), msg(MessageId::LanguageRussian),
                    msg(MessageId::LanguageGerman), msg(MessageId::LanguageGreek), msg(MessageId::LanguageCzech),
                    msg(MessageId::LanguageFrench)});
    // Chooses option 1 to agree with the SMS language reference that resetReferences set.
    setListIndex(language, kInitialSmsLanguage);
    addSimPinRow(counter, page);

    gtk_widget_show(page);
    keepGsmPage(page);
    // Called once everything is kept, so it finds the count buttons, shows the first count phone
    // rows, hides the rest and marks the count.
    onPhoneCountChanged();
    return page;
}
