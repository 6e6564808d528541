// What the vehicle rows of the main settings page remember between their
// handlers, and the steps of those handlers that need no widget. The widget
// layer (producer list, model list, CAN level entry, note label) reads its
// widgets, calls these, and sets its widgets from the answers:
//
//   showSelectedModel: row = applyShownModel(producer, position); stop when null;
//       if vehicleEntryUpdate(), entry text = row->canLevel; note = vehicleNote(*row, language).
//   selectVehicle(level, car, entry): if (auto choice = beginSelectVehicle(level, car, entry)) {
//       choose choice->maker in the producer list; with no row empty the model list and the
//       note, else fill the model list and choose choice->position }
//       endSelectVehicle(level); if entry is Rewrite, entry text = level.
//   onCanLevelEdited: level = canLevelToReselect(text); if level, selectVehicle(level, 0, Keep);
//       then the numeric change mark.
//   selectedCarNumber: selectionCarNumber(producer, position).
//
// The last applied CAN level keeps the entry and the lists from re-selecting
// each other: it is set before the entry is written, so the entry's own
// "changed" handler sees the level it already has.
#pragma once

#include <cstdint>
#include <optional>

#include "core/vehicles/vehicle_selection.h"

// What selecting a vehicle does to the CAN level entry: kept when the entry
// itself (or a loaded file) asked for the selection.
enum class CanLevelEntry {
    Rewrite,  // with the selected level
    Keep,
};

// The rows were built with this row number (positive) for a device with this
// firmware; the lists filter with it for as long as they live. Resets the
// applied level and turns entry updates on.
void vehicleSectionOpened(int sectionNumber, uint32_t firmwareVersionNumber, bool allVehiclesMode);
// The page was torn down: the lists no longer exist.
void vehicleSectionClosed();

bool vehicleListsExist();
// The row number shown in the car type label; 0 while the lists do not exist.
int vehicleSectionNumber();
// The version the lists filter with (kAllVehiclesVersion in all-vehicles mode).
uint32_t vehicleListVersion();

int lastAppliedCanLevel();
// While false, choosing a model leaves the CAN level entry as it is.
bool vehicleEntryUpdate();

// showSelectedModel: the row chosen in the lists, remembered as the applied
// level; null (nothing changes) when the position names no visible row.
const VehicleModel* applyShownModel(int makerIndex, int position);

// selectVehicle, steps before the lists are set: nullopt when the lists do not
// exist (only endSelectVehicle follows); otherwise the row to choose (possibly
// none), and entry updates are on only for CanLevelEntry::Rewrite.
std::optional<VehicleChoice> beginSelectVehicle(int canLevel, int carNumber, CanLevelEntry entry);
// selectVehicle, last step: the given level is the applied one and entry updates are on again.
void endSelectVehicle(int canLevel);

// onCanLevelEdited: the level to select for this entry text, or 0 when the
// text gives 0, the lists do not exist, or the level is already applied.
int canLevelToReselect(const char* entryText);

// selectedCarNumber: the car number of the chosen row, 0 when there is none.
uint16_t selectionCarNumber(int makerIndex, int position);
