// Names for the rows of a parameterised test, made from the row's own
// description: "no module on the bus" becomes "NoModuleOnTheBus"
// and "four-digit KVPIN" "FourDigitKVPIN". For rows that are only values,
// spelledName keeps every character apart: "+48 601" becomes
// "plus_48_space_601", "golf.Cfg" "golf_dot_Cfg".
#pragma once

#include <cctype>
#include <cstdio>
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

inline std::string spelledName(std::string_view text)
{
    static constexpr struct {
        char c;
        const char* word;
    } kWords[] = {{' ', "space"}, {'\t', "tab"},   {'\n', "newline"},   {'+', "plus"},
                  {'-', "minus"}, {'.', "dot"},    {'/', "slash"},       {';', "semicolon"},
                  {'(', "open"},  {')', "close"},  {'_', "underscore"}};
    std::string name;
    const auto separate = [&name] {
        if (!name.empty() && name.back() != '_')
            name += '_';
    };
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
            continue;
        }
        separate();
        std::string word;
        for (const auto& w : kWords)
            if (w.c == c)
                word = w.word;
        if (word.empty()) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(c));
            word = hex;
        }
        name += word + "_";
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? "empty" : name;
}
