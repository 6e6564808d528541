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

// What the register button shows once the module took the command.
void showRegisterStep(RegisterStep step)
{
    switch (step) {
    case RegisterStep::Full:
        return;
    case RegisterStep::Failed:
        closeModuleWindow();
        return;
    case RegisterStep::Stopped:
        if (!moduleWindowOpen())
            return;
        showRegistering(false);
        setModuleStatus("");
        return;
    case RegisterStep::Started:
        if (!moduleWindowOpen())
            return;
        showRegistering(true);
        setModuleStatus(msg(MessageId::PressAndHoldButtonToRegister));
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

enum class Removal {
    OneRow,
    AllRows,
};

void remove(Removal removal, int row)
{
    const ModuleWork work;
    const bool all = removal == Removal::AllRows;
    const bool sent = all ? removeAllDevices() : removeDevice(row);
    if (!sent || !moduleWindowOpen() || !refreshAfterRemoval(all ? 0 : row))
        closeModuleWindow();
}

void registerOrStop()
{
    if (!moduleWindowIdle())
        return;
    RegisterStep step = RegisterStep::Full;
    {
        const ModuleWork work;
        step = toggleRegistration(knownDevices(), registering());
        showRegisterStep(step);
    }
    // Shown outside the exchange: nothing was sent.
    if (step == RegisterStep::Full)
        showMessage(msg(MessageId::MaximumDevicesAlreadyPaired));
}

void eraseRow(int row)
{
    if (!moduleWindowIdle() || row < 0 || row >= kDeviceRows)
        return;
    if (!askInModuleWindow(msg(MessageId::AreYouSureToRemoveDevice)))
        return;
    remove(Removal::OneRow, row);
}

void eraseAll()
{
    if (!moduleWindowIdle() || knownDevices().count == 0)
        return;
    if (!askInModuleWindow(msg(MessageId::AreYouSureToRemoveAllDevices)))
        return;
    remove(Removal::AllRows, 0);
}

void changeName()
{
    if (!moduleWindowIdle())
        return;
    const ModuleNameEdit edit = moduleNameEdit();
    NameChange change = NameChange::Failed;
    {
        const ModuleWork work;
        change = changeModuleName(edit.to_send, edit.limit);
        if (change == NameChange::Failed)
            closeModuleWindow();
        else if (change == NameChange::Changed)
            acceptModuleName(edit);
    }
    // Refused before anything was sent.
    if (change == NameChange::Empty)
        showMessage(msg(MessageId::NameCannotBeEmpty));
    else if (change == NameChange::TooLong)
        showMessage(msg(MessageId::NameTooLong));
}

void restoreName()
{
    if (!moduleWindowIdle())
        return;
    const ModuleWork work;
    const std::optional<std::string> name = restoreDefaultName();
    if (!name) {
        closeModuleWindow();
        return;
    }
    showModuleName(*name);
}

}  // namespace

void showRegistrationStep(RegistrationPoll poll)
{
    switch (poll) {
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
    showRegistering(false);
    if (!refreshDeviceList())
        closeModuleWindow();
}

// A click during another of the module's operations is refused; one the main
// loop's pass delivered (its refresh of this window among them) runs once the
// pass has ended.
void onRegisterClicked()
{
    runDeviceOperation(registerOrStop);
}

void onEraseRowClicked(int row)
{
    runDeviceOperation(eraseRow, row);
}

void onEraseAllClicked()
{
    runDeviceOperation(eraseAll);
}

void onChangeNameClicked()
{
    runDeviceOperation(changeName);
}

void onDefaultNameClicked()
{
    runDeviceOperation(restoreName);
}
