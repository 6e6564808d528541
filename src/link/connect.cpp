/*
 * Handles a device's identity reply. It checks the model and hardware variant, fills the main
 * window's firmware, variant and serial labels, then builds the connected UI (settings notebook
 * and button area) into the main box and loads the configuration. Each query sends a command and
 * then calls awaitReply. An unsupported device ends the program through the message box.
 * teardownConnectedUi undoes the build and runs before every new build.
 */
#include "link/connect.h"

#include <cstdint>

#include "config/notebook.h"
#include "config/transfer.h"
#include "i18n/messages.h"
#include "link/commands.h"
#include "link/identity.h"
#include "link/link.h"
#include "link/link_state.h"
#include "ui/builders.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/shared.h"

namespace {

constexpr int kReplyAttempts = 99;
constexpr int kButtonPadding = 3;
constexpr int kCentringLabelSize = 5;

ConnectedUi& connected()
{
    static ConnectedUi ui;
    return ui;
}

// Exchanges until a frame with `code` arrives, at most kReplyAttempts times.
bool awaitReply(uint8_t code)
{
    // Frames with another code are skipped rather than treated as failures, and every exchange
    // counts as an attempt whatever it returns. After 99 attempts the result is false.
    for (int i = 0; i < kReplyAttempts; ++i) {
        if (linkExchange() == 1 && linkResponse().code() == code)
            return true;
    }
    return false;
}

[[noreturn]] void refuseDevice(const DeviceIdentity& id)
{
    const std::string text = formatText(msg(FirmwareVersionNotSupported), id.model_code, id.firmware_major,
                                        id.firmware_minor, id.hardware_family, id.hardware_variant);
    // Set before the message is shown, so dismissing it ends the program with status 0.
    setExitAfterMessage(true);
    showMessage(text.c_str());
    if (sharedUi().main_window) {
        gtk_widget_destroy(sharedUi().main_window);
        sharedUi().main_window = nullptr;
    }
    // Dismissing the message ends the program.
    for (;;)
        gtk_main_iteration();
}

void showSerialNumber()
{
    linkSend(command::SerialNumberQuery, nullptr, 0);
    if (!awaitReply(reply::Generic))
        return;  // the label keeps its text
    // The four data bytes are assembled least significant first: 0x01 0x00 0x00 0x00 gives 1, and
    // four 0xFF bytes give -1.
    const int32_t serial = static_cast<int32_t>(static_cast<uint32_t>(linkResponse().dataByte(0)) |
                                                static_cast<uint32_t>(linkResponse().dataByte(1)) << 8 |
                                                static_cast<uint32_t>(linkResponse().dataByte(2)) << 16 |
                                                static_cast<uint32_t>(linkResponse().dataByte(3)) << 24);
    // -1 means no serial number, so the label is emptied instead of showing it.
    const std::string text = serial == -1 ? std::string() : formatText(msg(DeviceSerialNumber), serial);
    gtk_label_set_text(GTK_LABEL(sharedUi().serial_label), text.c_str());
}

GtkWidget* addAreaButton(GtkWidget* column, int message)
{
    GtkWidget* button = newWideButton(msg(message));
    gtk_box_pack_start(GTK_BOX(column), button, FALSE, FALSE, kButtonPadding);
    return button;
}

GtkWidget* newColumn(GtkWidget* row)
{
    GtkWidget* column = gtk_vbox_new(FALSE, 1);
    gtk_box_pack_start(GTK_BOX(row), column, FALSE, FALSE, 0);
    return column;
}

// Four columns of 200x30 buttons, vertically centred between two spacers.
GtkWidget* buildButtonArea()
{
    GtkWidget* row = gtk_hbox_new(FALSE, 1);

    GtkWidget* column1 = newColumn(row);
    addAreaButton(column1, SignalMonitor);
    g_signal_connect(addAreaButton(column1, DefaultSettings), "clicked",
                     G_CALLBACK(+[](GtkButton*, gpointer) { loadConfiguration(LoadMode::Defaults); }), nullptr);

    GtkWidget* column2 = newColumn(row);
    addAreaButton(column2, AlarmMemory);
    // An empty label takes the place of a second button, keeping the rows of the four columns
    // aligned.
    gtk_box_pack_start(GTK_BOX(column2), newLabel(""), FALSE, FALSE, kButtonPadding);

    GtkWidget* column3 = newColumn(row);
    addAreaButton(column3, Diagnostics);
    g_signal_connect(addAreaButton(column3, Read), "clicked",
                     G_CALLBACK(+[](GtkButton*, gpointer) { loadConfiguration(LoadMode::Read); }), nullptr);

    GtkWidget* column4 = newColumn(row);
    addAreaButton(column4, RfBleModule);
    // The Write button is kept in ConnectedUi so that other code can reach it through
    // connectedUi().
    connected().write_button = addAreaButton(column4, Write);
    g_signal_connect(connected().write_button, "clicked",
                     G_CALLBACK(+[](GtkButton*, gpointer) { writeConfiguration(); }), nullptr);

    GtkWidget* area = gtk_vbox_new(FALSE, 0);
    GtkWidget* top = newLabel("");
    gtk_widget_set_size_request(top, kCentringLabelSize, kCentringLabelSize);
    GtkWidget* bottom = newLabel("");
    gtk_widget_set_size_request(bottom, kCentringLabelSize, kCentringLabelSize);
    // The two spacers expand and fill while the button row does not, so the row sits centred
    // vertically in whatever height the area gets.
    gtk_box_pack_start(GTK_BOX(area), top, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(area), row, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(area), bottom, TRUE, TRUE, 0);
    gtk_widget_show_all(area);
    return area;
}

}  // namespace

IdentifyResult deviceIdentify()
{
    linkSend(command::HardwareVariantQuery, nullptr, 0);
    // A missing variant reply leaves the identity as it was. deviceConnect treats it as a quiet
    // failure, not a refusal.
    if (!awaitReply(reply::Generic))
        return NoVariantReply;
    DeviceIdentity& id = deviceIdentity();
    id.hardware_family = linkResponse().dataByte(0);
    id.hardware_variant = linkResponse().dataByte(1);
    const VariantInfo variant = variantInfo(id.hardware_family, id.hardware_variant);
    if (!variant.supported)
        return UnsupportedHardware;
    id.model_code = variant.model;
    // A negative nameMessage means the variant has no name, so its number is shown: variant 3
    // gives "(3)".
    const std::string name = variant.nameMessage >= 0 ? formatText("(%s)", msg(variant.nameMessage))
                                                      : formatText("(%d)", id.hardware_variant);
    gtk_label_set_text(GTK_LABEL(sharedUi().variant_label), name.c_str());
    return Identified;
}

int deviceConnect(GtkWidget* main_box)
{
    DeviceIdentity& id = deviceIdentity();
    takeIdentityResponse(id, linkResponse().data(), linkResponse().dataLength());

    // Only this model code goes on to variant identification; every other code leads to
    // refuseDevice.
    bool supported = id.model_code == kModelKv512;
    IdentifyResult identified = Identified;
    if (supported) {
        identified = deviceIdentify();
        // Only unsupported hardware refuses the device. With no variant reply the firmware
        // identifier is still shown, then deviceConnect returns 0 before building anything.
        if (identified == UnsupportedHardware)
            supported = false;
        else
            gtk_label_set_text(GTK_LABEL(sharedUi().status_label),
                               firmwareIdentifier(id.model_code, id.firmware_major, id.firmware_minor).c_str());
    }
    if (!supported)
        refuseDevice(id);
    if (identified == NoVariantReply)
        return 0;

    showSerialNumber();

    teardownConnectedUi();  // a connection that was cut short may have left one
    connected().button_area = buildButtonArea();
    connected().notebook = buildSettingsNotebook();
    gtk_box_pack_start(GTK_BOX(main_box), connected().notebook, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(main_box), connected().button_area, TRUE, TRUE, 0);

    const int height = id.model_code == kModelKv511 ? kScrollerHeightKv511 : kScrollerHeightKv512;
    if (sharedUi().main_scroller)
        gtk_widget_set_size_request(sharedUi().main_scroller, kScrollerWidth, height);
    // Runs the pending toolkit iterations so the new notebook and buttons are drawn before the
    // link is marked connected and the configuration load begins.
    pumpEvents();
    setLinkState(Connected);
    loadConfiguration(LoadMode::AfterConnect);
    return 1;
}

const ConnectedUi& connectedUi()
{
    return connected();
}

void teardownConnectedUi()
{
    ConnectedUi& ui = connected();
    // Destroying the notebook also forgets the page widgets and the vehicle selection.
    if (ui.notebook)
        gtk_widget_destroy(ui.notebook);
    if (ui.button_area)
        gtk_widget_destroy(ui.button_area);
    // Resetting to a default ConnectedUi clears every stored widget pointer, so a second teardown
    // does nothing and the next build starts empty.
    ui = ConnectedUi();
}
