/*
 * Arms automatic flashing from a folder and runs it. A key press with Control, F and at least one
 * further modifier opens a folder chooser; the folder taken is stored in one static state,
 * remembered in the settings and marked on the mode label. Each scanAutoflashFolder call lists the
 * folder and lets the watch pick a file that is due. That file goes to flashFirmware in automatic
 * mode, and the watch is told whether the call returned nonzero.
 */
#include "firmware/autoflash.h"

#include <gdk/gdkkeysyms.h>

#include "app/settings.h"
#include "firmware/autoflash_watch.h"
#include "firmware/flash_window.h"
#include "i18n/messages.h"
#include "platform/file_times.h"
#include "ui/shared.h"

namespace {

// The chooser's title is the same in every language.
constexpr char kFolderChooserTitle[] = "Wybierz katalog";
constexpr char kModeText[] = "AUTOFLASH";
// The Alt and other modifier masks. Arming needs Control plus at least one of these, so a plain
// Ctrl+F does not open the chooser.
constexpr guint kAnyOtherModifier = GDK_MOD1_MASK | GDK_MOD2_MASK | GDK_MOD3_MASK | GDK_MOD4_MASK;

struct AutoflashState {
    std::string folder;  // empty: off
    AutoflashWatch watch;  // kept across folders: a second folder gets no new baseline
};

AutoflashState& autoflash()
{
    static AutoflashState state;
    return state;
}

bool isArmingKey(const GdkEventKey* event)
{
    return (event->keyval == GDK_f || event->keyval == GDK_F) && (event->state & GDK_CONTROL_MASK) &&
           (event->state & kAnyOtherModifier);
}

}  // namespace

gboolean chooseAutoflashFolder(GtkWidget*, GdkEventKey* event, gpointer)
{
    if (!isArmingKey(event))
        return FALSE;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(kFolderChooserTitle, GTK_WINDOW(sharedUi().main_window),
                                                    GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, msg(Cancel),
                                                    GTK_RESPONSE_CANCEL, msg(Open), GTK_RESPONSE_ACCEPT, nullptr);
    // Start where firmware was last taken from (or at home): GTK's "Recently
    // Used" view has no current folder to take.
    const auto& remembered = rememberedFolder(SettingsFolder::Firmware);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog),
                                        remembered && !remembered->empty() ? remembered->c_str() : g_get_home_dir());
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
        // When the chooser has no current folder, the selected name is taken instead.
        if (!current)
            current = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        if (current) {
            armAutoflashFolder(current);
            g_free(current);
        }
    }
    gtk_widget_destroy(dialog);
    // An arming key press is consumed whether or not a folder was taken, so it reaches no other
    // handler.
    return TRUE;
}

void armAutoflashFolder(const std::string& folder)
{
    // An empty name changes nothing, and the folder already armed stays armed.
    if (folder.empty())
        return;
    autoflash().folder = folder;
    setRememberedFolder(SettingsFolder::Firmware, folder);
    saveSettings();
    if (GtkWidget* label = sharedUi().mode_label)
        gtk_label_set_text(GTK_LABEL(label), kModeText);
}

bool autoflashArmed()
{
    return !autoflash().folder.empty();
}

void scanAutoflashFolder()
{
    AutoflashState& state = autoflash();
    if (state.folder.empty())
        return;
    // A folder that cannot be listed looks empty this pass.
    const auto entries = platformListFilesWithTimes(state.folder).value_or(std::vector<TimedFolderEntry>{});
    const auto due = state.watch.scan(state.folder, entries, platformFileTimeNow());
    if (!due)
        return;
    // In automatic mode flashFirmware returns 0 only for an image that is not usable. A closed
    // link or a flash that ran both return 1.
    state.watch.finished(flashFirmware(FlashMode::Automatic, *due) != 0);
}
