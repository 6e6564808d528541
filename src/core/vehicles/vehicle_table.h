// The built-in vehicle table: every maker with its models, the CAN level and
// car number the device needs for each model, an installation note, and the
// oldest firmware that supports the model. Constant data, all texts UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct VehicleModel {
    const char* model;     // shown exactly as stored, trailing blanks included
    const char* variant;   // body or chassis code, "" when none
    const char* years;     // production years, "" when none
    uint16_t canLevel;     // written to the device for this model
    uint16_t altCanLevel;  // a search by level also finds the model under this one; 0 = none
    uint16_t carNumber;    // unique per row, never 0
    const char* notePl;    // installation note for the Polish UI, "" when none
    const char* noteEn;    // the same note for every other UI language
    uint32_t minFirmware;  // oldest firmware version number (major * 256 + minor) that knows the model
};

struct VehicleMaker {
    const VehicleModel* models;  // null only in the row that ends the table
    const char* name;
    int32_t count;  // rows in models
};

constexpr size_t kVehicleMakerCount = 46;

// The makers in producer-list order, followed by one row without models.
const VehicleMaker* vehicleTable();

// The same makers without the closing row.
std::span<const VehicleMaker> vehicleMakers();

// The models of one maker in model-list order (empty for the closing row).
inline std::span<const VehicleModel> makerModels(const VehicleMaker& maker)
{
    if (maker.models == nullptr || maker.count <= 0) {
        return {};
    }
    return {maker.models, static_cast<size_t>(maker.count)};
}
