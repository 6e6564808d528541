/*
 * Builds the main settings page. buildMainPage zeroes the references of the fields in kPageFields
 * in a copy of the record and adopts it. It then stacks numbered list and No/Yes rows in a
 * vertical box, with the vehicle section built in between. The device model, read once, decides
 * whether the operating mode list gets four more modes and whether four more rows are built; on
 * other models the row numbers of those four rows are skipped. The siren reference is not zeroed:
 * its list is set from that reference instead.
 */
#include <gtk/gtk.h>

#include "gui/config/option_widgets.h"
#include "gui/config/page_handlers.h"
#include "gui/config/page_rows.h"
#include "gui/config/page_widgets.h"
#include "gui/config/pages.h"
#include "core/config/record.h"
#include "core/i18n/messages.h"
#include "core/link/identity.h"
#include "gui/ui/builders.h"
#include "gui/config/vehicle_section.h"
#include "device/link/unit_state.h"

namespace {

// Narrower than the page's standard entry; addIgnoreCodeRow applies it after the entry is built.
constexpr int kIgnoreCodeEntryWidth = 50;
// Rows 9-12 exist on the KV512 only; other models keep their numbers free.
constexpr int kKv512OnlyRows = 4;

// The fields of this page: every reference starts at 0, except the siren's,
// which the siren list shows as it is.
constexpr FieldId kPageFields[] = {
    FieldId::OperatingMode,      FieldId::GreyWireActiveSignal, FieldId::HazardLightsMode, FieldId::CanBusControl,
    FieldId::AudibleConfirmation, FieldId::PowerWindows,       FieldId::AntiHijack,       FieldId::GpsModule,
    FieldId::Rearming,           FieldId::DisarmingByRemotes,   FieldId::CanBusIgnoreCode, FieldId::GreyWireMinLength,
    FieldId::AuxMode,            FieldId::Immobiliser,
};

// Options 0 and 1 exist on every model; on the KV512 the four alarm modes are appended as options
// 2 to 5, so the shared indices mean the same on both.
void addOperatingModeRow(int& counter, GtkWidget* page, bool kv512)
{
    // The returned list is kept so the KV512 modes can be appended to it.
    GtkWidget* list = addListRow(counter, page, msg(MessageId::OperatingMode), FieldId::OperatingMode,
                                 {msg(MessageId::ModeAnaloguePager), msg(MessageId::ModeOemCanVssPager)});
    if (!kv512)
        return;
    for (MessageId mode : {MessageId::ModeSilentAlarm, MessageId::ModeFullAlarm, MessageId::ModePlipMinusAlarm,
                           MessageId::ModePlipPlusAlarm})
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(list), msg(mode));
}

void addIgnoreCodeRow(int& counter, GtkWidget* page)
{
    GtkWidget* row = addNumberedRow(counter, page, msg(MessageId::CanSignalIgnoreCode));
    const EntryField field = addEntryWithHandler(
        row, kSettingsFieldWidths, G_CALLBACK(+[](GtkEditable*, gpointer) { onIgnoreCodeChanged(); }), nullptr);
    gtk_widget_set_size_request(field.entry, kIgnoreCodeEntryWidth, kFieldHeight);
    // onIgnoreCodeChanged reads it back as pageWidgets().ignore_code_entry.
    keepIgnoreCodeEntry(field.entry);
}

}  // namespace

GtkWidget* buildMainPage()
{
    // Read once; both the operating mode list and the four KV512 rows depend on it.
    const bool kv512 = deviceIdentity().model_code == kModelKv512;
    // Siren is left out of kPageFields, so its reference keeps the record's value and the siren
    // list is set from it further down.
    ConfigurationRecord record = currentRecord();
    for (FieldId field : kPageFields)
        record.setReference(field, 0);
    adoptRecord(std::move(record));

    GtkWidget* page = gtk_vbox_new(FALSE, 0);
    int counter = 1;

    addOperatingModeRow(counter, page, kv512);
    // Takes counter as well, so the vehicle section's rows continue the numbering.
    buildVehicleSection(counter, page);
    addListRow(counter, page, msg(MessageId::GreyWireActiveSignal), FieldId::GreyWireActiveSignal,
               {msg(MessageId::ConnectedToGroundNo), msg(MessageId::ConnectedToPositiveNo),
                msg(MessageId::DisconnectedFromGroundNc), msg(MessageId::DisconnectedFromPositiveNc)});
    // The lengths read the same in every language.
    addListRow(counter, page, msg(MessageId::MinGreyWireSignalLength), FieldId::GreyWireMinLength,
               {"0", "200 ms", "500ms", "1.5s", "5s"});
    addListRow(counter, page, msg(MessageId::HazardLightsOutputMode), FieldId::HazardLightsMode,
               {msg(MessageId::HazardPerimeter), msg(MessageId::HazardAnalogue), msg(MessageId::HazardFiatControl)});
    addListRow(counter, page, msg(MessageId::CanBusControl), FieldId::CanBusControl,
               {msg(MessageId::CanControlDisabled), msg(MessageId::CanControlHazardLights),
                msg(MessageId::CanControlHazardWindows), msg(MessageId::CanControlHazardWindowsLock),
                msg(MessageId::CanControlHazardLock), msg(MessageId::CanControlWindows),
                msg(MessageId::CanControlWindowsLock), msg(MessageId::CanControlLock)});
    // Only the KV512 builds these four rows; on other models refreshFieldMarks still calls their
    // handlers, which find no widget.
    if (kv512) {
        addListRow(counter, page, msg(MessageId::AudibleConfirmation), FieldId::AudibleConfirmation,
                   {msg(MessageId::PowerWindowsDisabled), msg(MessageId::PowerWindowsEnabled)});
        addListRow(counter, page, msg(MessageId::PowerWindows), FieldId::PowerWindows,
                   {msg(MessageId::PowerWindowsDisabled), msg(MessageId::PowerWindowsEnabled)});
        addPairRow(counter, page, "Rearming:", FieldId::Rearming);  // the same in every language
        addPairRow(counter, page, msg(MessageId::DisarmingByVoranRemotesOnly), FieldId::DisarmingByRemotes);
    } else {
        // With the counter at 9, for example, the KV512 numbers its four rows 9 to 12 and the
        // ignore code row 13. Other models jump straight from 9 to 13, so every later row keeps
        // the same number on both.
        counter += kKv512OnlyRows;
    }
    addIgnoreCodeRow(counter, page);
    addListRow(counter, page, msg(MessageId::AntiHijackImmobiliserFunction), FieldId::AntiHijack,
               {msg(MessageId::AntiHijackDisabled), msg(MessageId::AntiHijackImmobilisedAfter30s),
                msg(MessageId::AntiHijackImmobilisedIfNotMovingOrIgnitionOff),
                msg(MessageId::AntiHijackImmobilisedIfIgnitionOff)});
    addPairRow(counter, page, msg(MessageId::GpsModule), FieldId::GpsModule);
    addListRow(counter, page, msg(MessageId::AuxConfiguration), FieldId::AuxMode,
               {msg(MessageId::AuxNotConnected), msg(MessageId::AuxMode1SwitchOn), msg(MessageId::AuxMode2Pulse),
                msg(MessageId::AuxMode3TrunkRelease), msg(MessageId::AuxMode4ComingHome),
                msg(MessageId::AuxMode5LeavingHome), msg(MessageId::AuxMode6ComingLeavingHome),
                msg(MessageId::AuxMode7AdditionalInput), msg(MessageId::AuxMode8AdditionalSwitch),
                msg(MessageId::AuxMode9ObdCutOff), msg(MessageId::AuxMode10AutoStartSwitched),
                msg(MessageId::AuxMode11PushToStart), msg(MessageId::AuxMode12PushToStartPlus),
                msg(MessageId::AuxMode13AutoStartPulse), msg(MessageId::AuxMode14AutoStartStatusOnly),
                msg(MessageId::AuxMode15FortinModule)});
    addListRow(counter, page, msg(MessageId::Immobiliser), FieldId::Immobiliser,
               {msg(MessageId::Off), msg(MessageId::On), msg(MessageId::OnAlarmingAfterIgnition),
                msg(MessageId::OnAlarmingAfterDisarmDoorOpen)});
    GtkWidget* siren = addListRow(counter, page, msg(MessageId::SirenType), FieldId::Siren,
                                  {msg(MessageId::SirenAnalogue), msg(MessageId::SirenAnaloguePulsed)});
    // setListIndex takes the reference as an option index; a value outside 0..1, such as 2, leaves
    // the list with nothing chosen, and listIndex then reads -1.
    setListIndex(siren, currentRecord().reference(FieldId::Siren));

    gtk_widget_show(page);
    keepMainPage(page);
    return page;
}
