// Arbitrary settings file bytes into the decoder: nothing crashes, the record
// written from what was read fits what a reader takes, and writing what that
// record reads back gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/settings/settings_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const UserSettings settings = decodeSettings(std::span<const uint8_t>(data, size));
    const std::vector<uint8_t> once = encodeSettings(settings);
    if (once.size() > kSettingsReadLimit)
        __builtin_trap();
    const std::vector<uint8_t> twice = encodeSettings(decodeSettings(once));
    if (twice != once)
        __builtin_trap();
    return 0;
}
