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

void addOperatingModeRow(int& counter, GtkWidget* page, bool kv512)
{
    GtkWidget* list = addListRow(counter, page, msg(OperatingMode), FieldId::OperatingMode,
                                 {msg(ModeAnaloguePager), msg(ModeOemCanVssPager)});
    if (!kv512)
        return;
    for (int mode : {ModeSilentAlarm, ModeFullAlarm, ModePlipMinusAlarm, ModePlipPlusAlarm})
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(list), msg(mode));
}

void addIgnoreCodeRow(int& counter, GtkWidget* page)
{
    GtkWidget* row = addNumberedRow(counter, page, msg(CanSignalIgnoreCode));
    const EntryField field = addEntryWithHandler(
        row, kSettingsFieldWidths, G_CALLBACK(+[](GtkEditable*, gpointer) { onIgnoreCodeChanged(); }), nullptr);
    gtk_widget_set_size_request(field.entry, kIgnoreCodeEntryWidth, kFieldHeight);
    keepIgnoreCodeEntry(field.entry);
}

}  // namespace

GtkWidget* buildMainPage()
{
    const bool kv512 = deviceIdentity().model_code == kModelKv512;
    ConfigurationRecord record = currentRecord();
    for (FieldId field : kPageFields)
        record.setReference(field, 0);
    adoptRecord(std::move(record));

    GtkWidget* page = gtk_vbox_new(FALSE, 0);
    int counter = 1;

    addOperatingModeRow(counter, page, kv512);
    buildVehicleSection(counter, page);
    addListRow(counter, page, msg(GreyWireActiveSignal), FieldId::GreyWireActiveSignal,
               {msg(ConnectedToGroundNo), msg(ConnectedToPositiveNo), msg(DisconnectedFromGroundNc),
                msg(DisconnectedFromPositiveNc)});
    // The lengths read the same in every language.
    addListRow(counter, page, msg(MinGreyWireSignalLength), FieldId::GreyWireMinLength,
               {"0", "200 ms", "500ms", "1.5s", "5s"});
    addListRow(counter, page, msg(HazardLightsOutputMode), FieldId::HazardLightsMode,
               {msg(HazardPerimeter), msg(HazardAnalogue), msg(HazardFiatControl)});
    addListRow(counter, page, msg(CanBusControl), FieldId::CanBusControl,
               {msg(CanControlDisabled), msg(CanControlHazardLights), msg(CanControlHazardWindows),
                msg(CanControlHazardWindowsLock), msg(CanControlHazardLock), msg(CanControlWindows),
                msg(CanControlWindowsLock), msg(CanControlLock)});
    if (kv512) {
        addListRow(counter, page, msg(AudibleConfirmation), FieldId::AudibleConfirmation,
                   {msg(PowerWindowsDisabled), msg(PowerWindowsEnabled)});
        addListRow(counter, page, msg(PowerWindows), FieldId::PowerWindows,
                   {msg(PowerWindowsDisabled), msg(PowerWindowsEnabled)});
        addPairRow(counter, page, "Rearming:", FieldId::Rearming);  // the same in every language
        addPairRow(counter, page, msg(DisarmingByVoranRemotesOnly), FieldId::DisarmingByRemotes);
    } else {
        counter += kKv512OnlyRows;
    }
    addIgnoreCodeRow(counter, page);
    addListRow(counter, page, msg(AntiHijackImmobiliserFunction), FieldId::AntiHijack,
               {msg(AntiHijackDisabled), msg(AntiHijackImmobilisedAfter30s),
                msg(AntiHijackImmobilisedIfNotMovingOrIgnitionOff), msg(AntiHijackImmobilisedIfIgnitionOff)});
    addPairRow(counter, page, msg(GpsModule), FieldId::GpsModule);
    addListRow(counter, page, msg(AuxConfiguration), FieldId::AuxMode,
               {msg(AuxNotConnected), msg(AuxMode1SwitchOn), msg(AuxMode2Pulse), msg(AuxMode3TrunkRelease),
                msg(AuxMode4ComingHome), msg(AuxMode5LeavingHome), msg(AuxMode6ComingLeavingHome),
                msg(AuxMode7AdditionalInput), msg(AuxMode8AdditionalSwitch), msg(AuxMode9ObdCutOff),
                msg(AuxMode10AutoStartSwitched), msg(AuxMode11PushToStart), msg(AuxMode12PushToStartPlus),
                msg(AuxMode13AutoStartPulse), msg(AuxMode14AutoStartStatusOnly), msg(AuxMode15FortinModule)});
    addListRow(counter, page, msg(Immobiliser), FieldId::Immobiliser,
               {msg(Off), msg(On), msg(OnAlarmingAfterIgnition), msg(OnAlarmingAfterDisarmDoorOpen)});
    GtkWidget* siren =
        addListRow(counter, page, msg(SirenType), FieldId::Siren, {msg(SirenAnalogue), msg(SirenAnaloguePulsed)});
    setListIndex(siren, currentRecord().reference(FieldId::Siren));

    gtk_widget_show(page);
    keepMainPage(page);
    return page;
}
