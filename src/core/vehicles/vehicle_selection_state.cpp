/*
 * Keeps one selection record that all the vehicle row handlers share. Opening a section stores its
 * row number and filter version. The select, apply and re-select helpers read that record and
 * update the last applied CAN level and the entry-update flag. Until vehicleSectionOpened runs
 * with a positive number, the helpers that use the lists return null, nullopt or 0.
 */
#include "core/vehicles/vehicle_selection_state.h"

#include "core/config/marks.h"

namespace {

struct SelectionState {
    int sectionNumber = 0;
    uint32_t version = 0;
    int lastAppliedCanLevel = 0;
    bool entryUpdate = true;
};

SelectionState& state()
{
    // A function-local static, so the record is built on first use and every function below sees
    // the same instance.
    static SelectionState instance;
    return instance;
}

}  // namespace

void vehicleSectionOpened(int sectionNumber, uint32_t firmwareVersionNumber, bool allVehiclesMode)
{
    // The whole record is reset first, so an earlier section's applied level and entry flag never
    // carry over.
    state() = SelectionState{};
    // A zero or negative number is stored as 0, which vehicleListsExist reads as no lists. For
    // example, -3 leaves the section closed.
    state().sectionNumber = sectionNumber > 0 ? sectionNumber : 0;
    state().version = vehicleFilterVersion(firmwareVersionNumber, allVehiclesMode);
}

void vehicleSectionClosed()
{
    state() = SelectionState{};
}

bool vehicleListsExist()
{
    return state().sectionNumber != 0;
}

int vehicleSectionNumber()
{
    return state().sectionNumber;
}

uint32_t vehicleListVersion()
{
    return state().version;
}

int lastAppliedCanLevel()
{
    return state().lastAppliedCanLevel;
}

bool vehicleEntryUpdate()
{
    return state().entryUpdate;
}

const VehicleModel* applyShownModel(int makerIndex, int position)
{
    if (!vehicleListsExist()) {
        return nullptr;
    }
    const VehicleMaker* maker = vehicleMakerAt(vehicleMakers(), makerIndex);
    const VehicleModel* row = maker != nullptr ? visibleModelAt(*maker, state().version, position) : nullptr;
    if (row != nullptr) {
        state().lastAppliedCanLevel = row->canLevel;
    }
    return row;
}

std::optional<VehicleChoice> beginSelectVehicle(int canLevel, int carNumber, CanLevelEntry entry)
{
    if (!vehicleListsExist()) {
        return std::nullopt;
    }
    const VehicleChoice choice = findVehicle(vehicleMakers(), state().version, canLevel, carNumber);
    state().entryUpdate = entry == CanLevelEntry::Rewrite;
    return choice;
}

void endSelectVehicle(int canLevel)
{
    state().lastAppliedCanLevel = canLevel;
    state().entryUpdate = true;
}

int canLevelToReselect(const char* entryText)
{
    const int level = integerValueOfText(entryText ? entryText : "");
    // Example: with level 57 already applied, entry text giving 57 returns 0, so writing the entry
    // after a selection does not start another one.
    if (level == 0 || !vehicleListsExist() || level == state().lastAppliedCanLevel) {
        return 0;
    }
    return level;
}

uint16_t selectionCarNumber(int makerIndex, int position)
{
    if (!vehicleListsExist()) {
        return 0;
    }
    return carNumberAt(vehicleMakers(), state().version, makerIndex, position);
}
