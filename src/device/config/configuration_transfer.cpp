/*
 * Moves the whole configuration through the block transfer, one block of kBlockOrder at a time.
 * readConfiguration takes each block from the device through readBlock, or from its default image,
 * and decodes it into the values. writeConfigurationBlocks encodes each block from the values,
 * writes it with its read-back, and then sends the end-of-write command. Both stop at the first
 * block that fails. They build their result through failedAt, or through finished once the loop is
 * over, so the message and the detail text always come from the same place.
 */
#include "device/config/configuration_transfer.h"

#include "core/link/commands.h"
#include "device/link/link.h"
#include "core/ui/format.h"

namespace {

// The detail text is built last, from the fields already set, so it names the failing block's
// address and failure.
ConfigurationTransferResult failedAt(BlockId block, const BlockResult& result, int done, MessageId message)
{
    ConfigurationTransferResult failure;
    failure.block = result;
    failure.failedBlock = block;
    failure.blocksDone = done;
    failure.outcome = OperationResult{false, message, describeTransferResult(failure)};
    return failure;
}

// The block stays ok here, so ok() depends only on endSent. A read leaves endSent at its default
// of true, so reaching this point always gives the success message.
ConfigurationTransferResult finished(int done, MessageId success, MessageId failure, bool endSent = true)
{
    ConfigurationTransferResult result;
    result.blocksDone = done;
    result.endSent = endSent;
    result.outcome = result.ok() ? OperationResult{true, success, {}}
                                 : OperationResult{false, failure, describeTransferResult(result)};
    return result;
}

// Nothing is built when no listener is set. The step text is the per mille divided by ten, so 250
// is shown as "25%".
void report(const ProgressListener& progress, OperationStage stage, int done, int total)
{
    if (!progress)
        return;
    OperationProgress shown;
    shown.stage = stage;
    shown.per_mille = perMilleOf(done, total);
    shown.step = formatText("%d%%", shown.per_mille / 10);
    progress(shown);
}

}  // namespace

ConfigurationTransferResult readConfiguration(const DeviceVariant& variant, ConfigurationSource source,
                                              ConfigurationValues& values, const BlockStep& afterBlock,
                                              const ProgressListener& progress)
{
    const bool longForm = variant.longAddressing();
    const int total = static_cast<int>(kBlockOrder.size());
    int done = 0;
    for (BlockId block : kBlockOrder) {
        report(progress, OperationStage::Transferring, done, total);
        BlockImage image;
        BlockResult result;
        // Defaults touch no device. The address comes from the image, so a decode failure still
        // names the block.
        if (source == ConfigurationSource::Defaults) {
            image = defaultImage(block, longForm);
            result.address = image.address;
        } else {
            // The empty image is sized for the block in the chosen addressing form, and readBlock
            // fills its bytes.
            image = emptyImage(block, longForm);
            result = readBlock(image.address, image.length, longForm, image.bytes.data());
        }
        // A block is decoded only after its transfer succeeded. A decode failure turns the ok read
        // into Undecodable, so the loop stops exactly as it does on a transfer failure.
        if (result.ok() && !decodeBlock(block, image.view(), variant, values))
            result.failure = BlockFailure::Undecodable;
        // On failure, values keep what the earlier blocks decoded, and done counts only those
        // blocks.
        if (!result.ok())
            return failedAt(block, result, done, MessageId::ConfigurationReadError);
        ++done;
        if (afterBlock)
            afterBlock(block, values);
    }
    report(progress, OperationStage::Done, done, total);
    return finished(done,
                    source == ConfigurationSource::Defaults ? MessageId::DefaultSettingsLoaded
                                                            : MessageId::ConfigurationReadSuccessfully,
                    MessageId::ConfigurationReadError);
}

ConfigurationTransferResult writeConfigurationBlocks(const DeviceVariant& variant, const ConfigurationValues& values,
                                                     SimPinBlock simPin, const BlockStep& beforeBlock,
                                                     const ProgressListener& progress)
{
    const bool includeSimPin = simPin == SimPinBlock::Write;
    const bool longForm = variant.longAddressing();
    // When the SIM PIN block is skipped, it is also left out of the total. That way the progress
    // still ends at full, not one block short.
    const int total = static_cast<int>(kBlockOrder.size()) - (includeSimPin ? 0 : 1);
    int done = 0;
    for (BlockId block : kBlockOrder) {
        if (block == BlockId::SimPin && !includeSimPin)
            continue;
        report(progress, OperationStage::Transferring, done, total);
        // The image is encoded before beforeBlock runs, so the callback sees the values that went
        // into this block.
        const BlockImage image = encodeBlock(block, values, variant);
        if (beforeBlock)
            beforeBlock(block, values);
        // writeBlock decides for itself whether this block uses the short or the long form.
        const BlockResult result = writeBlock(image.bytes.data(), image.address, image.length, longForm);
        if (!result.ok())
            return failedAt(block, result, done, MessageId::WriteError);
        ++done;
    }
    linkExchange();  // whatever the last write left is of no interest
    // The end command goes out only after every block succeeded. If it cannot be sent, Done is not
    // reported and the result fails with endSent false, while its block result stays ok.
    const bool endSent = linkSend(command::ConfigurationWriteEnd, nullptr, 0);
    if (endSent)
        report(progress, OperationStage::Done, done, total);
    return finished(done, MessageId::ConfigurationWritten, MessageId::WriteError, endSent);
}

std::string describeTransferResult(const ConfigurationTransferResult& result)
{
    // A failed block takes precedence over the end command when the detail is described.
    if (!result.block.ok())
        return describeBlockResult(result.block);
    return result.endSent ? "done" : "end of write not sent: link lost";
}
