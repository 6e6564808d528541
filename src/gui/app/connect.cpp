/*
 * Turns a unit's introduction into the connected window. An unsupported identity ends the program
 * after a message. A missing variant reply stops after the status label and returns 0. Otherwise
 * the labels are filled, any leftover session is torn down, a fresh button area and settings
 * notebook are registered and packed, and the configuration is loaded.
 */
#include "gui/app/connect.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>

#include "gui/app/button_area.h"
#include "gui/app/session.h"
#include "gui/config/notebook.h"
#include "gui/config/transfer.h"
#include "core/i18n/messages.h"
#include "device/link/device_query.h"
#include "core/link/identity.h"
#include "device/link/link.h"
#include "core/link/link_state.h"
#include "gui/ui/builders.h"
#include "gui/ui/dialogs.h"
#include "core/ui/format.h"
#include "gui/ui/shared.h"
#include "device/link/unit_state.h"

namespace {

// The exit flag is set before the message is shown, and the main window is destroyed and
// forgotten, so only the message remains and the loop below never returns.
[[noreturn]] void refuseDevice(const DeviceIdentity& id)
{
    const std::string text = formatText(msg(MessageId::FirmwareVersionNotSupported), id.model_code, id.firmware_major,
                                        id.firmware_minor, id.hardware_family, id.hardware_variant);
    setExitAfterMessage(true);
    showMessage(text.c_str());
    if (sharedUi().main_window) {
        gtk_widget_destroy(sharedUi().main_window);
        forgetMainWindow();
    }
    // Dismissing the message ends the program.
    for (;;)
        gtk_main_iteration();
}

void showSerialNumber(const std::optional<int32_t>& serial)
{
    if (!serial)
        return;  // the label keeps its text
    // The kNoSerialNumber value clears the label instead of being formatted.
    const std::string text =
        *serial == kNoSerialNumber ? std::string() : formatText(msg(MessageId::DeviceSerialNumber), *serial);
    gtk_label_set_text(GTK_LABEL(sharedUi().serial_label), text.c_str());
}

void showVariantName(const DeviceIdentity& id)
{
    const VariantInfo variant = variantInfo(id.hardware_family, id.hardware_variant);
    // The variant's message name is used when it has one, otherwise its number; for example,
    // variant 3 with no name shows "(3)".
    const std::string name = variant.nameMessage ? formatText("(%s)", msg(*variant.nameMessage))
                                                 : formatText("(%d)", id.hardware_variant);
    gtk_label_set_text(GTK_LABEL(sharedUi().variant_label), name.c_str());
}

}  // namespace

int deviceConnect(const Introduction& introduced, GtkWidget* main_box)
{
    const Identification identified = introduced.identified;
    const DeviceIdentity& id = introduced.identity;
    if (identified == Identification::Unsupported)
        refuseDevice(id);
    gtk_label_set_text(GTK_LABEL(sharedUi().status_label),
                       firmwareIdentifier(id.model_code, id.firmware_major, id.firmware_minor).c_str());
    // The status already shows the firmware; returning 0 here leaves the session as it was, so the
    // caller keeps probing.
    if (identified == Identification::NoVariantReply)
        return 0;
    showVariantName(id);

    showSerialNumber(introduced.serial);

    teardownSession();  // a connection that was cut short may have left one
    const ButtonArea buttons = buildButtonArea();
    ConnectedUi ui;
    ui.button_area = named(buttons.area, "button-area");
    ui.write_button = named(buttons.write_button, "write-button");
    ui.notebook = named(buildSettingsNotebook(), "settings-notebook");
    setConnectedUi(ui);
    gtk_box_pack_start(GTK_BOX(main_box), ui.notebook, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(main_box), ui.button_area, TRUE, TRUE, 0);

    // A KV511 gets the shorter scroller (650 instead of 780), with width 990 either way; without a
    // scroller the size request is skipped.
    const int height = id.model_code == kModelKv511 ? kScrollerHeightKv511 : kScrollerHeightKv512;
    if (sharedUi().main_scroller)
        gtk_widget_set_size_request(sharedUi().main_scroller, kScrollerWidth, height);
    pumpEvents();
    loadConfiguration(LoadMode::AfterConnect);
    return 1;
}
