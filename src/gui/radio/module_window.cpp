/*
 * Builds and runs the BLE module window: device rows with button, type, battery and signal icons,
 * plus the register, erase, reset and name controls. A single static ModuleWindowState holds the
 * widgets, the poller and what each row currently shows, and the window counts as open while its
 * toplevel pointer is set. openModuleWindow reads the module version, builds the window and fills
 * it through openModuleTalk and refreshDeviceList. After that, moduleWindowTick applies each
 * update the poller takes, and every failed module exchange it meets closes the window.
 * closeModuleWindow destroys an open window and resumes radio work.
 */
#include "gui/radio/module_window.h"

#include <gtk/gtk.h>

#include <string>

#include "gui/ui/session_windows.h"
#include "core/i18n/messages.h"
#include "core/i18n/utf8_text.h"
#include "device/link/device_operation.h"
#include "platform/clock.h"
#include "device/radio/ble_module.h"
#include "device/radio/ble_module_talk.h"
#include "gui/radio/module_icons.h"
#include "gui/radio/module_window_state.h"
#include "device/radio/radio_state.h"
#include "gui/ui/builders.h"
#include "gui/ui/dialogs.h"
#include "core/ui/format.h"
#include "gui/ui/shared.h"

namespace {

constexpr int kLeftMargin = 15;
constexpr int kRowGap = 5;
constexpr int kButtonsWidth = 165;      // button icons and spacer together
constexpr int kIconSize = 33;
constexpr int kNameWidth = 207;
constexpr int kBatteryWidth = 53;
constexpr int kBatteryHeight = 25;
constexpr int kSignalWidth = 58;
constexpr int kEraseWidth = 50;
constexpr int kHeaderHeight = 25;
constexpr int kHeaderNameWidth = 240;
constexpr int kHeaderBlankWidth = 190;
constexpr int kHeaderRssiWidth = 50;
constexpr int kStatusWidth = 900;
constexpr int kStatusHeight = 50;
constexpr int kCaptionWidth = 350;
constexpr int kNameEntryWidth = 180;
constexpr int kNameButtonWidth = 150;
constexpr int kNameRowHeight = 20;
constexpr int kStatusRows = 8;           // rows the status report has bits for
// GdkColor fields are pixel, red, green and blue. kGreen is the background of a name button whose
// device is reported active.
const GdkColor kBlack{0, 0, 0, 0};
const GdkColor kGreen{0, 0, 0xD000, 0};
const GdkColor kRed{0, 0xFFFF, 0, 0};

// Widgets of one device row. fillRow shows the name and erase buttons and hides their
// placeholders, and blankRowsFromCount does the reverse, so the row keeps its width either way.
struct ModuleRowWidgets {
    GtkWidget* icon_box = nullptr;        // up to five button icons
    GtkWidget* spacer = nullptr;          // tops the icons up to 165 pixels
    GtkWidget* name_button = nullptr;
    GtkWidget* name_placeholder = nullptr;
    GtkWidget* type_slot = nullptr;       // each slot holds one icon or placeholder
    GtkWidget* battery_slot = nullptr;
    GtkWidget* signal_slot = nullptr;
    GtkWidget* signal_label = nullptr;
    GtkWidget* erase_button = nullptr;
    GtkWidget* erase_placeholder = nullptr;
    // The row's button icon images, packed in icon_box; a slot is null where no icon is drawn.
    GtkWidget* buttons[kMaxButtons] = {};
};

struct ModuleWindowWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* info_label = nullptr;
    ModuleRowWidgets rows[kDeviceRows];
    GtkWidget* erase_all_button = nullptr;
    GtkWidget* register_button = nullptr;
    GtkWidget* reset_button = nullptr;
    GtkWidget* status_label = nullptr;
    GtkWidget* joker_label = nullptr;
    GtkWidget* name_caption = nullptr;
    GtkWidget* name_entry = nullptr;
    GtkWidget* change_button = nullptr;
    GtkWidget* default_button = nullptr;
};

// Kept in a static across openings, so openModuleWindow resets the fields it depends on before
// building a new window.
struct ModuleWindowState {
    ModuleWindowWidgets widgets;
    // The rhythm of the module's status and activity reads, and what it
    // depends on: whether a registration runs, how many devices are paired.
    BleModulePoller poller;
    // Taken from the list summary; knownDevices reports it to the registration step.
    int device_capacity = 0;
    // The name length limit the module sent while opening; moduleNameEdit passes it to the name
    // change.
    int name_limit = 0;
    unsigned filled_rows = 0;   // bit r: row r's record has been read
    // types and button_counts are copied from each row's record by fillRow and read by
    // drawButtonIcons for every later activity report.
    int types[kDeviceRows] = {};
    int button_counts[kDeviceRows] = {};
    // What the rows show, so that a report that changes nothing redraws
    // nothing: the icon in each filled button slot, and the green name buttons.
    BleIcon button_icons[kDeviceRows][kMaxButtons] = {};
    bool highlighted[kDeviceRows] = {};
    // The module's name as it sent it, and as the name entry shows it (valid
    // UTF-8). "Change" sends the module's own bytes unless the entry was edited.
    std::string name_received;
    std::string name_shown;
};

ModuleWindowState& moduleWindow()
{
    static ModuleWindowState state;
    return state;
}

// Every openness check goes through this pointer: forgetWidgets clears it together with the other
// widgets.
bool isOpen()
{
    return moduleWindow().widgets.window != nullptr;
}

// No bounds check here: callers pass rows below kDeviceRows.
ModuleRowWidgets& rowWidgets(int row)
{
    return moduleWindow().widgets.rows[row];
}

// A slot holds exactly one icon or placeholder; replacing destroys the old one.
void fillSlot(GtkWidget* slot, GtkWidget* content)
{
    if (GtkWidget* old = gtk_bin_get_child(GTK_BIN(slot)))
        gtk_widget_destroy(old);
    gtk_container_add(GTK_CONTAINER(slot), content);
    // A new GTK widget starts hidden, and the slot may already be on screen, so the content is
    // shown explicitly.
    gtk_widget_show(content);
}

GtkWidget* newSlot(GtkWidget* content)
{
    // Centred with a scale of 0, so the icon keeps its requested size instead of stretching.
    GtkWidget* slot = gtk_alignment_new(0.5f, 0.5f, 0.0f, 0.0f);
    gtk_container_add(GTK_CONTAINER(slot), content);
    return slot;
}

GtkWidget* sizedLabel(const char* text, int width, int height, PangoFontDescription* font = nullptr)
{
    GtkWidget* label = gtk_label_new(text);
    gtk_widget_set_size_request(label, width, height);
    if (font)
        gtk_widget_modify_font(label, font);
    return label;
}

void pack(GtkWidget* box, GtkWidget* widget)
{
    gtk_box_pack_start(GTK_BOX(box), widget, FALSE, FALSE, 0);
}

// A style change redraws the button: made only when the colour changes.
void setNameHighlight(int row, bool on)
{
    bool& shown = moduleWindow().highlighted[row];
    GtkWidget* button = rowWidgets(row).name_button;
    if (!button || shown == on)
        return;
    // Only the insensitive state is coloured, because buildRow makes the name button insensitive;
    // null restores the default background.
    gtk_widget_modify_bg(button, GTK_STATE_INSENSITIVE, on ? &kGreen : nullptr);
    shown = on;
}

void destroyButtonIcons(int row)
{
    // Destroying an image also takes it out of icon_box; the slot is then cleared so that
    // drawButtonIcons sees it as empty.
    for (GtkWidget*& slot : rowWidgets(row).buttons) {
        if (slot)
            gtk_widget_destroy(slot);
        slot = nullptr;
    }
}

// Pumps the pending events; false when the window went meanwhile.
bool pumpAndCheck()
{
    pumpEvents();
    return isOpen();
}

// Declared ahead because kRoutines refers to it.
void moduleWindowTick();

// The button slots and every other widget go with the toplevel.
void forgetWidgets()
{
    // Clearing the widgets makes isOpen false. The registering flag is dropped too, so a later
    // window does not start in the registering state.
    ModuleWindowState& m = moduleWindow();
    m.widgets = ModuleWindowWidgets();
    m.poller.registering = false;
}

// Hooks handed to the session-window code: the poller whose updates moduleWindowTick takes, the
// per-pass refresh, and the close and forget routines.
constexpr SessionWindowRoutines kRoutines{
    .which = SessionWindow::ModuleWindow,
    .poller = []() -> FramePoller* { return &moduleWindow().poller; },
    .refresh = moduleWindowTick,
    .close = closeModuleWindow,
    // During its own exchanges closing is the user's cancel, which they look out for. During another
    // operation the resume command would take that one's reply: the window stays, as the RF monitor's does.
    .close_by_frame = [] {
        if (activityRunning(DeviceActivity::ModuleExchange))
            closeModuleWindow();
        else
            runDeviceOperation(closeModuleWindow);
    },
    .forget = forgetWidgets,
};

void resetModule()
{
    busyBegin();
    // The window is closed before the reset starts, so the reset's event pumping has no module
    // window to reach. The callback pumps pending events and always returns true.
    closeModuleWindow();
    resetBleModule([] {
        pumpEvents();
        return true;
    });
    busyEnd();
    requestRadioReopen();  // the main loop detects the module again and reopens the window
}

GtkWidget* buildRow(GtkWidget* column, int row)
{
    ModuleRowWidgets& w = rowWidgets(row);
    // Row widgets are named like "module-row-3-erase".
    const std::string prefix = "module-row-" + std::to_string(row) + "-";
    const auto name = [&prefix](GtkWidget* widget, const char* part) { return named(widget, (prefix + part).c_str()); };
    GtkWidget* line = gtk_hbox_new(FALSE, 0);
    w.icon_box = name(gtk_hbox_new(FALSE, 0), "buttons");
    pack(line, w.icon_box);
    w.spacer = name(newIconPlaceholder(kButtonsWidth, kIconSize), "spacer");
    pack(line, w.spacer);

    w.name_button = name(gtk_button_new_with_label(""), "name");
    gtk_widget_set_size_request(w.name_button, kNameWidth, kIconSize);
    // Insensitive so it never takes a click. fillRow keeps its text black, and setNameHighlight
    // colours its background.
    gtk_widget_set_sensitive(w.name_button, FALSE);
    // no_show_all keeps the name and erase buttons hidden when all of the window's children are
    // shown, so a new row starts with its placeholders.
    gtk_widget_set_no_show_all(w.name_button, TRUE);
    pack(line, w.name_button);
    w.name_placeholder = name(newIconPlaceholder(kNameWidth, kIconSize), "name-placeholder");
    pack(line, w.name_placeholder);

    w.type_slot = name(newSlot(newIconPlaceholder(kIconSize, kIconSize)), "type");
    pack(line, w.type_slot);
    w.battery_slot = name(newSlot(newIconPlaceholder(kBatteryWidth, kBatteryHeight)), "battery");
    pack(line, w.battery_slot);
    w.signal_slot = name(newSlot(newIconPlaceholder(kSignalWidth, kIconSize)), "signal");
    pack(line, w.signal_slot);
    w.signal_label = name(gtk_label_new(""), "rssi");
    gtk_widget_modify_font(w.signal_label, sharedUi().font_large);
    gtk_widget_set_size_request(w.signal_label, kHeaderRssiWidth, kIconSize);
    pack(line, w.signal_label);

    w.erase_button = name(gtk_button_new_with_label(msg(MessageId::Erase)), "erase");
    gtk_widget_set_size_request(w.erase_button, kEraseWidth, kIconSize);
    gtk_widget_set_no_show_all(w.erase_button, TRUE);
    pack(line, w.erase_button);
    w.erase_placeholder = name(newIconPlaceholder(kEraseWidth, kIconSize), "erase-placeholder");
    pack(line, w.erase_placeholder);

    pack(column, line);
    // An empty label of height kRowGap spaces the rows; a width of -1 leaves the width unset.
    pack(column, newIconPlaceholder(-1, kRowGap));
    return line;
}

void buildWindow()
{
    ModuleWindowWidgets& w = moduleWindow().widgets;
    // A stale true would make setNameHighlight(row, true) return early and leave the new button
    // uncoloured.
    for (bool& on : moduleWindow().highlighted)
        on = false;  // new name buttons have the default background
    w.window = named(newSessionWindow(msg(MessageId::BleRadioModule)), "module-window");

    // A stretched alignment whose only role is the left padding of kLeftMargin.
    GtkWidget* margin = gtk_alignment_new(0.0f, 0.0f, 1.0f, 1.0f);
    gtk_alignment_set_padding(GTK_ALIGNMENT(margin), 0, 0, kLeftMargin, 0);
    gtk_container_add(GTK_CONTAINER(w.window), margin);
    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(margin), column);

    w.info_label = named(gtk_label_new(""), "module-window-identity");
    gtk_widget_modify_font(w.info_label, sharedUi().font_large);
    pack(column, w.info_label);

    GtkWidget* header = gtk_hbox_new(FALSE, 0);
    PangoFontDescription* bold = sharedUi().font_bold;
    pack(header, sizedLabel(msg(MessageId::Buttons), kButtonsWidth, kHeaderHeight, bold));
    pack(header, sizedLabel(msg(MessageId::RemoteName), kHeaderNameWidth, kHeaderHeight, bold));
    // A blank header cell over the type, battery and signal icons, so that the RSSI title sits
    // above the signal label.
    pack(header, sizedLabel("", kHeaderBlankWidth, kHeaderHeight, bold));
    pack(header, sizedLabel("RSSI", kHeaderRssiWidth, kHeaderHeight, bold));
    pack(column, header);

    for (int row = 0; row < kDeviceRows; ++row)
        buildRow(column, row);

    GtkWidget* buttons = gtk_hbox_new(FALSE, 0);
    w.erase_all_button = named(gtk_button_new_with_label(msg(MessageId::EraseAll)), "module-window-erase-all");
    pack(buttons, w.erase_all_button);
    w.register_button = named(gtk_button_new_with_label(msg(MessageId::RegisterRemote)), "module-window-register");
    gtk_widget_set_size_request(w.register_button, kWideButtonWidth, kWideButtonHeight);
    pack(buttons, w.register_button);
    w.reset_button = named(gtk_button_new_with_label(msg(MessageId::ResetModule)), "module-window-reset");
    pack(buttons, w.reset_button);
    pack(column, buttons);

    w.status_label = named(sizedLabel("", kStatusWidth, kStatusHeight), "module-window-status");
    gtk_misc_set_alignment(GTK_MISC(w.status_label), 0.0f, 0.5f);
    pack(column, w.status_label);
    w.joker_label = named(gtk_label_new(""), "module-window-joker-warning");
    gtk_widget_modify_font(w.joker_label, bold);
    gtk_widget_modify_fg(w.joker_label, GTK_STATE_NORMAL, &kRed);
    pack(column, w.joker_label);
    // A fixed warning that stays below the status for as long as the window is open.
    pack(column, gtk_label_new(msg(MessageId::WarningRemotesInactiveWhileOpen)));

    // The name row appears once the module has told its name limit.
    GtkWidget* nameRow = gtk_hbox_new(FALSE, 0);
    w.name_caption = named(sizedLabel("", kCaptionWidth, kHeaderHeight), "module-window-name-caption");
    w.name_entry = named(gtk_entry_new(), "module-window-name");
    gtk_widget_set_size_request(w.name_entry, kNameEntryWidth, kNameRowHeight);
    w.change_button = named(gtk_button_new_with_label(msg(MessageId::Change)), "module-window-change-name");
    gtk_widget_set_size_request(w.change_button, kNameButtonWidth, kNameRowHeight);
    w.default_button = named(gtk_button_new_with_label(msg(MessageId::DefaultLabel)), "module-window-default-name");
    gtk_widget_set_size_request(w.default_button, kNameButtonWidth, kNameRowHeight);
    // Hidden until showNameRow runs, because no_show_all keeps them out of a show of all children.
    for (GtkWidget* widget : {w.name_caption, w.name_entry, w.change_button, w.default_button}) {
        gtk_widget_set_no_show_all(widget, TRUE);
        pack(nameRow, widget);
    }
    pack(column, nameRow);

    // Connected once every widget exists: a handler may touch any of them.
    for (int row = 0; row < kDeviceRows; ++row) {
        // The row index travels as the signal's user data and is unpacked with GPOINTER_TO_INT.
        g_signal_connect(w.rows[row].erase_button, "clicked",
                         G_CALLBACK(+[](GtkButton*, gpointer data) { onEraseRowClicked(GPOINTER_TO_INT(data)); }),
                         GINT_TO_POINTER(row));
    }
    g_signal_connect(w.erase_all_button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer) { onEraseAllClicked(); }),
                     nullptr);
    g_signal_connect(w.register_button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer) { onRegisterClicked(); }),
                     nullptr);
    // Reset is ignored while one of the window's own exchanges runs; otherwise it is queued
    // through runDeviceOperation like the other buttons.
    g_signal_connect(w.reset_button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer) {
                         if (!activityRunning(DeviceActivity::ModuleExchange))
                             runDeviceOperation(resetModule);
                     }),
                     nullptr);
    g_signal_connect(w.change_button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer) { onChangeNameClicked(); }),
                     nullptr);
    g_signal_connect(w.default_button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer) { onDefaultNameClicked(); }),
                     nullptr);
    // Shown only after every handler is connected.
    showSessionWindow(w.window, kRoutines);
}

void showNameRow(int limit)
{
    ModuleWindowWidgets& w = moduleWindow().widgets;
    // The caption is formatted with the limit the module sent.
    gtk_label_set_text(GTK_LABEL(w.name_caption), formatText(msg(MessageId::BluetoothModuleNameMax), limit).c_str());
    for (GtkWidget* widget : {w.name_caption, w.name_entry, w.change_button, w.default_button})
        gtk_widget_show(widget);
}

// The identity and the device list; false at the first module command that failed.
bool fillWindow(const std::string& version)
{
    // Held across both the opening exchange and the list read.
    const ModuleWork work;
    setModuleStatus(msg(MessageId::FetchingBleModuleConfiguration));
    ModuleOpeningSteps steps;
    // Each pause pumps events and reports false when the user has closed the window meanwhile.
    steps.pause = pumpAndCheck;
    steps.identity = [&version](const ModuleIdentity& identity) {
        // Only the first four bytes of the one-wire ID are shown next to the module's version, MAC
        // and ID.
        const OnewireId& onewire = onewireId();
        gtk_label_set_text(GTK_LABEL(moduleWindow().widgets.info_label),
                           formatText(msg(MessageId::BleRadioModuleInfo), validUtf8(version).c_str(),
                                      validUtf8(identity.mac).c_str(), validUtf8(identity.id).c_str(), onewire[0],
                                      onewire[1], onewire[2], onewire[3])
                               .c_str());
    };
    steps.nameLimit = [](int limit) {
        moduleWindow().name_limit = limit;
        showNameRow(limit);
    };
    // The device list is read only after the opening talk succeeded.
    return openModuleTalk(steps) && refreshDeviceList();
}

// Shows a record that came in row `row` and draws its idle buttons.
void fillRow(int row, const DeviceRecord& record)
{
    ModuleWindowState& m = moduleWindow();
    m.types[row] = record.type;
    m.button_counts[row] = buttonCount(record.type);
    ModuleRowWidgets& w = rowWidgets(row);
    gtk_button_set_label(GTK_BUTTON(w.name_button), validUtf8(record.name).c_str());
    // The name stays readable black although the button never takes a click;
    // setting the label makes a new child, so it is coloured each time.
    gtk_widget_modify_fg(gtk_bin_get_child(GTK_BIN(w.name_button)), GTK_STATE_INSENSITIVE, &kBlack);
    gtk_widget_hide(w.name_placeholder);
    gtk_widget_hide(w.erase_placeholder);
    gtk_widget_show(w.name_button);
    gtk_widget_show(w.erase_button);
    fillSlot(w.type_slot, newIconImage(typeIconImage(typeIcon(record.type, record.variant))));
    // The row is marked filled before drawing, so drawButtonIcons does not read its record again.
    m.filled_rows |= 1u << row;
    // No press and no alternate: the row starts with idle button icons.
    drawButtonIcons(row, 0, 0);
}

void applyStatusRows(unsigned bits)
{
    // Only rows 0 to 7 have status bits. Bit r sets or clears row r's highlight; for example, bits
    // 0x05 highlight rows 0 and 2 and clear the rest.
    for (int row = 0; row < kStatusRows; ++row)
        setNameHighlight(row, (bits >> row) & 1u);
}

void showActivity(const Activity& a)
{
    ModuleWindowState& m = moduleWindow();
    // Rows beyond those filled for the current device count take no part in a report.
    const int rows = rowsToFill(m.poller.deviceCount);
    // A press on a shown row updates that row's battery, signal icon, RSSI number and highlight; a
    // later status report without its bit clears the highlight.
    if (a.pressed != 0 && a.index < rows) {
        ModuleRowWidgets& w = rowWidgets(a.index);
        fillSlot(w.battery_slot, newIconImage(batteryIcon(batteryLevel(a.battery))));
        setNameHighlight(a.index, true);
        fillSlot(w.signal_slot, newIconImage(signalIcon(signalLevel(a.signal))));
        gtk_label_set_text(GTK_LABEL(w.signal_label), std::to_string(a.signal).c_str());
    }
    // Every filled row is redrawn, the pressed row with the press and every other row idle. The
    // loop stops if reading a missing row let the window close.
    for (int row = 0; row < rows && isOpen(); ++row)
        drawButtonIcons(row, row == a.index ? a.pressed : 0, a.alternate);
}

// Shows what the pass's module exchange brought; a failed one closes the window.
void moduleWindowTick()
{
    if (!isOpen())
        return;
    // Nothing to show unless the poller holds an update from this pass's exchange.
    const std::optional<ModuleTick> tick = moduleWindow().poller.takeUpdate();
    if (!tick)
        return;
    const ModuleWork work;
    switch (tick->work) {
    case TickWork::Nothing:
        return;
    case TickWork::PollRegistration:
        showRegistrationStep(tick->registration);
        return;
    case TickWork::ReadStatus:
        // A status read with no rows is a failed exchange.
        if (!tick->statusRows) {
            closeModuleWindow();
            return;
        }
        applyStatusRows(*tick->statusRows);
        return;
    case TickWork::ReadActivity:
        if (tick->activity.failed) {
            closeModuleWindow();
            return;
        }
        if (tick->activity.activity)  // a report the window cannot read shows nothing
            showActivity(*tick->activity.activity);
        return;
    }
}

}  // namespace

// Idle means the window is open and none of its own exchanges is running; the pairing controls
// refuse to start otherwise.
bool moduleWindowIdle()
{
    return isOpen() && !activityRunning(DeviceActivity::ModuleExchange);
}

DeviceSummary knownDevices()
{
    DeviceSummary known;
    // Both values come from the last list summary read by refreshDeviceList.
    known.count = moduleWindow().poller.deviceCount;
    known.capacity = moduleWindow().device_capacity;
    return known;
}

bool registering()
{
    return moduleWindow().poller.registering;
}

void showRegistering(bool on)
{
    ModuleWindowState& m = moduleWindow();
    // The poller's rhythm depends on this flag, so the label and the polling change together.
    m.poller.registering = on;
    gtk_button_set_label(GTK_BUTTON(m.widgets.register_button),
                         msg(on ? MessageId::StopRegisteringButton : MessageId::RegisterRemote));
}

bool askInModuleWindow(const char* question)
{
    return askQuestion(moduleWindow().widgets.window, question);
}

ModuleNameEdit moduleNameEdit()
{
    const ModuleWindowState& m = moduleWindow();
    ModuleNameEdit edit;
    // The entry is compared with name_shown, the UTF-8 form of the module's name. Unedited text
    // sends name_received, the module's own bytes, rather than the cleaned form.
    edit.typed = gtk_entry_get_text(GTK_ENTRY(m.widgets.name_entry));
    edit.to_send = edit.typed == m.name_shown ? m.name_received : edit.typed;
    edit.limit = m.name_limit;
    return edit;
}

void acceptModuleName(const ModuleNameEdit& edit)
{
    // After a change the module holds the bytes that were sent, and the entry shows what was
    // typed.
    moduleWindow().name_received = edit.to_send;
    moduleWindow().name_shown = edit.typed;
}

void setModuleStatus(const char* text)
{
    // Guarded because a status may be set after the window's widgets have been forgotten.
    if (GtkWidget* label = moduleWindow().widgets.status_label)
        gtk_label_set_text(GTK_LABEL(label), text);
}

void updateJokerWarning()
{
    // The warning shows once the paired count reaches kJokerWarningCount.
    if (GtkWidget* label = moduleWindow().widgets.joker_label)
        gtk_label_set_text(GTK_LABEL(label), moduleWindow().poller.deviceCount >= kJokerWarningCount
                                                 ? msg(MessageId::WarningSixJokersInRange)
                                                 : "");
}

bool refreshDeviceList()
{
    ModuleWindowState& m = moduleWindow();
    const ModuleWork work;
    // The busy state brackets the whole list read and ends on every path below.
    busyBegin();
    setModuleStatus(msg(MessageId::FetchingDeviceList));
    DeviceListSteps steps;
    // Each step returns false when the window has closed meanwhile.
    steps.summary = [&m](const DeviceSummary& summary) {
        if (!isOpen())
            return false;
        m.poller.deviceCount = summary.count;
        m.device_capacity = summary.capacity;
        updateJokerWarning();
        return true;
    };
    steps.name = [&m](const std::string& name) {
        if (!isOpen())
            return false;
        showModuleName(name);
        // A new name read starts the list again: each row stays unfilled until its record arrives.
        m.filled_rows = 0;
        return true;
    };
    steps.afterRecord = pumpAndCheck;
    // A row that cannot be read in its tries stays as it was.
    steps.row = fillRow;
    // Success needs a complete read with the window still open. On failure the fetching status is
    // left in place.
    const bool ok = rereadDeviceList(pumpAndCheck, steps) == ListRead::Read && isOpen();
    if (ok)
        setModuleStatus("");
    busyEnd();
    return ok;
}

void drawButtonIcons(int row, int pressed, int alternate)
{
    ModuleWindowState& m = moduleWindow();
    if (row < 0 || row >= kDeviceRows || !isOpen())
        return;
    // A row whose record has not been read yet is read here first; if that read fails, the row is
    // left as it was.
    if (!(m.filled_rows & (1u << row))) {
        const DeviceRow read = readDeviceRow(row, pumpAndCheck);
        if (read.outcome != RowRead::Read)
            return;
        fillRow(row, read.record);
        if (!isOpen())
            return;
    }
    ModuleRowWidgets& w = rowWidgets(row);
    const int count = m.button_counts[row];
    BleIcon wanted[kMaxButtons] = {};
    for (int button = 0; button < count; ++button) {
        const ButtonView view = buttonView(button, pressed, alternate);
        wanted[button] = buttonIcon(m.types[row], button, view.state);
        switch (view.note) {
        case PressNote::Untouched:
            break;
        case PressNote::Empty:
            setModuleStatus("");
            break;
        case PressNote::LockOpening:
            setModuleStatus(msg(MessageId::CentralLockOpening));
            break;
        case PressNote::LockClosing:
            setModuleStatus(msg(MessageId::CentralLockClosing));
            break;
        }
    }
    // Every activity report draws every row: a row already showing these
    // icons is left alone rather than rebuilt and redrawn.
    bool same = true;
    for (int button = 0; button < kMaxButtons && same; ++button) {
        const bool shown = w.buttons[button] != nullptr;
        // Same means each slot is filled exactly when its button exists, with the wanted icon. For
        // example, a count of 3 needs slots 0 to 2 filled and slots 3 and 4 empty.
        same = shown == (button < count) && (!shown || m.button_icons[row][button] == wanted[button]);
    }
    if (same)
        return;
    destroyButtonIcons(row);
    // GTK takes a width of 0 as 1: a row of five icons hides its spacer instead.
    const int spare = kButtonsWidth - kIconSize * count;
    gtk_widget_set_size_request(w.spacer, spare > 0 ? spare : 1, kIconSize);
    gtk_widget_set_visible(w.spacer, spare > 0);
    for (int button = 0; button < count; ++button) {
        GtkWidget* icon = newIconImage(wanted[button]);
        w.buttons[button] = icon;
        m.button_icons[row][button] = wanted[button];
        gtk_widget_show(icon);
        pack(w.icon_box, icon);
    }
}

void blankRowsFromCount()
{
    ModuleWindowState& m = moduleWindow();
    // Rows from the first one past the device count up to the last row return to the blank look of
    // a new row.
    for (int row = rowsToFill(m.poller.deviceCount); row < kDeviceRows; ++row) {
        ModuleRowWidgets& w = rowWidgets(row);
        destroyButtonIcons(row);
        gtk_widget_set_size_request(w.spacer, kButtonsWidth, kIconSize);
        gtk_widget_show(w.spacer);
        gtk_widget_hide(w.erase_button);
        gtk_widget_hide(w.name_button);
        gtk_widget_show(w.name_placeholder);
        gtk_widget_show(w.erase_placeholder);
        fillSlot(w.type_slot, newIconPlaceholder(kIconSize, kIconSize));
        // Clearing the bit makes a later drawButtonIcons read this row's record before drawing it.
        m.filled_rows &= ~(1u << row);
    }
    blankActivityFrom(rowsToFill(m.poller.deviceCount));
}

void blankActivityFrom(int first)
{
    if (!isOpen())
        return;
    // A negative start is taken as row 0.
    for (int row = first < 0 ? 0 : first; row < kDeviceRows; ++row) {
        ModuleRowWidgets& w = rowWidgets(row);
        fillSlot(w.battery_slot, newIconPlaceholder(kBatteryWidth, kBatteryHeight));
        fillSlot(w.signal_slot, newIconPlaceholder(kSignalWidth, kIconSize));
        gtk_label_set_text(GTK_LABEL(w.signal_label), "");
    }
}

void showModuleName(const std::string& received)
{
    ModuleWindowState& m = moduleWindow();
    m.name_received = received;
    // The raw name is kept for sending and its valid UTF-8 form for display, so moduleNameEdit can
    // tell an edit from the untouched name.
    m.name_shown = validUtf8(received);
    if (GtkWidget* entry = m.widgets.name_entry)
        gtk_entry_set_text(GTK_ENTRY(entry), m.name_shown.c_str());
}

void openModuleWindow()
{
    // An open window is only presented, without talking to the module.
    if (presentSessionWindow(SessionWindow::ModuleWindow))
        return;
    std::optional<std::string> version;
    {
        // RadioTalk is held only while busyBegin and the version read run; the busy state lasts
        // until a busyEnd below.
        const ActivityScope talking(DeviceActivity::RadioTalk);
        busyBegin();
        version = readModuleVersion();
    }
    if (version) {
        ModuleWindowState& m = moduleWindow();
        // Cleared before building so that a new window starts with no stale count, filled rows or
        // names.
        m.poller.registering = false;
        m.poller.deviceCount = 0;
        m.filled_rows = 0;
        m.name_received.clear();
        m.name_shown.clear();
        buildWindow();
        if (fillWindow(*version)) {
            busyEnd();
            m.poller.registering = false;
            return;
        }
        // Closed meanwhile by the user (its close routine resumed the radio):
        // a cancel, not a module failure.
        if (!isOpen()) {
            busyEnd();
            return;
        }
        closeModuleWindow();
    }
    // Reached when the version read failed, or when a module command failed while the window was
    // still open. The error is shown after the busy state ends, and then radio work resumes.
    busyEnd();
    showMessage(msg(MessageId::BleModuleCommunicationError));
    resumeRadioWork();
}

bool moduleWindowOpen()
{
    return isOpen();
}

void raiseModuleWindow()
{
    presentSessionWindow(SessionWindow::ModuleWindow);
}

void closeModuleWindow()
{
    if (!isOpen())
        return;
    // Radio work resumes only when a window was actually open.
    destroySessionWindow(SessionWindow::ModuleWindow);
    resumeRadioWork();
}
