/*
 * Reads or writes the whole configuration block by block in kBlockOrder without touching any
 * widget, stopping at the first block that fails and reporting that block and how many came before
 * it. Reading takes each block from the device or from its default image, decodes it into the
 * caller's values and calls afterBlock once per decoded block. Writing encodes each block, calls
 * beforeBlock, writes it with read-back, and ends by sending ConfigurationWriteEnd.
 */
#include "config/configuration_transfer.h"

#include "link/commands.h"
#include "link/link.h"

namespace {

// blocksDone counts the blocks finished before the failing one: a failure on the third block gives
// 2.
ConfigurationTransferResult failedAt(BlockId block, const BlockResult& result, int done)
{
    ConfigurationTransferResult failure;
    failure.block = result;
    failure.failedBlock = block;
    failure.blocksDone = done;
    return failure;
}

}  // namespace

ConfigurationTransferResult readConfiguration(const DeviceVariant& variant, ConfigurationSource source,
                                              ConfigurationValues& values, const BlockStep& afterBlock)
{
    const bool longForm = variant.longAddressing();
    int done = 0;
    for (BlockId block : kBlockOrder) {
        BlockImage image;
        BlockResult result;
        if (source == ConfigurationSource::Defaults) {
            image = defaultImage(block, longForm);
            // A default image involves no device, so its result carries only the address and
            // counts as ok.
            result.address = image.address;
        } else {
            image = emptyImage(block, longForm);
            result = readBlock(image.address, image.length, longForm, image.bytes.data());
        }
        // A block that arrived intact but cannot be decoded fails as Undecodable and ends the
        // read.
        if (result.ok() && !decodeBlock(block, image.view(), variant, values))
            result.failure = BlockFailure::Undecodable;
        if (!result.ok())
            return failedAt(block, result, done);
        ++done;
        if (afterBlock)
            afterBlock(block, values);
    }
    ConfigurationTransferResult success;
    success.blocksDone = done;
    return success;
}

ConfigurationTransferResult writeConfigurationBlocks(const DeviceVariant& variant, const ConfigurationValues& values,
                                                     bool includeSimPin, const BlockStep& beforeBlock)
{
    const bool longForm = variant.longAddressing();
    int done = 0;
    for (BlockId block : kBlockOrder) {
        // Without includeSimPin the SIM PIN block is skipped and not counted in blocksDone.
        if (block == BlockId::SimPin && !includeSimPin)
            continue;
        const BlockImage image = encodeBlock(block, values, variant);
        if (beforeBlock)
            beforeBlock(block, values);
        const BlockResult result = writeBlock(image.bytes.data(), image.address, image.length, longForm);
        if (!result.ok())
            return failedAt(block, result, done);
        ++done;
    }
    ConfigurationTransferResult success;
    success.blocksDone = done;
    linkExchange();  // whatever the last write left is of no interest
    // endSent is false when the send fails; the blocks already written still count as done.
    success.endSent = linkSend(command::ConfigurationWriteEnd, nullptr, 0);
    return success;
}

std::string describeTransferResult(const ConfigurationTransferResult& result)
{
    if (!result.block.ok())
        return describeBlockResult(result.block);
    // The link-lost text appears only when every block succeeded and the end command could not be
    // sent.
    return result.endSent ? "done" : "end of write not sent: link lost";
}
