#include "gui/config/cfg_pages.h"

#include <gtk/gtk.h>

#include "core/config/cfg_values.h"
#include "gui/config/page_handlers.h"
#include "gui/config/page_values.h"
#include "gui/config/page_widgets.h"
#include "core/config/record.h"
#include "core/i18n/messages.h"
#include "core/settings/settings.h"
#include "gui/ui/dialogs.h"
#include "gui/ui/file_chooser.h"
#include "gui/ui/shared.h"
#include "gui/config/vehicle_section.h"

namespace {

constexpr const char* kCfgPattern = "*.cfg";

// A file chooser for .cfg files in the remembered folder; the chosen path when
// accepted (the folder is remembered then), none otherwise.
std::optional<std::string> chooseCfgFile(GtkFileChooserAction action, MessageId title, MessageId acceptButton)
{
    FileChooserSetup setup;
    setup.title = msg(title);
    setup.parent = GTK_WINDOW(sharedUi().main_window);
    setup.action = action;
    setup.acceptLabel = msg(acceptButton);
    setup.pattern = kCfgPattern;
    setup.folder = SettingsFolder::Configuration;
    return runFileChooser(setup);
}

}  // namespace

CfgValues pageCfgValues()
{
    return cfgValuesOf(pageEdit().values, connectedVariant());
}

void showCfgLines(std::span<const CfgLine> lines)
{
    const DeviceVariant variant = connectedVariant();
    // The lines go over both what the pages show and the reference values, so
    // a field no line names keeps both, and with them its mark.
    ConfigurationEdit shown = pageEdit();
    ConfigurationEdit references = configurationEditOf(currentRecord().referenceValues());
    bool namesCarNumber = false;
    for (const CfgLine& line : lines) {
        applyCfgLine(shown, line, variant);
        applyCfgLine(references, line, variant);
        if (const CfgKeyEntry* entry = findCfgKey(line.key); entry && entry->kind == CfgKind::CarNumber)
            namesCarNumber = true;
    }
    for (BlockId block : kBlockOrder) {
        if (block != BlockId::SimPin)  // no file holds the SIM PIN
            showLoadedBlock(block, references.values, shown, variant);
    }
    // The car number names the vehicle; the "canlevel" line, wherever it
    // stood, re-selected the first row with that level, which may be another.
    if (namesCarNumber)
        selectVehicleOfCarNumber(shown.values[FieldId::CarNumber]);
    refreshFieldMarks();
}

void saveConfigurationAs(const std::string& chosenName)
{
    const std::string path = cfgFileNameWithExtension(chosenName);
    const DeviceVariant variant = connectedVariant();
    const ConfigurationValues shown = pageEdit().values;
    if (!writeCfgFile(path, cfgLinesInTableOrder(cfgValuesOf(shown, variant)))) {
        showMessage(msg(MessageId::CannotOpenFile));
        return;
    }
    // The saved values become the reference values, so the fields show no mark.
    ConfigurationRecord record = currentRecord();
    for (BlockId block : kBlockOrder)
        record.adoptBlock(block, shown, variant, ReferenceSource::Saved);
    adoptRecord(std::move(record));
    refreshFieldMarks();
    showMessage(msg(MessageId::ConfigurationWritten));
}

void loadConfigurationFrom(const std::string& path)
{
    const auto lines = readCfgFile(path);
    if (!lines) {
        showMessage(msg(MessageId::CannotOpenFile));
        return;
    }
    showCfgLines(*lines);
    showMessage(msg(MessageId::ConfigurationReadSuccessfully));
}

void saveConfigurationToFile()
{
    if (!pagesExist())
        return;
    if (const auto name = chooseCfgFile(GTK_FILE_CHOOSER_ACTION_SAVE, MessageId::WriteToDisk, MessageId::Save))
        saveConfigurationAs(*name);
}

void loadConfigurationFromFile()
{
    if (!pagesExist())
        return;
    if (const auto path = chooseCfgFile(GTK_FILE_CHOOSER_ACTION_OPEN, MessageId::ReadFromFile, MessageId::Open))
        loadConfigurationFrom(*path);
}
