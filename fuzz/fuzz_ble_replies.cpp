// Arbitrary accepted reply lines into the module window's readers: device
// summary, device record, status bits, activity, name limit and name.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/radio/ble_devices.h"
#include "core/radio/tunnel_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As tunnelRequest hands it over: at most 32 bytes and a NUL.
    char reply[kTunnelReplyCapacity] = {};
    std::memcpy(reply, data, size < kModuleReadMax ? size : kModuleReadMax);

    if (const auto summary = parseDeviceSummary(reply)) {
        if (rowsToFill(summary->count) > kDeviceRows || summary->count > 0xFF)
            __builtin_trap();
    }
    if (const auto record = parseDeviceRecord(reply)) {
        const int buttons = buttonCount(record->type);
        if (buttons < 0 || buttons > kMaxButtons || record->name.size() > kModuleReadMax)
            __builtin_trap();
        typeIcon(record->type, record->variant);
    }
    if (const auto activity = parseActivity(reply)) {
        const int battery = batteryLevel(activity->battery);
        const int signal = signalLevel(activity->signal);
        if (battery < 0 || battery > 5 || signal < 0 || signal > 4)
            __builtin_trap();
        for (int b = 0; b < kMaxButtons; ++b)
            buttonView(b, activity->pressed, activity->alternate);
    }
    if (const auto rows = parseStatusRows(reply)) {
        if (*rows > 0xFF)
            __builtin_trap();
    }
    parseNameLimit(reply);
    registrationRunning(reply);
    if (trimmedName(reply).size() > kModuleReadMax)
        __builtin_trap();
    return 0;
}
