/*
 * Runs the update check at startup or from the Tools menu. checkForUpdateAt opens a modal progress
 * window and asks update_client for the offered version. If that version is newer, it asks the
 * user, downloads the installer into the download folder, opens it with the desktop and exits the
 * program. Failures come back as message text for the caller to show. Nothing comes back when
 * checking is off, the program is current or the user declines. The menu toggle flips and saves
 * the setting, relabels its item through a label pointer kept in a function-local static, and runs
 * a check when the setting turns on.
 */
#include "update/update_window.h"

#include <cstdlib>

#include "i18n/messages.h"
#include "platform/clock.h"
#include "platform/download_folder.h"
#include "platform/opener.h"
#include "settings/settings.h"
#include "ui/builders.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/shared.h"
#include "update/update_client.h"

namespace {

constexpr int kBarWidth = 400;
constexpr int kBarHeight = 40;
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
    return msg(checkUpdatesAtStartup() ? DoNotCheckForUpdatesAtStartup : CheckForUpdatesAtStartup);
}

// The check's window: one progress bar. Destroyed with its holder, on every path.
class ProgressWindow {
public:
    ProgressWindow()
    {
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(window_), msg(CheckingForUpdates));
        gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
        // Modal: the menu must not start a second check while this one pumps events.
        gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
        if (GtkWidget* main = sharedUi().main_window) gtk_window_set_transient_for(GTK_WINDOW(window_), GTK_WINDOW(main));
        gtk_container_set_border_width(GTK_CONTAINER(window_), kBarBorder);
        bar_ = gtk_progress_bar_new();
        gtk_widget_set_size_request(bar_, kBarWidth, kBarHeight);
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_), 0.0);
        gtk_container_add(GTK_CONTAINER(window_), bar_);
        // Closing it by its frame would pull the bar away from a running check.
        g_signal_connect(window_, "delete-event", G_CALLBACK(gtk_true), nullptr);
        // Shown whole before it is presented, so it is centred at its full size.
        gtk_widget_show_all(window_);
        gtk_window_present(GTK_WINDOW(window_));
    }
    // The destructor closes the window on every return from checkForUpdateAt; std::exit skips it
    // because the program ends there.
    ~ProgressWindow() { gtk_widget_destroy(window_); }
    // Copying is deleted because a copy would destroy the same widget twice.
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void show(int permille, const char* text, bool pause)
    {
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_), permille / 1000.0);
        // A null text leaves the bar's previous text in place.
        if (text) gtk_progress_bar_set_text(GTK_PROGRESS_BAR(bar_), text);
        // A pausing step goes through pauseStep; otherwise events are pumped once so the new
        // fraction and text repaint.
        if (pause) {
            pauseStep();
        } else {
            pumpEvents();
        }
    }
    UpdateProgress progress()
    {
        // The lambda captures this, so the callback is usable only while this window exists, as it
        // is inside checkForUpdateAt.
        return [this](int permille, const char* text, bool pause) { show(permille, text, pause); };
    }
    void hide() { gtk_widget_hide(window_); }
    void showAgain() { gtk_widget_show(window_); }

private:
    GtkWidget* window_ = nullptr;
    GtkWidget* bar_ = nullptr;
};

std::string failureText(int error, const UpdateServer& server)
{
    // Only the message for an unreachable server takes an argument, the host name; every other
    // code is shown as its plain message.
    if (error == CannotFindUpdateServer) return formatText(msg(CannotFindUpdateServer), server.host.c_str());
    return msg(error);
}

}  // namespace

std::optional<std::string> checkForUpdate()
{
    return checkForUpdateAt(configuredUpdateServer());
}

std::optional<std::string> checkForUpdateAt(const UpdateServer& server)
{
    // Returns nothing when checking is off; the menu toggle calls this only after turning the
    // setting on.
    if (!checkUpdatesAtStartup()) return std::nullopt;

    ProgressWindow window;
    window.show(0, msg(GettingServerIpAddress), true);
    const VersionCheck check = queryOfferedVersion(server, window.progress());
    // A nonzero error becomes message text, and the window closes as this returns.
    if (check.error) return failureText(check.error, server);
    if (!isNewerThanProgram(check.offered)) return std::nullopt;

    const ProgramVersion& offered = check.offered;
    const std::string question =
        formatText(msg(VersionAvailableDownload), offered.major, offered.minor, offered.patch);
    // The window is hidden, not destroyed, while the question is open and is shown again for the
    // download.
    window.hide();
    if (!askQuestion(sharedUi().main_window, question.c_str())) return std::nullopt;

    window.showAgain();
    window.show(0, msg(DownloadingUpdate), true);
    const std::optional<std::string> folder = platformDownloadFolder();
    if (!folder) return failureText(UpdateCheckError, server);
    // The address from the version check is reused, so the host is not resolved again.
    const InstallerDownload download = downloadInstaller(server, check.address, offered, *folder, window.progress());
    if (download.error) return failureText(download.error, server);

    platformSleepMilliseconds(kBeforeOpeningMs);
    if (!platformOpenWithDesktop(download.path)) return failureText(UpdateCheckError, server);
    // On success the program ends here and the caller gets no return.
    std::exit(0);
}

GtkWidget* buildUpdateToggleItem()
{
    GtkWidget* item = newMenuItem(toggleText());
    // The item's child label is kept so the toggle can relabel it, and its destroy handler clears
    // the pointer when the menu goes away.
    state().toggle_label = gtk_bin_get_child(GTK_BIN(item));
    g_signal_connect(state().toggle_label, "destroy", G_CALLBACK(forgetToggleLabel), nullptr);
    g_signal_connect_swapped(item, "activate", G_CALLBACK(toggleUpdateAtStartup), nullptr);
    return item;
}

void toggleUpdateAtStartup()
{
    // The setting is flipped and saved before the label changes and before any check, so a check
    // started here sees it on.
    setCheckUpdatesAtStartup(!checkUpdatesAtStartup());
    saveSettings();
    if (state().toggle_label) gtk_label_set_text(GTK_LABEL(state().toggle_label), toggleText());
    if (!checkUpdatesAtStartup()) return;
    const std::optional<std::string> result = checkForUpdate();
    // No result means there was nothing to report, so a current program and a declined download
    // both show the up-to-date message.
    showMessage(result ? result->c_str() : msg(YouHaveTheLatestVersion));
}
