/*
 * Builds and drives the vehicle rows of the main page: a producer list, a model list, and a row
 * with the car type label, the CAN level entry and the note. The widget pointers live in one
 * function-local static, and the selection state calls decide every step. Changing the producer
 * refills the model list, which then shows the selected model. Editing the entry may re-select the
 * lists by level. Loaded values pick rows between beginSelectVehicle and endSelectVehicle.
 */
#include "gui/config/vehicle_section.h"

#include <gtk/gtk.h>

#include <string>

#include "core/config/blocks.h"
#include "gui/config/mark_widgets.h"
#include "core/config/marks.h"
#include "gui/config/option_widgets.h"
#include "gui/config/settings_widths.h"
#include "core/config/record.h"
#include "core/i18n/language.h"
#include "core/i18n/messages.h"
#include "core/link/identity.h"
#include "gui/ui/builders.h"
#include "core/ui/format.h"
#include "core/vehicles/vehicle_selection_state.h"
#include "device/link/unit_state.h"

namespace {

constexpr int kCanLevelEntryWidth = 50;

struct SectionState {
    VehicleSectionWidgets widgets;
};

SectionState& section()
{
    static SectionState state;
    return state;
}

VehicleSectionWidgets& widgets()
{
    return section().widgets;
}

int activeIndex(GtkWidget* list)
{
    // A missing list reads as -1, the same as GTK's index for no selection.
    return list ? gtk_combo_box_get_active(GTK_COMBO_BOX(list)) : -1;
}

void clearModelList()
{
    if (GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widgets().model_list)))
        gtk_list_store_clear(GTK_LIST_STORE(model));
}

void setEntryLevel(int level)
{
    gtk_entry_set_text(GTK_ENTRY(widgets().can_level_entry), std::to_string(level).c_str());
}

}  // namespace

const VehicleSectionWidgets& vehicleSectionWidgets()
{
    return widgets();
}

void buildVehicleSection(int& counter, GtkWidget* pageBox)
{
    VehicleSectionWidgets& w = widgets();
    w = VehicleSectionWidgets();

    GtkWidget* producerRow = newRowBox();
    addNumberedFieldLabel(counter, producerRow, msg(MessageId::Producer), kSettingsFieldWidths);
    w.producer_list = newOptionList({});
    for (const VehicleMaker& maker : vehicleMakers())
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(w.producer_list), maker.name);
    // The first maker is selected before the handlers are connected, so no handler runs here;
    // fillModelList at the end fills its models.
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.producer_list), 0);
    gtk_box_pack_start(GTK_BOX(producerRow), w.producer_list, FALSE, FALSE, 1);
    gtk_box_pack_start(GTK_BOX(pageBox), producerRow, FALSE, FALSE, 0);

    GtkWidget* modelRow = newRowBox();
    addNumberedFieldLabel(counter, modelRow, msg(MessageId::CarModel), kSettingsFieldWidths);
    w.model_list = newOptionList({});
    gtk_box_pack_start(GTK_BOX(modelRow), w.model_list, FALSE, FALSE, 1);
    gtk_box_pack_start(GTK_BOX(pageBox), modelRow, FALSE, FALSE, 0);

    const DeviceIdentity& id = deviceIdentity();
    // The current counter is handed to the selection state along with the firmware and the
    // all-vehicles flag. The counter is then advanced by hand, because the level row builds a
    // plain label rather than a numbered one.
    vehicleSectionOpened(counter, static_cast<uint32_t>(id.firmware_version_number), id.all_vehicles_mode);
    ++counter;

    GtkWidget* levelRow = newRowBox();
    w.car_type_label = newLabel("");
    gtk_misc_set_alignment(GTK_MISC(w.car_type_label), 0.0f, 0.5f);
    // As wide as the field labels, so the CAN level entry lines up with the other entries.
    gtk_widget_set_size_request(w.car_type_label, kSettingsFieldWidths.label, kFieldHeight);
    gtk_box_pack_start(GTK_BOX(levelRow), w.car_type_label, FALSE, FALSE, 1);
    w.can_level_entry = gtk_entry_new();
    gtk_widget_set_size_request(w.can_level_entry, kCanLevelEntryWidth, kFieldHeight);
    gtk_widget_show(w.can_level_entry);
    gtk_box_pack_start(GTK_BOX(levelRow), w.can_level_entry, FALSE, FALSE, 1);
    w.note_label = newLabel("");
    gtk_box_pack_start(GTK_BOX(levelRow), w.note_label, FALSE, FALSE, 1);
    gtk_box_pack_start(GTK_BOX(pageBox), levelRow, FALSE, FALSE, 0);

    // Connected last, so that filling the lists above runs no handler twice.
    g_signal_connect(w.producer_list, "changed", G_CALLBACK(+[](GtkComboBox*, gpointer) { fillModelList(); }),
                     nullptr);
    g_signal_connect(w.model_list, "changed", G_CALLBACK(+[](GtkComboBox*, gpointer) { showSelectedModel(); }),
                     nullptr);
    g_signal_connect(w.can_level_entry, "changed", G_CALLBACK(+[](GtkEditable*, gpointer) { onCanLevelEdited(); }),
                     nullptr);

    ConfigurationRecord record = currentRecord();
    // Set before fillModelList, whose entry update fires onCanLevelEdited, so that handler's mark
    // compares against 0.
    record.setReference(FieldId::CanLevel, 0);
    adoptRecord(std::move(record));
    fillModelList();
}

void closeVehicleSection()
{
    widgets() = VehicleSectionWidgets();
    vehicleSectionClosed();
}

void fillModelList()
{
    const VehicleSectionWidgets& w = widgets();
    // Does nothing before the section is built or while the vehicle lists are absent.
    if (!w.model_list || !vehicleListsExist())
        return;
    const VehicleMaker* maker = vehicleMakerAt(vehicleMakers(), activeIndex(w.producer_list));
    if (!maker)
        return;
    clearModelList();
    const uint32_t version = vehicleListVersion();
    // Only rows visible for the list version are added, so list positions can differ from
    // positions in makerModels.
    for (const VehicleModel& row : makerModels(*maker)) {
        if (vehicleVisible(row, version))
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(w.model_list),
                                           modelListText(row, msg(MessageId::Year)).c_str());
    }
    // showSelectedModel is also called directly, so the shown model is refreshed whether or not
    // the model list's handler is connected yet.
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.model_list), 0);
    showSelectedModel();
}

void showSelectedModel()
{
    const VehicleSectionWidgets& w = widgets();
    if (!w.model_list || !vehicleListsExist())
        return;
    const int position = activeIndex(w.model_list);
    // With no model row selected, the label and note stay as they were.
    if (position < 0)
        return;
    gtk_label_set_text(GTK_LABEL(w.car_type_label),
                       formatText(msg(MessageId::CarTypeSelection), vehicleSectionNumber(), "").c_str());
    const VehicleModel* row = applyShownModel(activeIndex(w.producer_list), position);
    if (!row)
        return;
    // The entry is rewritten only when the selection state allows it, and a rewrite fires
    // onCanLevelEdited.
    if (vehicleEntryUpdate())
        setEntryLevel(row->canLevel);
    gtk_label_set_text(GTK_LABEL(w.note_label), vehicleNote(*row, currentLanguage()));
}

namespace {

void showChoice(const VehicleChoice& choice)
{
    const VehicleSectionWidgets& w = widgets();
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.producer_list), choice.found() ? choice.maker : -1);
    if (!choice.found()) {
        clearModelList();
        gtk_label_set_text(GTK_LABEL(w.note_label), "");
    } else {
        fillModelList();
        gtk_combo_box_set_active(GTK_COMBO_BOX(w.model_list), choice.position);
    }
}

}  // namespace

void selectVehicle(int canLevel, int carNumber, CanLevelEntry entry)
{
    const VehicleSectionWidgets& w = widgets();
    // The lists change only when the state returns a choice and the section is built;
    // endSelectVehicle runs in either case.
    if (const auto choice = beginSelectVehicle(canLevel, carNumber, entry); choice && w.producer_list)
        showChoice(*choice);
    endSelectVehicle(canLevel);
    // Rewrite sets the entry last, which fires onCanLevelEdited with the final level.
    if (entry == CanLevelEntry::Rewrite && w.can_level_entry)
        setEntryLevel(canLevel);
}

void selectVehicleOfCarNumber(int carNumber)
{
    const VehicleSectionWidgets& w = widgets();
    if (!w.producer_list || !w.can_level_entry)
        return;
    // The typed level is read before any list change, because showChoice may rewrite the entry
    // through showSelectedModel.
    const int entryLevel = integerValueOfText(gtk_entry_get_text(GTK_ENTRY(w.can_level_entry)));
    const auto choice = beginSelectVehicle(0, carNumber, CanLevelEntry::Keep);
    // When the car number is 0, there is no choice, or no visible row has that number, the begun
    // selection is closed with the last applied level and the typed level selects instead.
    if (!choice || carNumber == 0 || !choice->found()) {
        endSelectVehicle(lastAppliedCanLevel());
        // What the next mark refresh would choose anyway, chosen now.
        selectVehicle(entryLevel, 0, CanLevelEntry::Keep);
        return;
    }
    showChoice(*choice);
    // Many rows share a level with an earlier row: with the entry's level
    // applied, neither the entry nor the next mark refresh picks that first row.
    endSelectVehicle(entryLevel);
}

void onCanLevelEdited()
{
    GtkWidget* entry = widgets().can_level_entry;
    if (!entry)
        return;
    // A result of 0 means no re-selection is due.
    if (const int level = canLevelToReselect(gtk_entry_get_text(GTK_ENTRY(entry))))
        selectVehicle(level, 0, CanLevelEntry::Keep);
    markNumericEntry(entry, currentRecord().reference(FieldId::CanLevel));
}

uint16_t selectedCarNumber()
{
    const VehicleSectionWidgets& w = widgets();
    // Both active positions, or -1 for none, go to the selection state to find the car number.
    return selectionCarNumber(activeIndex(w.producer_list), activeIndex(w.model_list));
}
