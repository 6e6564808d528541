/*
 * Maps the vehicle table onto the producer and model lists, filtering rows by firmware version.
 * Each function walks a maker's rows through makerModels, skipping rows that vehicleVisible
 * rejects, so positions count visible rows only. findVehicle scans the whole table and chooses by
 * car number first, then by CAN level, then by alternative level. shownCarNumber feeds that choice
 * back through carNumberAt, so the number shown always comes from the same filtered position.
 */
#include "core/vehicles/vehicle_selection.h"


uint32_t vehicleFilterVersion(uint32_t firmwareVersionNumber, bool allVehiclesMode)
{
    return allVehiclesMode ? kAllVehiclesVersion : firmwareVersionNumber;
}

bool vehicleVisible(const VehicleModel& row, uint32_t version)
{
    // Example: with version 300, rows needing 0, 500 and 0 give positions 0 and 1 to the first and
    // third rows.
    return row.minFirmware <= version;
}

const VehicleMaker* vehicleMakerAt(std::span<const VehicleMaker> table, int makerIndex)
{
    if (makerIndex < 0 || static_cast<size_t>(makerIndex) >= table.size()) {
        return nullptr;
    }
    return &table[static_cast<size_t>(makerIndex)];
}

int visibleModelCount(const VehicleMaker& maker, uint32_t version)
{
    int count = 0;
    for (const VehicleModel& row : makerModels(maker)) {
        if (vehicleVisible(row, version)) {
            ++count;
        }
    }
    return count;
}

// Walks the rows each time, so a lookup costs one pass over the maker's rows.
const VehicleModel* visibleModelAt(const VehicleMaker& maker, uint32_t version, int position)
{
    if (position < 0) {
        return nullptr;
    }
    int visible = 0;
    for (const VehicleModel& row : makerModels(maker)) {
        if (!vehicleVisible(row, version)) {
            continue;
        }
        if (visible == position) {
            return &row;
        }
        ++visible;
    }
    return nullptr;
}

int visiblePositionOf(const VehicleMaker& maker, uint32_t version, const VehicleModel* row)
{
    int visible = 0;
    for (const VehicleModel& candidate : makerModels(maker)) {
        if (!vehicleVisible(candidate, version)) {
            continue;
        }
        // Compared by address, so only a pointer into this maker's rows can match; null gives -1.
        if (&candidate == row) {
            return visible;
        }
        ++visible;
    }
    return -1;
}

std::string modelListText(const VehicleModel& row, std::string_view yearWord)
{
    std::string text = row.model;
    // An empty variant or years field (first character NUL) adds nothing, not even the blank.
    if (row.variant[0] != '\0') {
        text += ' ';
        text += row.variant;
    }
    if (row.years[0] != '\0') {
        text += ' ';
        text += yearWord;
        text += ' ';
        text += row.years;
    }
    return text;
}

VehicleChoice findVehicle(std::span<const VehicleMaker> table, uint32_t version, int canLevel, int carNumber)
{
    VehicleChoice byLevel;
    VehicleChoice byAltLevel;
    for (size_t m = 0; m < table.size(); ++m) {
        // Counted per maker and over visible rows only, so it equals what visiblePositionOf would
        // return.
        int position = 0;
        for (const VehicleModel& row : makerModels(table[m])) {
            if (!vehicleVisible(row, version)) {
                continue;
            }
            const VehicleChoice here{static_cast<int>(m), position, &row};
            if (carNumber != 0 && row.carNumber == carNumber) {
                // A car-number match wins at once, even over a level match found in an earlier
                // row.
                return here;
            }
            // Most rows have no alternative level (0): a level of 0 must not pick them.
            if (canLevel != 0) {
                if (!byLevel.found() && row.canLevel == canLevel) {
                    byLevel = here;
                }
                if (!byAltLevel.found() && row.altCanLevel == canLevel) {
                    byAltLevel = here;
                }
            }
            ++position;
        }
    }
    // A CAN-level match is preferred even when an alternative-level match came earlier in the
    // table.
    return byLevel.found() ? byLevel : byAltLevel;
}

uint16_t carNumberAt(std::span<const VehicleMaker> table, uint32_t version, int makerIndex, int position)
{
    const VehicleMaker* maker = vehicleMakerAt(table, makerIndex);
    if (maker == nullptr) {
        return 0;
    }
    const VehicleModel* row = visibleModelAt(*maker, version, position);
    return row != nullptr ? row->carNumber : 0;
}

const char* vehicleNote(const VehicleModel& row, int languageIndex)
{
    // Any index other than the Polish one, including out-of-range ones, gets the English note.
    return languageIndex == kVehicleNotePolishLanguage ? row.notePl : row.noteEn;
}


uint16_t shownCarNumber(std::span<const VehicleMaker> table, uint32_t version, int canLevel, int carNumber)
{
    const VehicleChoice choice = findVehicle(table, version, canLevel, carNumber);
    // Maps the choice back through its list indices, the same path the lists use when a row is
    // picked by hand.
    return choice.found() ? carNumberAt(table, version, choice.maker, choice.position) : 0;
}
