// What the module window's files share: the verbs on its state and the
// routines that re-read the module. Only radio/module_window.cpp and radio/module_pairing.cpp
// include it.
#pragma once

#include <string>

#include "core/radio/ble_devices.h"
#include "device/link/device_operation.h"
#include "device/radio/ble_module.h"
#include "gui/radio/module_window.h"

// The pairing controls' view of the window's state.
// Open, and no module exchange running: a control may start one.
bool moduleWindowIdle();
// What the window last read of the module's list.
DeviceSummary knownDevices();
bool registering();
// The register button turns into "Stop registering" and back.
void showRegistering(bool on);
// Asks the question over the module window.
bool askInModuleWindow(const char* question);

// The module's name as the entry holds it, and the bytes to send for it:
// an entry the user left alone may show replacement characters for bytes
// that were not UTF-8, so the module gets its own name back, not those.
struct ModuleNameEdit {
    std::string typed;
    std::string to_send;
    int limit = 0;
};
ModuleNameEdit moduleNameEdit();
// The module took the name.
void acceptModuleName(const ModuleNameEdit& edit);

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
// What the pass's registration poll found: a registration that ended re-reads the list.
void showRegistrationStep(RegistrationPoll poll);
void onEraseRowClicked(int row);
void onEraseAllClicked();
void onChangeNameClicked();
void onDefaultNameClicked();

// Marks one of the window's module exchanges as running for its scope: the
// events pumped meanwhile must not start another one on top of it.
class ModuleWork {
public:
    ModuleWork() : scope_(DeviceActivity::ModuleExchange) {}

private:
    ActivityScope scope_;
};
