#include "config/transfer.h"

#include <string>

#include "config/block_transfer.h"
#include "config/checks.h"
#include "config/page_handlers.h"
#include "config/page_values.h"
#include "config/page_widgets.h"
#include "config/record.h"
#include "i18n/messages.h"
#include "link/commands.h"
#include "link/link.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "vehicles/vehicle_section.h"

namespace {

// One block from the device, or its default image.
bool obtainBlock(BlockId block, LoadMode mode, bool longForm, BlockImage& image)
{
    if (mode == LoadMode::Defaults) {
        image = defaultImage(block, longForm);
        return true;
    }
    image = emptyImage(block, longForm);
    return readBlock(image.address, image.length, longForm, image.bytes.data());
}

void showCheckFailure(const WriteCheckResult& result)
{
    if (result.failedMessage == WrongTelephoneNumber)
        showMessage(formatText(msg(WrongTelephoneNumber), result.failedPhone).c_str());
    else
        showMessage(msg(result.failedMessage));
}

// The checks leave behind reference values even when a later check fails:
// the KVPIN's once its check passed, the CAN level's once its check passed, the
// numbers only when all passed.
void adoptCheckedValues(const WriteCheckResult& result)
{
    ConfigurationRecord& record = configurationRecord();
    if (writeCheckPassed(result, WriteCheck::Kvpin))
        record.setReference(FieldId::Kvpin, result.kvpinValue);
    if (writeCheckPassed(result, WriteCheck::CanLevel))
        record.setReference(FieldId::CanLevel, result.canLevel);
    if (result.passed) {
        for (size_t phone = 0; phone < kPhoneEntryCount; ++phone)
            record.setPhoneNumber(phone, result.numbers[phone]);
    }
}

// What goes into the blocks: the widgets, with the checked CAN level, ignore
// code and normalised numbers in place of the texts typed.
ConfigurationValues valuesToWrite(const WriteCheckResult& checked, int32_t phoneCount)
{
    ConfigurationValues values = pageValues();
    values[FieldId::CanLevel] = checked.canLevel;
    values[FieldId::CanBusIgnoreCode] = checked.ignoreCode;
    values[FieldId::PhoneCount] = phoneCount;
    for (size_t phone = 0; phone < kPhoneEntryCount; ++phone)
        values.phones[phone].number = checked.numbers[phone];
    return values;
}

}  // namespace

void loadConfiguration(LoadMode mode)
{
    if (!pagesExist())
        return;
    const DeviceVariant variant = connectedVariant();
    const bool longForm = variant.longAddressing();
    ConfigurationRecord& record = configurationRecord();
    ConfigurationValues values;

    for (BlockId block : kBlockOrder) {
        BlockImage image;
        if (!obtainBlock(block, mode, longForm, image) || !decodeBlock(block, image.view(), variant, values)) {
            showMessage(msg(ConfigurationReadError));
            return;
        }
        // The reference first, so each widget's own handler finds its field unchanged.
        record.adoptBlock(block, values, variant, ReferenceSource::Loaded);
        showBlockFields(block, values);
        if (block == BlockId::Gsm2)
            selectVehicle(values[FieldId::CanLevel], values[FieldId::CarNumber], true);
    }
    refreshAllMarks();

    if (mode == LoadMode::Read)
        showMessage(msg(ConfigurationReadSuccessfully));
    else if (mode == LoadMode::Defaults)
        showMessage(msg(DefaultSettingsLoaded));
}

void writeConfiguration()
{
    if (!pagesExist())
        return;
    const DeviceVariant variant = connectedVariant();
    const bool longForm = variant.longAddressing();
    ConfigurationRecord& record = configurationRecord();

    const WriteCheckInput input = writeCheckInput(variant);
    const WriteCheckResult checked = runWriteChecks(input);
    adoptCheckedValues(checked);
    if (!checked.passed) {
        showCheckFailure(checked);
        return;
    }

    for (BlockId block : kBlockOrder) {
        if (block == BlockId::SimPin && !record.simPinRowRevealed())
            continue;
        // Each block takes the widgets as they are when it is built.
        const ConfigurationValues values = valuesToWrite(checked, input.phoneCount);
        const BlockImage image = encodeBlock(block, values, variant);
        record.adoptBlock(block, values, variant, ReferenceSource::Written);
        if (!writeBlock(image.bytes.data(), image.address, image.length, longForm)) {
            showMessage(msg(WriteError));
            return;
        }
    }
    refreshAllMarks();
    linkExchange();  // whatever the last write left is of no interest
    linkSend(command::ConfigurationWriteEnd, nullptr, 0);
    showMessage(msg(ConfigurationWritten));
}
