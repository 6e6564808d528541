// FILETIME counts 100-ns units since 1601-01-01; timespec counts from 1970.
#pragma once

#include <cstdint>

inline constexpr uint64_t kFileTimeUnitsPerSecond = 10000000u;
inline constexpr uint64_t kFileTimeAt1970 = 116444736000000000u;
