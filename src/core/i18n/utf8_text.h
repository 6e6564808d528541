// UTF-8 checks for text that comes from outside (files, the radio module):
// GTK and the catalogue take valid UTF-8 only.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// Length of the valid UTF-8 character at `at` (1 to 4), 0 when the bytes there
// are not one: overlong forms, surrogates, values above U+10FFFF and cut
// characters are refused.
size_t utf8CharLength(std::string_view text, size_t at);

// The text as valid UTF-8 of at most `maxBytes` bytes: each byte that does not
// start a valid character becomes `replacement`, and a character (or
// replacement) that would pass the limit is left out whole.
// U+FFFD, what the user sees in place of a byte that is not text.
inline constexpr std::string_view kUtf8ReplacementCharacter = "\xEF\xBF\xBD";

std::string validUtf8(std::string_view text, std::string_view replacement = kUtf8ReplacementCharacter,
                      size_t maxBytes = std::numeric_limits<size_t>::max());
