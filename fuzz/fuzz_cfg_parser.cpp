// Arbitrary file bytes into the .cfg parser and the value readers: nothing
// crashes, values stay within their bound, and the saved text of what was
// parsed parses back to the same lines.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/config/cfg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<CfgLine> lines = parseCfgText(std::span<const uint8_t>(data, size));
    for (const CfgLine& line : lines) {
        if (line.value.size() > kCfgMaxValueBytes)
            __builtin_trap();
        if (line.key.find_first_of(std::string_view("\r\n\0=", 4)) != std::string::npos ||
            line.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            __builtin_trap();
        const CfgKeyEntry* entry = findCfgKey(line.key);
        const CfgKind kind = entry ? entry->kind : static_cast<CfgKind>(line.value.size() % 9);
        const CfgReading reading = cfgReadValue(kind, line.value);
        if (reading.text.size() > kCfgMaxValueBytes)
            __builtin_trap();
        (void)cfgWriteValue(kind, reading.number, reading.text);
    }
    if (parseCfgText(cfgFileText(lines)) != lines)
        __builtin_trap();
    return 0;
}
