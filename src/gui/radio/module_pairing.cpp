// The module window's controls that change the module: registering a device,
// removing one or all, the module's name. Any module command that fails
// closes the window, which resumes the radio.
#include <string>

#include "core/i18n/messages.h"
#include "device/link/device_operation.h"
#include "device/radio/ble_module.h"
#include "gui/radio/module_window_state.h"
#include "gui/ui/dialogs.h"

namespace {

void endRegistration()
{
    ModuleWindowState& m = moduleWindow();
    m.registering = false;
    gtk_button_set_label(GTK_BUTTON(m.widgets.register_button), msg(RegisterRemote));
}

// What the register button shows once the module took the command.
void showRegisterStep(RegisterStep step)
{
    ModuleWindowState& m = moduleWindow();
    switch (step) {
    case RegisterStep::Full:
        return;
    case RegisterStep::Failed:
        closeModuleWindow();
        return;
    case RegisterStep::Stopped:
        if (!moduleWindowOpen())
            return;
        endRegistration();
        setModuleStatus("");
        return;
    case RegisterStep::Started:
        if (!moduleWindowOpen())
            return;
        m.registering = true;
        gtk_button_set_label(GTK_BUTTON(m.widgets.register_button), msg(StopRegisteringButton));
        setModuleStatus(msg(PressAndHoldButtonToRegister));
        return;
    }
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
    DeviceSummary known;
    known.count = m.device_count;
    known.capacity = m.device_capacity;
    RegisterStep step = RegisterStep::Full;
    {
        ModuleWork work;
        step = toggleRegistration(known, m.registering);
        showRegisterStep(step);
    }
    // Shown outside the exchange: nothing was sent.
    if (step == RegisterStep::Full)
        showMessage(msg(MaximumDevicesAlreadyPaired));
}

void pollRegistrationStep()
{
    switch (pollRegistration()) {
    case RegistrationPoll::Failed:
        closeModuleWindow();
        return;
    case RegistrationPoll::Running:
        return;
    case RegistrationPoll::Ended:
        break;
    }
    if (!moduleWindowOpen())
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
    NameChange change = NameChange::Failed;
    {
        ModuleWork work;
        change = changeModuleName(name, m.name_limit);
        if (change == NameChange::Failed) {
            closeModuleWindow();
        } else if (change == NameChange::Changed) {
            m.name_received = name;
            m.name_shown = typed;
        }
    }
    // Refused before anything was sent.
    if (change == NameChange::Empty)
        showMessage(msg(NameCannotBeEmpty));
    else if (change == NameChange::TooLong)
        showMessage(msg(NameTooLong));
}

void onDefaultNameClicked()
{
    const DeviceOperation operation;
    if (!operation.started())
        return;
    if (!idle())
        return;
    ModuleWork work;
    const std::optional<std::string> name = restoreDefaultName();
    if (!name) {
        closeModuleWindow();
        return;
    }
    showModuleName(*name);
}
