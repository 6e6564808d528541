/*
 * Handlers the settings pages connect to their widgets. Each looks its widgets up through
 * pageWidgets or fieldList and compares them with the current record's reference through the mark
 * functions. The phone count, power supply and threshold list handlers also show or hide dependent
 * rows. The change handlers do nothing when their widget does not exist, which lets
 * refreshFieldMarks call every one of them on either model. refreshAllMarks then clears Write's
 * mark.
 */
#include "gui/config/page_handlers.h"

#include <gtk/gtk.h>

#include "gui/config/mark_widgets.h"
#include "core/config/marks.h"
#include "gui/config/option_widgets.h"
#include "gui/config/page_widgets.h"
#include "core/config/record.h"
#include "gui/config/vehicle_section.h"

namespace {

constexpr int kPowerSupplyWithThreshold = 2;  // "Detection of power supply and low battery level"

// Null widgets are skipped, so callers need not check whether the row was built.
void setShown(GtkWidget* widget, bool shown)
{
    if (!widget)
        return;
    if (shown)
        gtk_widget_show(widget);
    else
        gtk_widget_hide(widget);
}

}  // namespace

void onFieldListChanged(FieldId field)
{
    markList(fieldList(field), currentRecord().reference(field));
}

void onFieldPairClicked(FieldId field)
{
    if (const YesNoRow* pair = fieldPair(field)) {
        // Listed No then Yes, so No reads as value 0 and Yes as value 1.
        GtkWidget* const buttons[] = {pair->no, pair->yes};
        markRadioGroup(buttons, currentRecord().reference(field));
    }
}

void onIgnoreCodeChanged()
{
    markNumericEntry(pageWidgets().ignore_code_entry, currentRecord().reference(FieldId::CanBusIgnoreCode));
}

void onKvpinChanged()
{
    markNumericEntry(pageWidgets().kvpin_entry, currentRecord().reference(FieldId::Kvpin));
}

void onPhoneCountChanged()
{
    const PageWidgets& w = pageWidgets();
    // No first count button means the GSM/SMS page is not built.
    if (!w.phone_count[0])
        return;
    const int32_t count = radioGroupValue(w.phone_count);
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone)
        setShown(w.phones[phone].row, static_cast<int32_t>(phone) < count);
    markRadioGroup(w.phone_count, currentRecord().reference(FieldId::PhoneCount));
}

void onPhoneEntryChanged(size_t phone)
{
    // Out-of-range indices are ignored; valid phones are 0 to kPhoneEntryCount-1.
    if (phone >= kPhoneEntryCount)
        return;
    const PhoneEntryWidgets& w = pageWidgets().phones[phone];
    if (!w.tel || !w.sms || !w.ap || !w.entry)
        return;
    const ConfigurationRecord& record = currentRecord();
    const PhoneEntryState state{buttonActive(w.tel), buttonActive(w.sms), buttonActive(w.ap), entryText(w.entry)};
    const PhoneEntryMarks marks = phoneEntryMarks(state, record.phoneFlag(phone, PhoneFlag::Tel),
                                                  record.phoneFlag(phone, PhoneFlag::Sms),
                                                  record.phoneFlag(phone, PhoneFlag::Ap), record.phoneNumber(phone));
    // phoneEntryMarks decides both the marks and whether SMS can be toggled by hand.
    gtk_widget_set_sensitive(w.sms, marks.smsSensitive);
    if (marks.smsForcedOn && !state.sms) {
        // Switching SMS on runs this handler again through "toggled"; that run marks the entry.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w.sms), TRUE);
        return;
    }
    paintToggleMark(w.tel, marks.tel);
    paintToggleMark(w.ap, marks.ap);
    paintToggleMark(w.sms, marks.sms);
    paintEntryMark(w.entry, marks.number);
    // The combined result goes to noteMark the same way the single-widget mark functions report
    // theirs, so one marked part reddens Write.
    if (noteMark(marks.any()))
        markWriteButton();
}

void onVoiceAttemptsChanged()
{
    markRadioGroup(pageWidgets().voice_attempts, currentRecord().reference(FieldId::VoiceCallAttempts));
}

void onPowerSupplyChanged()
{
    GtkWidget* list = fieldList(FieldId::PowerSupplyStatus);
    if (!list)
        return;
    // listIndex is -1 when nothing is chosen, which also hides the row.
    setShown(pageWidgets().threshold_row, listIndex(list) == kPowerSupplyWithThreshold);
    onFieldListChanged(FieldId::PowerSupplyStatus);
}

void onThresholdOptionChanged()
{
    GtkWidget* list = fieldList(FieldId::ThresholdOption);
    if (!list)
        return;
    setShown(pageWidgets().threshold_entry, listIndex(list) == kThresholdOther);
    onFieldListChanged(FieldId::ThresholdOption);
}

void onThresholdEntryChanged()
{
    markTextEntry(pageWidgets().threshold_entry, currentRecord().thresholdText());
}

void revealSimPinRow()
{
    // Edits a copy and adopts it; the record keeps the revealed flag, so addSimPinRow shows the
    // row on pages built later too.
    ConfigurationRecord record = currentRecord();
    record.revealSimPinRow();
    adoptRecord(std::move(record));
    setShown(pageWidgets().sim_pin_row, true);
}

void refreshFieldMarks()
{
    if (pagesExist()) {
        onFieldListChanged(FieldId::OperatingMode);
        onCanLevelEdited();
        for (FieldId field : {FieldId::GreyWireActiveSignal, FieldId::GreyWireMinLength, FieldId::HazardLightsMode,
                              FieldId::CanBusControl})
            onFieldListChanged(field);
        // Not built on other models than the KV512: these find no widget and do nothing.
        onFieldListChanged(FieldId::AudibleConfirmation);
        onFieldListChanged(FieldId::PowerWindows);
        onFieldPairClicked(FieldId::Rearming);
        onFieldPairClicked(FieldId::DisarmingByRemotes);
        for (FieldId field : {FieldId::AntiHijack, FieldId::AuxMode, FieldId::Immobiliser, FieldId::Siren})
            onFieldListChanged(field);
        onIgnoreCodeChanged();
        onFieldPairClicked(FieldId::GpsModule);
        onKvpinChanged();
        for (size_t phone = 0; phone < kPhoneEntryCount; ++phone)
            onPhoneEntryChanged(phone);
        onFieldListChanged(FieldId::SmsLanguage);
        onVoiceAttemptsChanged();
        for (FieldId field :
             {FieldId::IgnitionStateSms, FieldId::SystemStateSms, FieldId::DoorStateSms, FieldId::SmsForwarding})
            onFieldPairClicked(field);
        // Besides marking, these four re-apply the visibility rules, so the rows match the
        // widgets' current values after a .cfg load.
        onPhoneCountChanged();
        onPowerSupplyChanged();
        onThresholdOptionChanged();
        onThresholdEntryChanged();
    }
}

void refreshAllMarks()
{
    refreshFieldMarks();
    // Runs after refreshFieldMarks, whose marks may have reddened Write; clearing last leaves
    // Write unmarked even when fields stay marked.
    clearWriteButtonMarkWidget();
}
