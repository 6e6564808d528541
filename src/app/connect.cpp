/*
 * Brings a newly found device into the program. It identifies the device and shows its firmware in
 * the status label; an unsupported device never returns, and a device with no variant reply stops
 * there with 0. Otherwise it shows the variant and serial number, clears any earlier session,
 * builds and registers the notebook and button area, sizes the scroller for the model, marks the
 * link Connected and loads the configuration, returning 1.
 */
#include "app/connect.h"

#include <cstdint>
#include <optional>

#include "app/button_area.h"
#include "app/session.h"
#include "config/notebook.h"
#include "config/transfer.h"
#include "i18n/messages.h"
#include "link/device_query.h"
#include "link/identity.h"
#include "link/link.h"
#include "link/link_state.h"
#include "ui/builders.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/shared.h"

namespace {

[[noreturn]] void refuseDevice(const DeviceIdentity& id)
{
    const std::string text = formatText(msg(FirmwareVersionNotSupported), id.model_code, id.firmware_major,
                                        id.firmware_minor, id.hardware_family, id.hardware_variant);
    // The message is shown with exit-after-message set, and the loop below never ends on its own,
    // so this function never returns.
    setExitAfterMessage(true);
    showMessage(text.c_str());
    if (sharedUi().main_window) {
        gtk_widget_destroy(sharedUi().main_window);
        // The window is destroyed and also forgotten in the shared UI state.
        forgetMainWindow();
    }
    // Dismissing the message ends the program.
    for (;;)
        gtk_main_iteration();
}

void showSerialNumber()
{
    const std::optional<int32_t> serial = querySerialNumber();
    // A failed query leaves the label as it is, while the no-serial value clears it.
    if (!serial)
        return;  // the label keeps its text
    const std::string text = *serial == kNoSerialNumber ? std::string() : formatText(msg(DeviceSerialNumber), *serial);
    gtk_label_set_text(GTK_LABEL(sharedUi().serial_label), text.c_str());
}

void showVariantName(const DeviceIdentity& id)
{
    const VariantInfo variant = variantInfo(id.hardware_family, id.hardware_variant);
    // A known variant shows its name in parentheses, an unknown one its number, e.g. "(3)".
    const std::string name = variant.nameMessage >= 0 ? formatText("(%s)", msg(variant.nameMessage))
                                                      : formatText("(%d)", id.hardware_variant);
    gtk_label_set_text(GTK_LABEL(sharedUi().variant_label), name.c_str());
}

}  // namespace

int deviceConnect(GtkWidget* main_box)
{
    const Identification identified = identifyDevice();
    const DeviceIdentity& id = deviceIdentity();
    if (identified == Identification::Unsupported)
        refuseDevice(id);
    gtk_label_set_text(GTK_LABEL(sharedUi().status_label),
                       firmwareIdentifier(id.model_code, id.firmware_major, id.firmware_minor).c_str());
    // Only the firmware is shown then; no session is built.
    if (identified == Identification::NoVariantReply)
        return 0;
    showVariantName(id);

    showSerialNumber();

    teardownSession();  // a connection that was cut short may have left one
    const ButtonArea buttons = buildButtonArea();
    ConnectedUi ui;
    ui.button_area = buttons.area;
    ui.write_button = buttons.write_button;
    ui.notebook = buildSettingsNotebook();
    setConnectedUi(ui);
    gtk_box_pack_start(GTK_BOX(main_box), ui.notebook, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(main_box), ui.button_area, TRUE, TRUE, 0);

    // The scroller height depends on the model: KV511 or any other model.
    const int height = id.model_code == kModelKv511 ? kScrollerHeightKv511 : kScrollerHeightKv512;
    if (sharedUi().main_scroller)
        gtk_widget_set_size_request(sharedUi().main_scroller, kScrollerWidth, height);
    pumpEvents();
    // The link is marked Connected before the configuration is loaded.
    setLinkState(Connected);
    loadConfiguration(LoadMode::AfterConnect);
    return 1;
}
