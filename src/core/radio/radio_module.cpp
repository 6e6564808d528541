#include "core/radio/radio_module.h"

#include <algorithm>
#include <cstdio>

std::string onewireIdText(const OnewireId& id)
{
    char text[2 * kOnewireIdSize + 1];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X%02X%02X", id[0], id[1], id[2], id[3], id[4], id[5],
                  id[6], id[7]);
    return text;
}

RadioLinkCommand radioLinkCommand(uint8_t mode, uint8_t second, const OnewireId& id)
{
    RadioLinkCommand bytes{};
    bytes[0] = mode;
    bytes[1] = second;
    std::copy(id.begin(), id.end(), bytes.begin() + 2);
    return bytes;
}

std::optional<OnewireId> findModuleRecord(const Response& frame)
{
    if (frame.code() != 1 || frame.count < kBusScanMinBytes)
        return std::nullopt;
    // The checksum is the last decoded byte; a record's ID must end before it.
    // The unused bytes of the last record may be missing.
    const size_t dataEnd = static_cast<size_t>(frame.count) - 1;
    for (size_t at = kBusScanFirstRecord; at + kOnewireIdSize <= dataEnd; at += kBusScanRecordSize) {
        const uint8_t family = frame.bytes[at];
        if (family == kRfModuleFamily || family == kBleModuleFamily) {
            OnewireId id{};
            std::copy(frame.bytes + at, frame.bytes + at + kOnewireIdSize, id.begin());
            return id;
        }
    }
    return std::nullopt;
}
