// The whole configuration between the device and ConfigurationValues: every
// block in order, read or written through the block transfer. Device I/O with
// no window: the settings pages and a command line both run these and decide
// themselves what to show.
#pragma once

#include <functional>

#include "device/config/block_transfer.h"
#include "core/config/blocks.h"
#include "core/config/record.h"
#include "core/link/operation_progress.h"

enum class ConfigurationSource {
    Device,    // every block read from the device
    Defaults,  // the default images; nothing is sent
};

struct ConfigurationTransferResult {
    BlockResult block;                 // the block that failed, or ok
    BlockId failedBlock = BlockId::Main1;
    int blocksDone = 0;                // blocks that went through before the failure
    bool endSent = true;               // writes: the closing command left
    // What to tell the user: the read's, the defaults' or the write's success
    // message, or ConfigurationReadError / WriteError with the place as detail.
    OperationResult outcome;

    bool ok() const { return block.ok() && endSent; }
};

// Called after each block is taken in (reads) or before it goes out (writes),
// with the values as they stand then.
using BlockStep = std::function<void(BlockId block, const ConfigurationValues& values)>;

// Both directions report Transferring before each block, with the share of
// the blocks done so far and its percentage as the step, and Done ("100%")
// once everything went through.

// Every block of kBlockOrder from `source` into `values`, in order. Stops at
// the first block that cannot be read or decoded: `values` then holds what came
// before it.
ConfigurationTransferResult readConfiguration(const DeviceVariant& variant, ConfigurationSource source,
                                              ConfigurationValues& values, const BlockStep& afterBlock = {},
                                              const ProgressListener& progress = {});

// Every block of kBlockOrder built from `values` and written with its
// read-back (the SIM PIN block only with SimPinBlock::Write), then one discarded
// receive and the end-of-write command 9. Stops at the first block that fails;
// the end command goes only after every block went through.
ConfigurationTransferResult writeConfigurationBlocks(const DeviceVariant& variant, const ConfigurationValues& values,
                                                     SimPinBlock simPin, const BlockStep& beforeBlock = {},
                                                     const ProgressListener& progress = {});

// "block 0x02C6 (710): read-back differs", "end of write not sent", or "done".
std::string describeTransferResult(const ConfigurationTransferResult& result);
