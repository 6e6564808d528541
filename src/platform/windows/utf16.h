// UTF-8 (the program's text) to UTF-16 (the Win32 wide-character calls) and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// None for text that is not valid UTF-8 (such a name cannot be meant).
std::optional<std::wstring> utf16FromUtf8(std::string_view text);

// Unpaired surrogates become U+FFFD.
std::string utf8FromUtf16(std::wstring_view text);
