// Names for the rows of a parameterised test, made from the row's own
// description: "no module on the bus" becomes "NoModuleOnTheBus"
// and "four-digit KVPIN" "FourDigitKVPIN".
#pragma once

#include <cctype>
#include <string>
#include <string_view>

inline std::string caseName(std::string_view text)
{
    std::string name;
    bool wordStart = true;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte)) {
            name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
            wordStart = false;
        } else {
            wordStart = true;  // spaces and punctuation only part words
        }
    }
    return name;
}
