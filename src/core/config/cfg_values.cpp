/*
 * Connects a ConfigurationValues set with the key table of cfg_file. Saving runs `cfgValuesOf`,
 * which calls `valueText` for each table entry and maps each field onto the value the pages would
 * show. Loading starts from `configurationEditOf` and calls `applyCfgLine` once per file line, in
 * file order, so a later duplicate key overrides an earlier one. Afterwards `writeCheckInputOf`
 * feeds runWriteChecks, and once they pass `takeCheckedValues` stores the normalised results back
 * into the values.
 */
#include "core/config/cfg_values.h"

#include "core/config/marks.h"

namespace {

bool fieldOnThisModel(const CfgKeyEntry& entry, const DeviceVariant& variant)
{
    // KV512-only keys are ignored on other models, both when saving and when loading.
    return !entry.kv512Only || variant.kv512();
}

const PhoneValues& phoneOf(const ConfigurationValues& values, const CfgKeyEntry& entry)
{
    // entry.phone is 0..2 only for the phone box and number keys; only those kinds reach this
    // function.
    return values.phones[static_cast<size_t>(entry.phone)];
}

bool phoneFlag(const PhoneValues& phone, PhoneFlag flag)
{
    switch (flag) {
    case PhoneFlag::Tel: return phone.tel;
    case PhoneFlag::Sms: return phone.sms;
    case PhoneFlag::Ap: return phone.ap;
    }
    return false;
}

void setPhoneFlag(PhoneValues& phone, PhoneFlag flag, bool on)
{
    switch (flag) {
    case PhoneFlag::Tel: phone.tel = on; return;
    case PhoneFlag::Sms: phone.sms = on; return;
    case PhoneFlag::Ap: phone.ap = on; return;
    }
}

// A list shows nothing chosen for a value it has no option for; a group of
// buttons keeps its first button.
int32_t shownListIndex(FieldId field, int32_t value, const DeviceVariant& variant)
{
    // The upper bound depends on the model. Example: a stored 7 for a list whose last option is 5
    // is saved as -1.
    return value >= fieldLayout(field).minimum && value <= fieldMaximum(field, variant.kv512()) ? value : -1;
}

int32_t shownButton(FieldId field, int32_t value)
{
    // Uses the layout's fixed range and falls back to button 0, not -1.
    return value >= fieldLayout(field).minimum && value <= fieldLayout(field).maximum ? value : 0;
}

std::string valueText(const CfgKeyEntry& entry, const ConfigurationValues& values, const DeviceVariant& variant)
{
    // Every KV512-only key in the table is a List or a NoYesPair, so this writes "0".
    if (!fieldOnThisModel(entry, variant))
        return cfgWriteValue(entry.kind, 0);
    switch (entry.kind) {
    case CfgKind::NumericEntry:
        // The KVPIN is saved from its own text, so "01234" is saved as 1234. The other two numeric
        // entries are saved from their stored numbers.
        if (entry.field == FieldId::Kvpin)
            return cfgWriteValue(entry.kind, 0, values.kvpinText);
        return cfgWriteValue(entry.kind, 0, std::to_string(values[entry.field]));
    case CfgKind::TextEntry: return cfgWriteValue(entry.kind, 0, phoneOf(values, entry).number);
    case CfgKind::CheckBox: return cfgWriteValue(entry.kind, phoneFlag(phoneOf(values, entry), entry.flag) ? 1 : 0);
    case CfgKind::Threshold:
        // The text is appended only when the shown option is kCfgThresholdWithText.
        return cfgWriteValue(entry.kind, shownListIndex(entry.field, values[entry.field], variant),
                             values.thresholdText);
    case CfgKind::List: return cfgWriteValue(entry.kind, shownListIndex(entry.field, values[entry.field], variant));
    case CfgKind::NoYesPair:
    case CfgKind::PhoneCount:
    case CfgKind::VoiceAttempts: return cfgWriteValue(entry.kind, shownButton(entry.field, values[entry.field]));
    // Written as stored, with no range check.
    case CfgKind::CarNumber: return cfgWriteValue(entry.kind, values[entry.field]);
    }
    return {};
}

}  // namespace

CfgValues cfgValuesOf(const ConfigurationValues& values, const DeviceVariant& variant)
{
    CfgValues texts;
    for (const CfgKeyEntry& entry : kCfgKeyTable)
        texts[cfgKeyIndex(entry.id)] = valueText(entry, values, variant);
    return texts;
}

ConfigurationEdit configurationEditOf(const ConfigurationValues& values)
{
    // Seeds the entry texts from the stored numbers, so that without a canlevel or
    // canbusignorecode line the checks judge decimal texts such as "12".
    return ConfigurationEdit{values, std::to_string(values[FieldId::CanLevel]),
                             std::to_string(values[FieldId::CanBusIgnoreCode])};
}

void applyCfgLine(ConfigurationEdit& edit, const CfgLine& line, const DeviceVariant& variant)
{
    const CfgKeyEntry* entry = findCfgKey(line.key);
    if (!entry || !fieldOnThisModel(*entry, variant))
        return;
    const CfgReading reading = cfgReadValue(entry->kind, line.value);
    ConfigurationValues& values = edit.values;
    switch (entry->kind) {
    case CfgKind::NumericEntry:
        values[entry->field] = reading.number;
        // Kvpin, CanLevel and CanBusIgnoreCode are the only NumericEntry keys in the table, so the
        // final else serves the ignore code.
        if (entry->field == FieldId::Kvpin)
            values.kvpinText = reading.text;
        else if (entry->field == FieldId::CanLevel)
            edit.canLevelText = reading.text;
        else
            edit.ignoreCodeText = reading.text;
        return;
    case CfgKind::TextEntry: values.phones[static_cast<size_t>(entry->phone)].number = reading.text; return;
    case CfgKind::CheckBox:
        setPhoneFlag(values.phones[static_cast<size_t>(entry->phone)], entry->flag, reading.number != 0);
        return;
    case CfgKind::Threshold:
        // Without ";" the stored threshold text stays unchanged, and only the option is updated.
        if (reading.hasText)
            values.thresholdText = reading.text;
        values[entry->field] = reading.number;
        return;
    case CfgKind::List:
    case CfgKind::NoYesPair:
    case CfgKind::PhoneCount:
    case CfgKind::VoiceAttempts:
    // List and CarNumber values go in unclamped; button groups were already clamped by
    // cfgReadValue.
    case CfgKind::CarNumber: values[entry->field] = reading.number; return;
    }
}

WriteCheckInput writeCheckInputOf(const ConfigurationEdit& edit, const DeviceVariant& variant, SimPinBlock simPin)
{
    WriteCheckInput input;
    // Taken as stored; runWriteChecks clamps it to 0..3 itself.
    input.phoneCount = edit.values[FieldId::PhoneCount];
    input.kvpinText = edit.values.kvpinText;
    // The SIM PIN is only checked while its row is shown for writing.
    input.simPinRevealed = simPin == SimPinBlock::Write;
    input.simPinText = edit.values.simPin;
    input.canLevelText = edit.canLevelText;
    input.ignoreCodeText = edit.ignoreCodeText;
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone)
        input.numberTexts[phone] = edit.values.phones[phone].number;
    // Picks the longest phone number accepted, 15 or 18.
    input.longAddressing = variant.longAddressing();
    return input;
}

void takeCheckedValues(ConfigurationValues& values, const WriteCheckResult& checked, int32_t phoneCount)
{
    values[FieldId::CanLevel] = checked.canLevel;
    values[FieldId::CanBusIgnoreCode] = checked.ignoreCode;
    // phoneCount comes from the caller, not from `checked`, which holds no count.
    values[FieldId::PhoneCount] = phoneCount;
    // Numbers beyond the count are empty in `checked`, so their typed texts are cleared here.
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone)
        values.phones[phone].number = checked.numbers[phone];
}
