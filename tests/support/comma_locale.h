// LC_NUMERIC set, for the length of a test, to a locale whose decimal point is
// a comma, as the toolkit sets it at start in a Polish or German environment.
// An installed language locale is taken when there is one; otherwise one is
// made from the C.UTF-8 numeric data that every Debian system has, with its
// point turned into a comma, so the test needs no locale generated.
#pragma once

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "support/scratch_folder.h"

class CommaNumericLocale {
public:
    CommaNumericLocale()
    {
        if (const char* old = std::setlocale(LC_NUMERIC, nullptr))
            previous_ = old;
        for (const char* name : {"pl_PL.UTF-8", "de_DE.UTF-8", "pl_PL.utf8", "de_DE.utf8"}) {
            if (std::setlocale(LC_NUMERIC, name) && commaInForce())
                return;
        }
        for (const char* source : {"/usr/lib/locale/C.utf8/LC_NUMERIC", "/usr/lib/locale/C.UTF-8/LC_NUMERIC"}) {
            if (makeFrom(source) && std::setlocale(LC_NUMERIC, kMadeName) && commaInForce())
                return;
        }
        std::setlocale(LC_NUMERIC, previous_.c_str());
    }
    ~CommaNumericLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    CommaNumericLocale(const CommaNumericLocale&) = delete;
    CommaNumericLocale& operator=(const CommaNumericLocale&) = delete;

    // Whether printf writes a comma now (false only where no such locale could be had).
    static bool commaInForce()
    {
        char text[8];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        return std::string(text) == "0,5";
    }

private:
    static constexpr char kMadeName[] = "kvtest_comma";
    // The compiled numeric category: a magic word, the item count, then each
    // item's offset. Item 0 is the decimal point as text, item 3 as a wide character.
    static constexpr size_t kDecimalPointItem = 0;
    static constexpr size_t kWideDecimalPointItem = 3;

    bool makeFrom(const char* source)
    {
        std::ifstream in(source, std::ios::binary);
        std::string data(std::istreambuf_iterator<char>(in), {});
        const auto word = [&](size_t at) {
            uint32_t value = 0;
            if (at + sizeof value <= data.size())
                std::memcpy(&value, data.data() + at, sizeof value);
            return value;
        };
        const size_t items = word(4);
        if (items <= kWideDecimalPointItem || data.size() < 8 + 4 * items)
            return false;
        const size_t point = word(8 + 4 * kDecimalPointItem);
        const size_t widePoint = word(8 + 4 * kWideDecimalPointItem);
        if (point + 1 >= data.size() || data.compare(point, 2, std::string(".\0", 2)) != 0 || word(widePoint) != '.')
            return false;
        data[point] = ',';
        const uint32_t comma = ',';
        std::memcpy(data.data() + widePoint, &comma, sizeof comma);
        std::filesystem::create_directory(folder_.file(kMadeName));
        folder_.write(std::string(kMadeName) + "/LC_NUMERIC", data);
        // glibc looks in LOCPATH when the locale is loaded; it keeps it loaded afterwards.
        locpath_.emplace("LOCPATH", folder_.path());
        return true;
    }

    std::string previous_ = "C";
    ScratchFolder folder_;
    std::optional<EnvironmentOverride> locpath_;
};
