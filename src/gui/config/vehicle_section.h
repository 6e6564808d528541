// The vehicle rows of the main settings page: the producer list, the model
// list, the CAN level entry with the car type label and the installation note.
// Thin widget code over vehicle_selection_state.h, which decides every step.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

#include "core/vehicles/vehicle_selection_state.h"

struct VehicleSectionWidgets {
    GtkWidget* producer_list = nullptr;
    GtkWidget* model_list = nullptr;
    GtkWidget* car_type_label = nullptr;
    GtkWidget* can_level_entry = nullptr;
    GtkWidget* note_label = nullptr;
};
const VehicleSectionWidgets& vehicleSectionWidgets();

// Adds the three rows (producer, car model, car type with the CAN level entry
// and the note) to the page box, numbering the first two from `counter` and
// giving the third its number; the counter moves on by three. The lists filter
// with the connected device's firmware. Sets the CAN level's reference value to 0.
void buildVehicleSection(int& counter, GtkWidget* pageBox);
// The page is gone: forget the widgets and the selection state.
void closeVehicleSection();

// The producer list changed: the model list shows the maker's listed models.
void fillModelList();
// The model list changed: car type label, CAN level (when entry updates are on) and note.
void showSelectedModel();
// Selects the lists for a CAN level and a car number (0 = none); `entry` says
// whether the CAN level entry is rewritten with the level.
void selectVehicle(int canLevel, int carNumber, CanLevelEntry entry);
// A loaded file names its vehicle by car number: selects that row, if a
// visible row has it, and keeps it whatever level the CAN level entry shows
// (the entry's level becomes the applied one). Otherwise (0, or a number no
// visible row has) the entry's level selects as typing it does.
void selectVehicleOfCarNumber(int carNumber);
// The CAN level entry changed: re-select by the typed level, then its change mark.
void onCanLevelEdited();
// The car number of the selection, or 0 when no producer and model are chosen.
uint16_t selectedCarNumber();
