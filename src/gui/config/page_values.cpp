/*
 * Moves field values between the settings page widgets and the configuration value set, in both
 * directions. pagesAsEdit walks the field table and reads each field from its list or No/Yes pair,
 * then reads the entries, radio groups and phone rows that the table does not cover. pageValues
 * and pageEdit differ only in how much of each text they take. showBlockFields goes the other way
 * for one block, and showLoadedBlock first lets the record adopt the block's reference values
 * before the widgets change.
 */
#include "gui/config/page_values.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <string>

#include "gui/config/mark_widgets.h"
#include "core/config/marks.h"
#include "gui/config/option_widgets.h"
#include "gui/config/page_widgets.h"
#include "core/link/identity.h"
#include "gui/config/vehicle_section.h"
#include "device/link/unit_state.h"

namespace {

// KVPIN, SIM PIN, CAN level and ignore code texts: far longer than any that
// passes the checks, so cutting them changes no verdict that matters.
constexpr size_t kShortTextTaken = 64;

// How much of each entry's text is taken.
struct TextLimits {
    size_t shortText;
    size_t number;
    size_t threshold;
};
// Bounds for pageValues, whose texts feed the checks; kWholeTexts is pageEdit's.
constexpr TextLimits kCheckedTexts{kShortTextTaken, kNumberTextTaken, kMaxThresholdReferenceChars};
// A saved file holds the texts as the entries show them.
constexpr TextLimits kWholeTexts{SIZE_MAX, SIZE_MAX, SIZE_MAX};

// At most `limit` bytes of the entry's text, not splitting a UTF-8 character.
std::string takenText(GtkWidget* entry, size_t limit)
{
    std::string_view text = entryText(entry);
    if (text.size() > limit) {
        size_t end = limit;
        // Steps back past UTF-8 continuation bytes (top bits 10), so the cut lands before a
        // character's first byte. Example: limit 64 with a two-byte character at bytes 63 and 64:
        // text[64] is a continuation byte, so end becomes 63 and bytes 0 to 62 are kept.
        // text[limit] is a valid index because the size exceeds limit.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        text = text.substr(0, end);
    }
    return std::string(text);
}

// A button that was never kept stays null and is skipped.
void setActive(GtkWidget* button, bool active)
{
    if (button)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), active);
}

template <size_t N>
void setGroupValue(const std::array<GtkWidget*, N>& buttons, int32_t value)
{
    // A negative or out-of-range value selects nothing. For example, value 3 on the three
    // voice-attempt buttons leaves the group as it is.
    if (value >= 0 && static_cast<size_t>(value) < N)
        setActive(buttons[static_cast<size_t>(value)], true);
}

void setEntryText(GtkWidget* entry, const std::string& text)
{
    if (entry)
        gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
}

void showField(FieldId field, const ConfigurationEdit& shown)
{
    const PageWidgets& w = pageWidgets();
    const ConfigurationValues& values = shown.values;
    const int32_t value = values[field];
    switch (field) {
    case FieldId::CanLevel: setEntryText(vehicleSectionWidgets().can_level_entry, shown.canLevelText); return;
    case FieldId::CanBusIgnoreCode: setEntryText(w.ignore_code_entry, shown.ignoreCodeText); return;
    case FieldId::Kvpin: setEntryText(w.kvpin_entry, values.kvpinText); return;
    case FieldId::PhoneCount: setGroupValue(w.phone_count, value); return;
    case FieldId::VoiceCallAttempts: setGroupValue(w.voice_attempts, value); return;
    case FieldId::CarNumber: return;  // the vehicle selection shows it
    default: break;
    }
    // Fields not handled above are shown through their drop-down, using the value as the index, or
    // through their No/Yes pair, where any non-zero value means Yes. A field with neither widget
    // is left alone.
    if (GtkWidget* list = fieldList(field))
        setListIndex(list, value);
    else if (const YesNoRow* pair = fieldPair(field))
        setYesNoIndex(*pair, value != 0 ? 1 : 0);
}

void showFields(std::initializer_list<FieldId> fields, const ConfigurationEdit& shown)
{
    for (FieldId field : fields)
        showField(field, shown);
}

// Threshold text, then AP, TEL and SMS of each phone: AP first, so that the
// SMS box it forces on is then set from its own flag.
void showGsm1Extras(const ConfigurationValues& values)
{
    const PageWidgets& w = pageWidgets();
    setEntryText(w.threshold_entry, values.thresholdText);
    // Three separate passes, rather than one per phone, keep the AP-first order across every
    // phone.
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone)
        setActive(w.phones[phone].ap, values.phones[phone].ap);
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone)
        setActive(w.phones[phone].tel, values.phones[phone].tel);
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone)
        setActive(w.phones[phone].sms, values.phones[phone].sms);
}

void showPhoneNumbers(BlockId block, const ConfigurationValues& values)
{
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone) {
        // Each phone block carries only the numbers that phoneBlock assigns to it, so the other
        // phones' entries stay untouched.
        if (phoneBlock(phone) == block)
            setEntryText(pageWidgets().phones[phone].entry, values.phones[phone].number);
    }
}

}  // namespace

DeviceVariant connectedVariant()
{
    const DeviceIdentity& id = deviceIdentity();
    // Both values are narrowed to 16 bits for DeviceVariant.
    return DeviceVariant{static_cast<uint16_t>(id.model_code), static_cast<uint16_t>(id.firmware_version_number)};
}

namespace {

ConfigurationEdit pagesAsEdit(const TextLimits& limits)
{
    const PageWidgets& w = pageWidgets();
    ConfigurationEdit edit;
    ConfigurationValues& values = edit.values;
    // A field with neither a list nor a pair is skipped here; the special fields are then filled
    // from their own widgets below.
    for (const FieldLayout& layout : kFieldTable) {
        if (GtkWidget* list = fieldList(layout.id))
            values[layout.id] = gtk_combo_box_get_active(GTK_COMBO_BOX(list));
        else if (const YesNoRow* pair = fieldPair(layout.id))
            values[layout.id] = yesNoIndex(*pair);
    }
    edit.canLevelText = takenText(vehicleSectionWidgets().can_level_entry, limits.shortText);
    edit.ignoreCodeText = takenText(w.ignore_code_entry, limits.shortText);
    // Parsed from the bounded text, so the number matches the text stored beside it.
    values[FieldId::CanLevel] = integerValueOfText(edit.canLevelText);
    values[FieldId::CanBusIgnoreCode] = integerValueOfText(edit.ignoreCodeText);
    values.kvpinText = takenText(w.kvpin_entry, limits.shortText);
    values[FieldId::Kvpin] = integerValueOfText(values.kvpinText);
    values[FieldId::PhoneCount] = radioGroupValue(w.phone_count);
    values[FieldId::VoiceCallAttempts] = radioGroupValue(w.voice_attempts);
    // The car number comes from the vehicle lists, not from a widget on these pages.
    values[FieldId::CarNumber] = selectedCarNumber();
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone) {
        const PhoneEntryWidgets& entry = w.phones[phone];
        // Filled in tel, sms, ap order, not the AP-first order used when showing.
        values.phones[phone] = PhoneValues{buttonActive(entry.tel), buttonActive(entry.sms), buttonActive(entry.ap),
                                           takenText(entry.entry, limits.number)};
    }
    values.thresholdText = takenText(w.threshold_entry, limits.threshold);
    values.simPin = takenText(w.sim_pin_entry, limits.shortText);
    return edit;
}

}  // namespace

ConfigurationValues pageValues()
{
    // Only the values are kept; the edit's CAN level and ignore code texts are dropped.
    return pagesAsEdit(kCheckedTexts).values;
}

ConfigurationEdit pageEdit()
{
    return pagesAsEdit(kWholeTexts);
}

WriteCheckInput writeCheckInput(const DeviceVariant& variant)
{
    const PageWidgets& w = pageWidgets();
    WriteCheckInput input;
    input.phoneCount = radioGroupValue(w.phone_count);
    // Uses the same bounds as pageValues, so the checks see the texts that valuesToWrite will
    // later read.
    input.kvpinText = takenText(w.kvpin_entry, kShortTextTaken);
    input.simPinRevealed = currentRecord().simPinRowRevealed();
    input.simPinText = takenText(w.sim_pin_entry, kShortTextTaken);
    input.canLevelText = takenText(vehicleSectionWidgets().can_level_entry, kShortTextTaken);
    input.ignoreCodeText = takenText(w.ignore_code_entry, kShortTextTaken);
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone)
        input.numberTexts[phone] = takenText(w.phones[phone].entry, kNumberTextTaken);
    input.longAddressing = variant.longAddressing();
    return input;
}

void showBlockFields(BlockId block, const ConfigurationEdit& shown)
{
    const ConfigurationValues& values = shown.values;
    switch (block) {
    case BlockId::Main1:
        showFields({FieldId::OperatingMode, FieldId::CanLevel, FieldId::GreyWireActiveSignal,
                    FieldId::HazardLightsMode, FieldId::CanBusControl, FieldId::AudibleConfirmation,
                    FieldId::PowerWindows, FieldId::AntiHijack, FieldId::GpsModule},
                   shown);
        break;
    case BlockId::Main2:
        showFields({FieldId::Rearming, FieldId::DisarmingByRemotes, FieldId::CanBusIgnoreCode,
                    FieldId::GreyWireMinLength, FieldId::AuxMode, FieldId::Immobiliser, FieldId::Siren},
                   shown);
        break;
    case BlockId::Gsm1:
        showFields({FieldId::PhoneCount, FieldId::IgnitionStateSms, FieldId::SystemStateSms, FieldId::DoorStateSms,
                    FieldId::PowerSupplyStatus, FieldId::SmsForwarding},
                   shown);
        // The extras run after the listed fields, so the threshold text and phone flags are set
        // last.
        showGsm1Extras(values);
        break;
    case BlockId::Kvpin: showField(FieldId::Kvpin, shown); break;
    case BlockId::Phone1:
    case BlockId::Phones23: showPhoneNumbers(block, values); break;
    case BlockId::Gsm2:
        showFields({FieldId::SmsLanguage, FieldId::VoiceCallAttempts, FieldId::ThresholdOption, FieldId::CarNumber},
                   shown);
        break;
    case BlockId::SimPin: setEntryText(pageWidgets().sim_pin_entry, values.simPin); break;
    }
}

void showLoadedBlock(BlockId block, const ConfigurationValues& references, const ConfigurationEdit& shown,
                     const DeviceVariant& variant)
{
    // The record is copied, changed and put back whole through adoptRecord.
    ConfigurationRecord record = currentRecord();
    record.adoptBlock(block, references, variant, ReferenceSource::Loaded);
    adoptRecord(std::move(record));
    showBlockFields(block, shown);
}
