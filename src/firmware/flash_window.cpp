/*
 * Runs a firmware flash from the window. flashFirmware gets an image, from the chooser or from a
 * given path in automatic mode, and checks it. It then opens a modal progress window that refuses
 * to close, runs the flash procedure with showFlashStatus as its step callback, closes the window
 * and shows the result. The window's widgets live in one static ProgressWindow, which
 * openProgressWindow fills and closeProgressWindow resets; showFlashStatus does nothing while it
 * is empty.
 */
#include "firmware/flash_window.h"

#include <gtk/gtk.h>

#include "firmware/flash_procedure.h"
#include "firmware/image.h"
#include "i18n/messages.h"
#include "link/link.h"
#include "settings/settings.h"
#include "ui/dialogs.h"
#include "ui/file_chooser.h"
#include "ui/shared.h"

namespace {

constexpr int kBorderWidth = 4;
constexpr int kRowWidth = 600;
constexpr int kRowHeight = 40;
constexpr int kRowSpacing = 5;
constexpr char kImagePattern[] = "*.bin";

struct ProgressWindow {
    GtkWidget* window = nullptr;
    GtkWidget* label = nullptr;
    GtkWidget* bar = nullptr;
};

ProgressWindow& progressWindow()
{
    static ProgressWindow state;
    return state;
}

gboolean refuseClosing(GtkWidget*, GdkEvent*, gpointer)
{
    return TRUE;  // the device would be left half written
}

void setLabel(GtkWidget* label, const char* text)
{
    if (label)
        gtk_label_set_text(GTK_LABEL(label), text);
}

void openProgressWindow()
{
    ProgressWindow& p = progressWindow();
    p.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_modal(GTK_WINDOW(p.window), TRUE);
    gtk_container_set_border_width(GTK_CONTAINER(p.window), kBorderWidth);
    gtk_window_set_title(GTK_WINDOW(p.window), msg(LoadingFirmwareDoNotClose));
    gtk_window_set_position(GTK_WINDOW(p.window), GTK_WIN_POS_CENTER_ALWAYS);
    gtk_window_set_type_hint(GTK_WINDOW(p.window), GDK_WINDOW_TYPE_HINT_MENU);
    g_signal_connect(p.window, "delete-event", G_CALLBACK(refuseClosing), nullptr);

    GtkWidget* column = gtk_vbox_new(FALSE, kRowSpacing);
    gtk_container_add(GTK_CONTAINER(p.window), column);
    p.label = gtk_label_new("");
    gtk_misc_set_alignment(GTK_MISC(p.label), 0.5f, 0.5f);
    gtk_widget_set_size_request(p.label, kRowWidth, kRowHeight);
    gtk_box_pack_start(GTK_BOX(column), p.label, FALSE, FALSE, 0);
    p.bar = gtk_progress_bar_new();
    gtk_widget_set_size_request(p.bar, kRowWidth, kRowHeight);
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(p.bar), 0.0);
    gtk_box_pack_start(GTK_BOX(column), p.bar, FALSE, FALSE, 0);

    gtk_widget_show_all(p.window);
    gtk_window_present(GTK_WINDOW(p.window));
    pauseStep();
}

void closeProgressWindow()
{
    ProgressWindow& p = progressWindow();
    if (p.window)
        gtk_widget_destroy(p.window);
    // Reset to nulls so a status that arrives after closing finds no window and is dropped.
    p = ProgressWindow{};
}

// The window's side of the procedure: what each step shows.
void showFlashStatus(const FlashStatus& status)
{
    ProgressWindow& p = progressWindow();
    if (!p.window)
        return;
    GtkProgressBar* bar = GTK_PROGRESS_BAR(p.bar);
    switch (status.stage) {
    case FlashStage::Identified:
        setLabel(p.label, status.identity.c_str());
        break;
    case FlashStage::Erasing:
        // At the erase step the main window's variant and serial labels are blanked as well.
        setLabel(sharedUi().variant_label, "");
        setLabel(sharedUi().serial_label, "");
        gtk_progress_bar_set_text(bar, status.step.c_str());
        break;
    case FlashStage::Switching:
        gtk_progress_bar_set_text(bar, status.step.c_str());
        break;
    case FlashStage::Writing:
    case FlashStage::Done:
        // per_mille runs 0..1000, so 250 fills a quarter of the bar.
        gtk_progress_bar_set_fraction(bar, status.per_mille / 1000.0);
        gtk_progress_bar_set_text(bar, status.step.c_str());
        break;
    }
    pumpEvents();
}

// Shows the message and waits until the user has closed it, so a message
// that follows (the next chooser, the main loop's next search) cannot hide it.
void tell(int message)
{
    showMessage(msg(message));
    waitForMessageBox();
}

}  // namespace

// No value means the chooser was left without a file, which flashFirmware treats as giving up.
std::optional<std::string> chooseFirmwareFile(const char* pattern)
{
    FileChooserSetup setup;
    setup.title = msg(SelectFirmwareFile);
    setup.parent = GTK_WINDOW(sharedUi().main_window);
    setup.acceptLabel = msg(Open);
    setup.pattern = pattern;
    setup.folder = SettingsFolder::Firmware;
    setup.acceptFirst = true;
    return runFileChooser(setup);
}

// Returns 0 only in automatic mode when the image is not usable, and then with no message. Every
// other outcome returns 1, including a closed link, which also shows nothing.
int flashFirmware(FlashMode mode, const std::string& automaticPath)
{
    if (!linkIsOpen())
        return 1;

    FirmwareImage image;
    for (;;) {
        // In automatic mode the same path is used and the loop ends on its first pass, either by
        // break or by returning 0.
        std::string path = automaticPath;
        if (mode != FlashMode::Automatic) {
            auto chosen = chooseFirmwareFile(kImagePattern);
            if (!chosen)
                return 1;
            path = std::move(*chosen);
        }
        const ImageCheck check = loadFirmwareImage(path, &image);
        if (check == ImageCheck::Usable)
            break;
        if (mode == FlashMode::Automatic)
            return 0;
        tell(imageCheckMessage(check));
        // Corrupted and TooLarge end the attempt after their message; the other checks reopen the
        // chooser.
        if (check == ImageCheck::Corrupted || check == ImageCheck::TooLarge)
            return 1;
        // unreadable or too short: the chooser opens again
    }

    setLabel(sharedUi().status_label, "");
    openProgressWindow();
    // BootloaderPresent starts the procedure in the bootloader; the menu and automatic modes start
    // from the application.
    const FlashStart start = mode == FlashMode::BootloaderPresent ? FlashStart::InBootloader : FlashStart::FromApplication;
    const FlashResult result = runFlashProcedure(image, start, showFlashStatus);
    closeProgressWindow();
    // The result is shown, and waited for, in automatic mode too.
    tell(result.message);
    return 1;
}

void onFirmwareUpdate()
{
    // Uses the default automatic path argument, which the menu mode ignores; the return value is
    // dropped.
    flashFirmware(FlashMode::Menu);
}
