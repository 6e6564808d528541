// The producer and model lists over the vehicle table, computed without
// widgets: which rows a firmware lists, how list positions map to rows and
// back, and which row a CAN level or a car number selects.
//
// A model-list position counts visible rows only: position k is the k-th
// visible row of the maker, from 0. Every mapping below goes through the same
// filter, so a hidden row can never be mistaken for the one shown.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/vehicles/vehicle_table.h"

// The version that lists every row (a device in all-vehicles mode).
constexpr uint32_t kAllVehiclesVersion = 100000;

// UI language index (en 0, pl 1, de 2, ru 3) that shows the Polish notes.
constexpr int kVehicleNotePolishLanguage = 1;

// The version the filter compares with: the firmware version number
// (major * 256 + minor), or kAllVehiclesVersion in all-vehicles mode.
uint32_t vehicleFilterVersion(uint32_t firmwareVersionNumber, bool allVehiclesMode);

// A row is listed when its minimum firmware is not above the version (unsigned).
bool vehicleVisible(const VehicleModel& row, uint32_t version);

// The maker at a producer-list index, or null when the index is out of range.
// The producer list holds every maker, even one whose rows are all hidden.
const VehicleMaker* vehicleMakerAt(std::span<const VehicleMaker> table, int makerIndex);

// Entries in the model list of this maker.
int visibleModelCount(const VehicleMaker& maker, uint32_t version);

// The row at a model-list position, or null when there is no such entry.
const VehicleModel* visibleModelAt(const VehicleMaker& maker, uint32_t version, int position);

// The model-list position of a row, or -1 when it is hidden or not the maker's.
int visiblePositionOf(const VehicleMaker& maker, uint32_t version, const VehicleModel* row);

// The text of a model-list entry: the model; a blank and the variant when there
// is one; a blank, the word for "year", a blank and the years when there are
// some ("A4 8E year 2004-2008").
std::string modelListText(const VehicleModel& row, std::string_view yearWord);

// A row with its place in the two lists.
struct VehicleChoice {
    int maker = -1;     // producer-list index
    int position = -1;  // model-list position
    const VehicleModel* row = nullptr;

    bool found() const { return row != nullptr; }
};

// The row that a CAN level and a car number select: the first visible row with
// that car number; else the first visible row (in the whole table) with that CAN
// level; else the first with that alternative level; else nothing. 0 stands for
// "none" in both numbers and matches no row.
VehicleChoice findVehicle(std::span<const VehicleMaker> table, uint32_t version, int canLevel, int carNumber);

// The car number the vehicle lists show after selecting by a CAN level and a
// car number (findVehicle), as a saved .cfg file names it: 0 when no row fits.
uint16_t shownCarNumber(std::span<const VehicleMaker> table, uint32_t version, int canLevel, int carNumber);

// The car number of the row chosen in the two lists, or 0 when no maker or no
// model is chosen (index -1) or the indices name no visible row.
uint16_t carNumberAt(std::span<const VehicleMaker> table, uint32_t version, int makerIndex, int position);

// The note shown under the model: notePl for the Polish UI, noteEn for any other.
const char* vehicleNote(const VehicleModel& row, int languageIndex);

