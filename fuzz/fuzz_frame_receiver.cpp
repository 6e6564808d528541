// Arbitrary input reports into the receiver and the decoder.
#include <cstddef>
#include <cstdint>

#include "core/link/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FrameReceiver receiver;
    Response response;
    // Only whole input reports are fed; a trailing part shorter than kInputReportSize is dropped.
    for (size_t at = 0; at + kInputReportSize <= size; at += kInputReportSize) {
        if (receiver.feedReport(data + at) != FrameReceiver::Feed::Complete)
            continue;
        // Decoding repeats as long as takePending returns true after a decoded frame, and each
        // decoded count must lie within kMinFrameBytes..kResponseSize or the run traps.
        while (receiver.decode(response)) {
            if (response.count < static_cast<int>(kMinFrameBytes) || response.count > static_cast<int>(kResponseSize))
                __builtin_trap();
            if (!receiver.takePending())
                break;
        }
    }
    return 0;
}
