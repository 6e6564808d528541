#include "gui/update/update_window.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "core/i18n/messages.h"
#include "platform/clock.h"
#include "platform/download_folder.h"
#include "platform/installer_trust.h"
#include "platform/opener.h"
#include "core/settings/settings.h"
#include "gui/ui/builders.h"
#include "gui/ui/dialogs.h"
#include "core/ui/format.h"
#include "gui/ui/progress_window.h"
#include "gui/ui/shared.h"
#include "device/update/update_client.h"

namespace {

constexpr int kBarWidth = 400;
constexpr int kBarBorder = 5;
// The installer gets a moment after its file is closed before it is opened.
constexpr unsigned kBeforeOpeningMs = 500;

struct UpdateState {
    GtkWidget* toggle_label = nullptr;  // the Tools menu item's label, while the menu exists
};

UpdateState& state()
{
    static UpdateState s;
    return s;
}

// Only the label in use is forgotten: a menu built later may have replaced it.
void forgetToggleLabel(GtkWidget* label, gpointer)
{
    if (state().toggle_label == label) state().toggle_label = nullptr;
}

const char* toggleText()
{
    return msg(checkUpdatesAtStartup() ? MessageId::DoNotCheckForUpdatesAtStartup
                                       : MessageId::CheckForUpdatesAtStartup);
}

// The check's window: one bar over the main window.
ProgressWindowLook checkLook()
{
    ProgressWindowLook look;
    look.title = msg(MessageId::CheckingForUpdates);
    look.barWidth = kBarWidth;
    look.border = kBarBorder;
    look.centredAlways = false;
    look.menuHint = false;
    look.overMainWindow = true;
    look.presentAtOnce = true;
    look.pauseOnSteps = true;
    return look;
}

// A step the window shows before the client takes over.
OperationProgress startingStep(const char* text)
{
    OperationProgress step;
    step.step = text;
    return step;
}

std::string failureText(MessageId message, const UpdateServer& server)
{
    if (message == MessageId::CannotFindUpdateServer)
        return formatText(msg(MessageId::CannotFindUpdateServer), server.host.c_str());
    return msg(message);
}

// An installer that is not started stays where it was saved: its folder is
// shown, the message says why and where, and the program carries on. Whether
// the folder could be shown or not, the message names it.
std::string showInstallerFolder(const std::string& folder, MessageId message)
{
    platformOpenWithDesktop(folder);
    return formatText(msg(message), folder.c_str());
}

}  // namespace

std::optional<std::string> checkForUpdate()
{
    return checkForUpdateAt(configuredUpdateServer());
}

std::optional<std::string> checkForUpdateAt(const UpdateServer& server)
{
    if (!checkUpdatesAtStartup()) return std::nullopt;

    ProgressWindow window(checkLook());
    window.show(startingStep(msg(MessageId::GettingServerIpAddress)));
    const VersionCheck check = queryOfferedVersion(server, window.listener());
    if (!check.result.ok) return failureText(check.result.message, server);
    if (!isNewerThanProgram(check.offered)) return std::nullopt;

    const ProgramVersion& offered = check.offered;
    const std::string question =
        formatText(msg(MessageId::VersionAvailableDownload), offered.major, offered.minor, offered.patch);
    window.hide();
    if (!askQuestion(sharedUi().main_window, question.c_str())) return std::nullopt;

    window.showAgain();
    window.show(startingStep(msg(MessageId::DownloadingUpdate)));
    const std::optional<std::string> folder = platformDownloadFolder();
    if (!folder) return failureText(MessageId::UpdateCheckError, server);
    const InstallerDownload download = downloadInstaller(server, check.address, offered, *folder, window.listener());
    if (!download.result.ok) return failureText(download.result.message, server);

    switch (platformInstallerTrust(download.path)) {
    case InstallerTrust::Signed:
        break;
    case InstallerTrust::NotSigned:
        return showInstallerFolder(*folder, MessageId::InstallerNotSignedShownInFolder);
    case InstallerTrust::NotRunHere:
        return showInstallerFolder(*folder, MessageId::InstallerSavedNotStarted);
    }
    platformSleepMilliseconds(kBeforeOpeningMs);
    if (!platformOpenWithDesktop(download.path)) return failureText(MessageId::UpdateCheckError, server);
    std::exit(0);
}

GtkWidget* buildUpdateToggleItem()
{
    GtkWidget* item = newMenuItem(toggleText());
    state().toggle_label = gtk_bin_get_child(GTK_BIN(item));
    g_signal_connect(state().toggle_label, "destroy", G_CALLBACK(forgetToggleLabel), nullptr);
    g_signal_connect_swapped(item, "activate", G_CALLBACK(toggleUpdateAtStartup), nullptr);
    return item;
}

void toggleUpdateAtStartup()
{
    setCheckUpdatesAtStartup(!checkUpdatesAtStartup());
    saveSettings();
    if (state().toggle_label) gtk_label_set_text(GTK_LABEL(state().toggle_label), toggleText());
    if (!checkUpdatesAtStartup()) return;
    const std::optional<std::string> result = checkForUpdate();
    showMessage(result ? result->c_str() : msg(MessageId::YouHaveTheLatestVersion));
}
