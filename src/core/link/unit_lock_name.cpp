#include "core/link/unit_lock_name.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

#include "core/link/crc32.h"

std::string unitLockName(std::string_view unit)
{
    // Readable where it can be, and told apart by the CRC where the readable
    // part is cut or two names differ only in replaced characters.
    constexpr size_t kReadablePart = 64;
    std::string readable;
    for (const char c : unit.substr(unit.size() > kReadablePart ? unit.size() - kReadablePart : 0)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        readable += plain ? c : '_';
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(unit.data());
    std::array<char, 9> crc{};
    std::snprintf(crc.data(), crc.size(), "%08X", static_cast<unsigned>(crc32Of(std::span<const uint8_t>(bytes, unit.size()))));
    return "unit-" + readable + "-" + crc.data() + ".lock";
}
