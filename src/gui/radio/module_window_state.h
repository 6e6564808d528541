// What the module window's files share: its state and the routines that
// re-read the module. Only radio/module_window.cpp and radio/module_pairing.cpp
// include it.
#pragma once

#include <string>

#include "gui/radio/icons/ble_icons.h"
#include "gui/radio/module_window.h"

struct ModuleWindowState {
    ModuleWindowWidgets widgets;
    bool registering = false;
    int device_count = 0;
    int device_capacity = 0;
    int name_limit = 0;
    unsigned filled_rows = 0;   // bit r: row r's record has been read
    unsigned refresh_counter = 0;  // never reset: the polling rhythm runs on across openings
    int types[kDeviceRows] = {};
    int button_counts[kDeviceRows] = {};
    // What the rows show, so that a report that changes nothing redraws
    // nothing: the icon in each filled button slot, and the green name buttons.
    BleIcon button_icons[kDeviceRows][kMaxButtons] = {};
    bool highlighted[kDeviceRows] = {};
    // The module's name as it sent it, and as the name entry shows it (valid
    // UTF-8). "Change" sends the module's own bytes unless the entry was edited.
    std::string name_received;
    std::string name_shown;
    // Set while a module exchange runs: the events pumped meanwhile must not
    // start another one on top of it.
    bool working = false;
};

ModuleWindowState& moduleWindow();

// Re-reads the summary, the module name and every record; false when a module
// command failed or the window was closed meanwhile.
bool refreshDeviceList();
void drawButtonIcons(int row, int pressed, int alternate);
// Rows from the device count on go back to blank.
void blankRowsFromCount();
// Rows from `row` on lose their battery, signal and RSSI: after a removal they
// hold other devices, whose values are not known until they report.
void blankActivityFrom(int row);
// Puts the module's name into the name entry.
void showModuleName(const std::string& received);
void updateJokerWarning();
void setModuleStatus(const char* text);

// The handlers of the pairing and naming controls.
void onRegisterClicked();
void pollRegistrationStep();
void onEraseRowClicked(int row);
void onEraseAllClicked();
void onChangeNameClicked();
void onDefaultNameClicked();

// Marks an exchange as running for its scope.
class ModuleWork {
public:
    ModuleWork() : was_(moduleWindow().working) { moduleWindow().working = true; }
    ~ModuleWork() { moduleWindow().working = was_; }
    ModuleWork(const ModuleWork&) = delete;
    ModuleWork& operator=(const ModuleWork&) = delete;

private:
    bool was_;
};
