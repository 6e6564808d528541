// Decoded device frames into the radio's readers: the bus scan reply (which
// module is fitted), the RF module's radio reports in every monitor mode, and
// the module write and read acknowledgements. Input: frames one after the
// other, each a length byte n and then n decoded bytes (the receiver that
// makes them is fuzzed by fuzz_frame_receiver).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/radio/radio_module.h"
#include "core/radio/rf_report.h"
#include "core/radio/tunnel_line.h"

namespace {

void readFrame(const Response& frame)
{
    if (const auto id = findModuleRecord(frame)) {
        // A module ID is always a whole record inside the frame's data, family code first.
        if ((*id)[0] != kRfModuleFamily && (*id)[0] != kBleModuleFamily)
            __builtin_trap();
        bool inside = false;
        for (size_t at = kBusScanFirstRecord; at + kOnewireIdSize <= static_cast<size_t>(frame.count); at += kBusScanRecordSize)
            if (std::equal(id->begin(), id->end(), frame.bytes + at))
                inside = true;
        if (!inside)
            __builtin_trap();
        if (onewireIdText(*id).size() != 2 * kOnewireIdSize)
            __builtin_trap();
    }
    if (const auto report = rfReport(frame)) {
        if (frame.count != kRfReportBytes)
            __builtin_trap();
        for (RfMode mode : {RfMode::Monitoring, RfMode::Saving, RfMode::Erasing}) {
            const RfReportOutcome outcome = judgeRfReport(mode, *report);
            if (outcome.showText && (outcome.remote < 0 || outcome.remote > kRfLargestShown))
                __builtin_trap();
        }
    }
    (void)isModuleWriteAck(frame, kModuleAppAddress, module_op::WriteData, 5);
    if (isModuleReadReply(frame, kModuleAppAddress, module_op::ReadData, kModuleReadMax)) {
        uint8_t bytes[kModuleReadMax];
        if (takeModuleReadBytes(frame, static_cast<uint8_t>(kModuleReadMax), bytes) > static_cast<int>(kModuleReadMax))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>({data[at], size - at - 1, kResponseSize});
        Response frame;
        std::memcpy(frame.bytes, data + at + 1, length);
        frame.count = static_cast<int>(length);
        readFrame(frame);
        at += 1 + length;
    }
    return 0;
}
