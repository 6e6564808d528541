/*
 * Saves what the settings pages show to a .cfg file and loads such a file back into the widgets.
 * Saving walks kCfgKeyTable, turns each entry's widget state into value text through
 * cfgWriteValue, writes the lines in table order and only then makes each saved value the
 * reference in configurationRecord() and clears the field marks. Loading reads the file's lines
 * and puts each known key into its reference value first and its widget second, then selects the
 * vehicle again by the last car number seen. The two dialog entry points do nothing while
 * pagesExist() is false.
 */
#include "config/cfg_pages.h"

#include <gtk/gtk.h>

#include <array>
#include <span>

#include "config/mark_widgets.h"
#include "config/marks.h"
#include "config/page_rows.h"
#include "config/page_values.h"
#include "config/page_widgets.h"
#include "config/record.h"
#include "i18n/messages.h"
#include "settings/settings.h"
#include "ui/dialogs.h"
#include "ui/file_chooser.h"
#include "ui/shared.h"
#include "vehicles/vehicle_section.h"

namespace {

constexpr const char* kCfgPattern = "*.cfg";

// Every reference value, phone number, phone flag and threshold text set in this file goes into
// this one shared record.
ConfigurationRecord& record()
{
    return configurationRecord();
}

// A key marked kv512Only counts only when the connected variant is a KV512; every other key counts
// on any model.
bool fieldShownOnThisModel(const CfgKeyEntry& entry)
{
    return !entry.kv512Only || connectedVariant().kv512();
}

// Only these three fields have a numeric entry; any other field gives nullptr.
GtkWidget* numericEntry(FieldId field)
{
    switch (field) {
    case FieldId::CanLevel: return vehicleSectionWidgets().can_level_entry;
    case FieldId::CanBusIgnoreCode: return pageWidgets().ignore_code_entry;
    case FieldId::Kvpin: return pageWidgets().kvpin_entry;
    default: return nullptr;
    }
}

// Picks the check box of the entry's phone row that matches its flag; nullptr is reached only for
// a flag outside the three enumerators.
GtkWidget* phoneFlagBox(const CfgKeyEntry& entry)
{
    const PhoneEntryWidgets& phone = pageWidgets().phones[static_cast<size_t>(entry.phone)];
    switch (entry.flag) {
    case PhoneFlag::Tel: return phone.tel;
    case PhoneFlag::Sms: return phone.sms;
    case PhoneFlag::Ap: return phone.ap;
    }
    return nullptr;
}

GtkWidget* phoneNumberEntry(const CfgKeyEntry& entry)
{
    return pageWidgets().phones[static_cast<size_t>(entry.phone)].entry;
}

std::span<GtkWidget* const> phoneCountButtons()
{
    return pageWidgets().phone_count;
}

std::span<GtkWidget* const> voiceButtons()
{
    return pageWidgets().voice_attempts;
}

// Turns on one radio button by index, and its group takes care of the others; an index below zero,
// at or past the group's size, or at a null slot changes nothing, e.g. index 3 in a group of
// three.
void activate(std::span<GtkWidget* const> buttons, int32_t index)
{
    if (index >= 0 && static_cast<size_t>(index) < buttons.size() && buttons[static_cast<size_t>(index)])
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(buttons[static_cast<size_t>(index)]), TRUE);
}

// The value text of one key as the pages show it.
std::string valueText(const CfgKeyEntry& entry)
{
    // A key hidden on this model still gets its value text, written as value 0, so pageCfgValues
    // has text for that key on every model.
    if (!fieldShownOnThisModel(entry))
        return cfgWriteValue(entry.kind, 0);
    switch (entry.kind) {
    case CfgKind::List: return cfgWriteValue(entry.kind, listIndex(fieldList(entry.field)));
    case CfgKind::NoYesPair: {
        const YesNoRow* pair = fieldPair(entry.field);
        return cfgWriteValue(entry.kind, pair ? yesNoIndex(*pair) : 0);
    }
    case CfgKind::NumericEntry: return cfgWriteValue(entry.kind, 0, entryText(numericEntry(entry.field)));
    case CfgKind::TextEntry: return cfgWriteValue(entry.kind, 0, entryText(phoneNumberEntry(entry)));
    // A check box is saved as 1 when active and 0 otherwise.
    case CfgKind::CheckBox: return cfgWriteValue(entry.kind, buttonActive(phoneFlagBox(entry)) ? 1 : 0);
    case CfgKind::PhoneCount: return cfgWriteValue(entry.kind, radioGroupValue(phoneCountButtons()));
    case CfgKind::VoiceAttempts: return cfgWriteValue(entry.kind, radioGroupValue(voiceButtons()));
    case CfgKind::CarNumber: return cfgWriteValue(entry.kind, selectedCarNumber());
    case CfgKind::Threshold:
        // The threshold key carries the list option and the threshold entry's text together.
        return cfgWriteValue(entry.kind, listIndex(fieldList(entry.field)),
                             entryText(pageWidgets().threshold_entry));
    }
    // Reached only when entry.kind holds none of the enumerators.
    return {};
}

// After a save: the saved values become the reference values and the fields show no mark.
void adoptSavedValue(const CfgKeyEntry& entry)
{
    // A hidden key keeps its reference value and its widgets are left alone.
    if (!fieldShownOnThisModel(entry))
        return;
    switch (entry.kind) {
    case CfgKind::List: {
        GtkWidget* list = fieldList(entry.field);
        // The reference is set from listIndex even when the field has no list; the list is marked
        // against the new reference only when it exists.
        record().setReference(entry.field, listIndex(list));
        if (list)
            markList(list, record().reference(entry.field));
        return;
    }
    case CfgKind::NoYesPair:
        if (const YesNoRow* pair = fieldPair(entry.field)) {
            record().setReference(entry.field, yesNoIndex(*pair));
            paintToggleMark(pair->no, false);
            paintToggleMark(pair->yes, false);
        }
        return;
    case CfgKind::NumericEntry:
        record().setReference(entry.field, integerValueOfText(entryText(numericEntry(entry.field))));
        paintEntryMark(numericEntry(entry.field), false);
        return;
    case CfgKind::TextEntry:
        record().setPhoneNumber(static_cast<size_t>(entry.phone), entryText(phoneNumberEntry(entry)));
        paintEntryMark(phoneNumberEntry(entry), false);
        return;
    case CfgKind::CheckBox:
        record().setPhoneFlag(static_cast<size_t>(entry.phone), entry.flag, buttonActive(phoneFlagBox(entry)));
        paintToggleMark(phoneFlagBox(entry), false);
        return;
    case CfgKind::PhoneCount:
        record().setReference(entry.field, radioGroupValue(phoneCountButtons()));
        paintToggleMarks(phoneCountButtons(), false);
        return;
    case CfgKind::VoiceAttempts:
        record().setReference(entry.field, radioGroupValue(voiceButtons()));
        paintToggleMarks(voiceButtons(), false);
        return;
    case CfgKind::CarNumber:
        // The car number gets a new reference only; no widget mark is painted for it here.
        record().setReference(entry.field, selectedCarNumber());
        return;
    case CfgKind::Threshold: {
        GtkWidget* list = fieldList(entry.field);
        const int32_t option = listIndex(list);
        record().setReference(entry.field, option);
        if (list)
            markList(list, option);
        // The threshold text becomes a reference only when the chosen option is
        // kCfgThresholdWithText; with any other option the earlier text reference and the entry's
        // mark stay as they were.
        if (option == kCfgThresholdWithText) {
            record().setThresholdText(entryText(pageWidgets().threshold_entry));
            paintEntryMark(pageWidgets().threshold_entry, false);
        }
        return;
    }
    }
}

void setEntry(GtkWidget* entry, const std::string& text)
{
    // A field without an entry widget is skipped, so only the reference value changes.
    if (entry)
        gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
}

// The reference value goes first, so the widget's own handler finds nothing changed.
void applyReading(const CfgKeyEntry& entry, const CfgReading& reading)
{
    switch (entry.kind) {
    case CfgKind::List: {
        record().setReference(entry.field, reading.number);
        if (GtkWidget* list = fieldList(entry.field)) {
            setListIndex(list, reading.number);
            markList(list, reading.number);
        }
        return;
    }
    case CfgKind::NoYesPair:
        record().setReference(entry.field, reading.number);
        if (const YesNoRow* pair = fieldPair(entry.field)) {
            setYesNoIndex(*pair, reading.number);
            paintToggleMark(pair->no, false);
            paintToggleMark(pair->yes, false);
        }
        return;
    case CfgKind::NumericEntry:
        record().setReference(entry.field, reading.number);
        setEntry(numericEntry(entry.field), reading.text);
        paintEntryMark(numericEntry(entry.field), false);
        return;
    case CfgKind::TextEntry:
        record().setPhoneNumber(static_cast<size_t>(entry.phone), reading.text);
        setEntry(phoneNumberEntry(entry), reading.text);
        paintEntryMark(phoneNumberEntry(entry), false);
        return;
    case CfgKind::CheckBox:
        // The flag is stored from the reading's number; any nonzero number also turns the check
        // box on.
        record().setPhoneFlag(static_cast<size_t>(entry.phone), entry.flag, reading.number);
        if (GtkWidget* box = phoneFlagBox(entry)) {
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(box), reading.number != 0);
            paintToggleMark(box, false);
        }
        return;
    case CfgKind::PhoneCount:
        record().setReference(entry.field, reading.number);
        activate(phoneCountButtons(), reading.number);
        paintToggleMarks(phoneCountButtons(), false);
        return;
    case CfgKind::VoiceAttempts:
        record().setReference(entry.field, reading.number);
        activate(voiceButtons(), reading.number);
        paintToggleMarks(voiceButtons(), false);
        return;
    case CfgKind::CarNumber:
        record().setReference(entry.field, reading.number);
        // The car number alone drives the selection here; the final choice after a whole file is
        // made in loadConfigurationFrom.
        selectVehicle(0, reading.number, false);
        return;
    case CfgKind::Threshold: {
        // Only a reading that carries text replaces the threshold text, so a line holding just the
        // option keeps the text the entry had.
        if (reading.hasText) {
            record().setThresholdText(reading.text);
            setEntry(pageWidgets().threshold_entry, reading.text);
            paintEntryMark(pageWidgets().threshold_entry, false);
        }
        record().setReference(entry.field, reading.number);
        if (GtkWidget* list = fieldList(entry.field)) {
            setListIndex(list, reading.number);
            markList(list, reading.number);
        }
        return;
    }
    }
}

// A file chooser for .cfg files in the remembered folder; the chosen path when
// accepted (the folder is remembered then), none otherwise.
std::optional<std::string> chooseCfgFile(GtkFileChooserAction action, int title, int acceptButton)
{
    FileChooserSetup setup;
    setup.title = msg(title);
    setup.parent = GTK_WINDOW(sharedUi().main_window);
    setup.action = action;
    setup.acceptLabel = msg(acceptButton);
    setup.pattern = kCfgPattern;
    setup.folder = SettingsFolder::Configuration;
    // The returned optional is empty when the dialog is cancelled.
    return runFileChooser(setup);
}

}  // namespace

CfgValues pageCfgValues()
{
    CfgValues values;
    // Each slot is found through cfgKeyIndex(entry.id), so the values are indexed by key whatever
    // the table's order; widgets are only read.
    for (const CfgKeyEntry& entry : kCfgKeyTable)
        values[cfgKeyIndex(entry.id)] = valueText(entry);
    return values;
}

void applyCfgLine(const CfgLine& line)
{
    // A key not in the table gives nullptr and the line is skipped; when a key appears twice, both
    // lines are applied in file order and the later one wins.
    const CfgKeyEntry* entry = findCfgKey(line.key);
    if (entry && fieldShownOnThisModel(*entry))
        applyReading(*entry, cfgReadValue(entry->kind, line.value));
}

void saveConfigurationAs(const std::string& chosenName)
{
    const std::string path = cfgFileNameWithExtension(chosenName);
    // On a failed write nothing is adopted: the references and the change marks stay as before the
    // save.
    if (!writeCfgFile(path, cfgLinesInTableOrder(pageCfgValues()))) {
        showMessage(msg(CannotOpenFile));
        return;
    }
    // Adoption follows the write, so a field's mark clears only once its value is on disk.
    for (const CfgKeyEntry& entry : kCfgKeyTable)
        adoptSavedValue(entry);
    showMessage(msg(ConfigurationWritten));
}

void loadConfigurationFrom(const std::string& path)
{
    const auto lines = readCfgFile(path);
    if (!lines) {
        showMessage(msg(CannotOpenFile));
        return;
    }
    // Holds the car number of the last car-number line, taken whatever the model; each such line
    // is read twice, once by applyCfgLine and once here.
    std::optional<int32_t> carNumber;
    for (const CfgLine& line : *lines) {
        applyCfgLine(line);
        if (const CfgKeyEntry* entry = findCfgKey(line.key); entry && entry->kind == CfgKind::CarNumber)
            carNumber = cfgReadValue(entry->kind, line.value).number;
    }
    // The car number names the vehicle; the "canlevel" line, wherever it
    // stood, re-selected the first row with that level, which may be another.
    if (carNumber)
        selectVehicleOfCarNumber(*carNumber);
    // The success message follows any readable file, even one in which no line matched a key.
    showMessage(msg(ConfigurationReadSuccessfully));
}

void saveConfigurationToFile()
{
    // Without the pages there are no widgets to read or fill, so no dialog opens.
    if (!pagesExist())
        return;
    // A cancelled dialog yields no name and nothing is written.
    if (const auto name = chooseCfgFile(GTK_FILE_CHOOSER_ACTION_SAVE, WriteToDisk, Save))
        saveConfigurationAs(*name);
}

void loadConfigurationFromFile()
{
    if (!pagesExist())
        return;
    // A cancelled dialog yields no path and the widgets stay as they are.
    if (const auto path = chooseCfgFile(GTK_FILE_CHOOSER_ACTION_OPEN, ReadFromFile, Open))
        loadConfigurationFrom(*path);
}
