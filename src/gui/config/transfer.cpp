/*
 * Runs the read and the write of the configuration between the device and the settings pages.
 * loadConfiguration gives readConfiguration a per-block callback that updates the record's
 * references and the widgets, and selects the vehicle after GSM 2. writeConfiguration checks the
 * typed texts and keeps what passed as references. It then builds the values from the widgets and
 * writes block by block, adopting each written block. Both functions copy the current record,
 * change it and hand it back through adoptRecord.
 */
#include "gui/config/transfer.h"

#include <string>
#include <utility>

#include "core/config/cfg_values.h"
#include "core/config/checks.h"
#include "device/config/configuration_transfer.h"
#include "gui/config/page_handlers.h"
#include "gui/config/page_values.h"
#include "gui/config/page_widgets.h"
#include "core/config/record.h"
#include "core/i18n/messages.h"
#include "gui/ui/dialogs.h"
#include "core/ui/format.h"
#include "gui/ui/shared.h"
#include "gui/config/vehicle_section.h"

namespace {

void showCheckFailure(const WriteCheckResult& result)
{
    // Only the wrong-number message carries a phone index to format in; every other failure shows
    // its plain message.
    if (result.failedMessage == MessageId::WrongTelephoneNumber)
        showMessage(formatText(msg(MessageId::WrongTelephoneNumber), result.failedPhone).c_str());
    else
        showMessage(msg(*result.failedMessage));
}

// The checks leave behind reference values even when a later check fails:
// the KVPIN's once its check passed, the CAN level's once its check passed, the
// numbers only when all passed.
void adoptCheckedValues(const WriteCheckResult& result)
{
    ConfigurationRecord record = currentRecord();
    if (writeCheckPassed(result, WriteCheck::Kvpin))
        record.setReference(FieldId::Kvpin, result.kvpinValue);
    if (writeCheckPassed(result, WriteCheck::CanLevel))
        record.setReference(FieldId::CanLevel, result.canLevel);
    if (result.passed) {
        for (size_t phone = 0; phone < kPhoneEntryCount; ++phone)
            record.setPhoneNumber(phone, result.numbers[phone]);
    }
    adoptRecord(std::move(record));
}

void setShownInPart(bool inPart)
{
    ConfigurationRecord record = currentRecord();
    record.setShownInPart(inPart);
    adoptRecord(std::move(record));
}

// What goes into the blocks: the widgets, with the checked CAN level, ignore
// code and normalised numbers in place of the texts typed.
ConfigurationValues valuesToWrite(const WriteCheckResult& checked, int32_t phoneCount)
{
    ConfigurationValues values = pageValues();
    takeCheckedValues(values, checked, phoneCount);
    return values;
}

}  // namespace

void loadConfiguration(LoadMode mode)
{
    if (!pagesExist())
        return;
    const DeviceVariant variant = connectedVariant();
    ConfigurationValues values;
    // The same taken values serve as the references and, through configurationEditOf, as what the
    // widgets show.
    const auto showBlock = [&](BlockId block, const ConfigurationValues& taken) {
        showLoadedBlock(block, taken, configurationEditOf(taken), variant);
        // The vehicle lists are chosen from GSM 2's CAN level and car number, with the entry
        // rewritten to that level.
        if (block == BlockId::Gsm2)
            selectVehicle(taken[FieldId::CanLevel], taken[FieldId::CarNumber], CanLevelEntry::Rewrite);
    };
    const ConfigurationSource source =
        mode == LoadMode::Defaults ? ConfigurationSource::Defaults : ConfigurationSource::Device;
    const ConfigurationTransferResult result = readConfiguration(variant, source, values, showBlock);
    if (!result.ok()) {
        // What was loaded stays; the rest of the pages is not the device's.
        setShownInPart(true);
        showMessage(msg(result.outcome.message));
        return;
    }
    setShownInPart(false);
    refreshAllMarks();

    if (mode != LoadMode::AfterConnect)
        showMessage(msg(result.outcome.message));
}

void writeConfiguration()
{
    if (!pagesExist())
        return;
    // Pages that were only partly loaded ask before writing; declining stops here.
    if (currentRecord().shownInPart() &&
        !askQuestion(sharedUi().main_window, msg(MessageId::ConfigurationReadOnlyInPart)))
        return;

    const DeviceVariant variant = connectedVariant();
    const WriteCheckInput input = writeCheckInput(variant);
    const WriteCheckResult checked = runWriteChecks(input);
    adoptCheckedValues(checked);
    if (!checked.passed) {
        showCheckFailure(checked);
        return;
    }

    const ConfigurationValues values = valuesToWrite(checked, input.phoneCount);
    // The SIM PIN block is written only while its row is revealed; otherwise it is left.
    const SimPinBlock simPin = currentRecord().simPinRowRevealed() ? SimPinBlock::Write : SimPinBlock::Leave;
    const ConfigurationTransferResult result = writeConfigurationBlocks(
        variant, values, simPin, [&](BlockId block, const ConfigurationValues& written) {
            ConfigurationRecord record = currentRecord();
            record.adoptBlock(block, written, variant, ReferenceSource::Written);
            adoptRecord(std::move(record));
        });
    // A failed block write leaves the shown-in-part flag and the marks as they were; blocks
    // already written stay adopted.
    if (!result.ok()) {
        showMessage(msg(result.outcome.message));
        return;
    }
    setShownInPart(false);
    refreshAllMarks();
    showMessage(msg(result.outcome.message));
}
