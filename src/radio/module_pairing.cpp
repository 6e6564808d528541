// The module window's controls that change the module: registering a device,
// removing one or all, the module's name. Any module command that fails
// closes the window, which resumes the radio.
#include <string>

#include "i18n/messages.h"
#include "link/device_operation.h"
#include "radio/ble_module.h"
#include "radio/module_window_state.h"
#include "ui/dialogs.h"

namespace {

void endRegistration()
{
    ModuleWindowState& m = moduleWindow();
    m.registering = false;
    gtk_button_set_label(GTK_BUTTON(m.widgets.register_button), msg(RegisterRemote));
}

// Re-reads the list after a removal; rows past the new count go blank. The
// devices behind the removed one moved up a row, so from `firstMoved` on no
// row keeps the battery and signal of the device that was there before.
bool refreshAfterRemoval(int firstMoved)
{
    blankActivityFrom(firstMoved);
    if (!refreshDeviceList())
        return false;
    blankRowsFromCount();
    updateJokerWarning();
    return true;
}

bool idle()
{
    return moduleWindowOpen() && !moduleWindow().working;
}

void remove(bool all, int row)
{
    ModuleWork work;
    const bool sent = all ? removeAllDevices() : removeDevice(row);
    if (!sent || !moduleWindowOpen() || !refreshAfterRemoval(all ? 0 : row))
        closeModuleWindow();
}

}  // namespace

void onRegisterClicked()
{
    const DeviceOperation operation;
    if (!operation.started())
        return;
    if (!idle())
        return;
    ModuleWindowState& m = moduleWindow();
    // A full module is refused first, even while a registration runs.
    if (m.device_count >= m.device_capacity) {
        showMessage(msg(MaximumDevicesAlreadyPaired));
        return;
    }
    ModuleWork work;
    const bool wasRegistering = m.registering;
    if (!(wasRegistering ? stopRegistering() : startRegistering())) {
        closeModuleWindow();
        return;
    }
    if (!moduleWindowOpen())
        return;
    if (wasRegistering) {
        endRegistration();
        setModuleStatus("");
    } else {
        m.registering = true;
        gtk_button_set_label(GTK_BUTTON(m.widgets.register_button), msg(StopRegisteringButton));
        setModuleStatus(msg(PressAndHoldButtonToRegister));
    }
}

void pollRegistrationStep()
{
    bool running = false;
    if (!pollRegistration(running)) {
        closeModuleWindow();
        return;
    }
    if (running || !moduleWindowOpen())
        return;
    endRegistration();
    if (!refreshDeviceList())
        closeModuleWindow();
}

void onEraseRowClicked(int row)
{
    const DeviceOperation operation;
    if (!operation.started())
        return;
    if (!idle() || row < 0 || row >= kDeviceRows)
        return;
    if (!askQuestion(moduleWindow().widgets.window, msg(AreYouSureToRemoveDevice)))
        return;
    remove(false, row);
}

void onEraseAllClicked()
{
    const DeviceOperation operation;
    if (!operation.started())
        return;
    if (!idle() || moduleWindow().device_count == 0)
        return;
    if (!askQuestion(moduleWindow().widgets.window, msg(AreYouSureToRemoveAllDevices)))
        return;
    remove(true, 0);
}

void onChangeNameClicked()
{
    const DeviceOperation operation;
    if (!operation.started())
        return;
    if (!idle())
        return;
    ModuleWindowState& m = moduleWindow();
    const std::string typed = gtk_entry_get_text(GTK_ENTRY(m.widgets.name_entry));
    // An entry the user left alone may show replacement characters for bytes
    // that were not UTF-8: the module gets its own name back, not those.
    const std::string name = typed == m.name_shown ? m.name_received : typed;
    switch (checkModuleName(name, m.name_limit)) {
    case NameCheck::Empty:
        showMessage(msg(NameCannotBeEmpty));
        return;
    case NameCheck::TooLong:
        showMessage(msg(NameTooLong));
        return;
    case NameCheck::Ok:
        break;
    }
    ModuleWork work;
    if (!setModuleName(name)) {
        closeModuleWindow();
        return;
    }
    m.name_received = name;
    m.name_shown = typed;
}

void onDefaultNameClicked()
{
    const DeviceOperation operation;
    if (!operation.started())
        return;
    if (!idle())
        return;
    ModuleWork work;
    if (!setDefaultModuleName()) {
        closeModuleWindow();
        return;
    }
    const std::optional<std::string> name = readModuleName(kNameReplyMs, false);
    if (!name) {
        closeModuleWindow();
        return;
    }
    showModuleName(*name);
}
