/*
 * Arms a folder for automatic flashing and checks it on each call. The hot key opens a folder
 * chooser, and armAutoflashFolder stores the folder, remembers it as the firmware folder and shows
 * the mode text. scanAutoflashFolder lists the folder with file times and asks the single
 * AutoflashWatch which image, if any, is due. It flashes that image and reports back whether the
 * image could be used.
 */
#include "gui/firmware/autoflash.h"

#include <gdk/gdkkeysyms.h>

#include "core/firmware/autoflash_watch.h"
#include "gui/firmware/flash_window.h"
#include "core/i18n/messages.h"
#include "platform/file_times.h"
#include "core/settings/settings.h"
#include "gui/ui/file_chooser.h"
#include "gui/ui/shared.h"

namespace {

// The chooser's title is the same in every language.
constexpr char kFolderChooserTitle[] = "Wybierz katalog";
constexpr char kModeText[] = "AUTOFLASH";
// Control alone is not enough to arm. One of Mod1 to Mod4 must be held with it.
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
    FileChooserSetup setup;
    setup.title = kFolderChooserTitle;
    setup.parent = GTK_WINDOW(sharedUi().main_window);
    setup.action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    setup.acceptLabel = msg(MessageId::Open);
    setup.folder = SettingsFolder::Firmware;
    // A cancelled chooser leaves any armed folder as it was.
    if (const auto folder = runFileChooser(setup))
        armAutoflashFolder(*folder);
    // TRUE even on cancel: the key is consumed once it matched.
    return TRUE;
}

void armAutoflashFolder(const std::string& folder)
{
    // An empty folder is ignored, because an empty folder means automatic flashing is off.
    if (folder.empty())
        return;
    autoflash().folder = folder;
    rememberFolder(SettingsFolder::Firmware, folder);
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
    // The current time is passed so the watch can judge how long each file has been left alone.
    const auto due = state.watch.scan(state.folder, entries, platformFileTimeNow());
    if (!due)
        return;
    // flashFirmware returns 0 only for an unusable image in automatic mode. finished therefore
    // gets false for a bad file and true after any flash attempt, including a failed one.
    state.watch.finished(flashFirmware(FlashMode::Automatic, *due) != 0);
}
