// Arbitrary input reports through the receiver, and every decoded frame into
// the monitors' readers as the windows would hand it over: the diagnostic
// values and the rows shown of them, the signal bits, the alarm causes and their texts.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/link/frame.h"
#include "core/monitors/alarm_memory.h"
#include "core/monitors/diagnostics_poller.h"
#include "core/monitors/diagnostics_values.h"
#include "core/monitors/signal_table.h"

namespace {

void readFrame(const Response& response)
{
    const size_t length = static_cast<size_t>(response.dataLength());
    DiagnosticReadings values;
    if (decodeDiagnostics(response.data(), length, values)) {
        // Any bit pattern, NaN and 3.4e38 included, must format without harm.
        if (coordinateText(values.longitude).empty() || coordinateText(values.latitude).empty() ||
            voltageText(values.supplyVoltage).empty() || diagnosticByteText(values.gsmCsq).empty())
            __builtin_trap();
    }
    if (const std::optional<DiagnosticRows> rows = readDiagnostics(response))
        for (const DiagnosticRow& row : *rows)
            if (row.text.empty())
                __builtin_trap();
    if (length >= kSignalStatusBytes) {
        for (int signal = 0; signal < kSignalCount; ++signal)
            if (signalBitSet(response.data(), signal) && signalInfo(signal).colour > 0xFFFFFF)
                __builtin_trap();
    }
    AlarmCauses causes{};
    if (alarmCausesFromReply(response.data(), length, causes)) {
        for (uint8_t cause : causes)
            if (alarmCauseText(cause).empty())
                __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FrameReceiver receiver;
    Response response;
    for (size_t at = 0; at + kInputReportSize <= size; at += kInputReportSize) {
        if (receiver.feedReport(data + at) != FrameReceiver::Feed::Complete)
            continue;
        while (receiver.decode(response)) {
            readFrame(response);
            if (!receiver.takePending())
                break;
        }
    }
    return 0;
}
