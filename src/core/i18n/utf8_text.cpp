/*
 * Checks and repairs UTF-8. utf8CharLength gives the byte length of a well-formed character at a
 * position, or 0. validUtf8 walks the text with it, copying good characters and putting the
 * replacement in place of each bad byte. It stops before any piece that would go past maxBytes, so
 * a character is never cut in half.
 */
#include "core/i18n/utf8_text.h"

#include <algorithm>

size_t utf8CharLength(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // The caller must give at < text.size().
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        else if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        // The lead bytes 0x80-0xC1 and 0xF5-0xFF can never start a character.
        return 0;
    }
    if (at + length > text.size())
        return 0;
    // Example: E0 80 80 is refused, because after E0 the second byte must be at least 0xA0.
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

std::string validUtf8(std::string_view text, std::string_view replacement, size_t maxBytes)
{
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8CharLength(text, at);
        // A bad byte costs one replacement and the walk moves on one byte, so a lone C3 before "a"
        // gives the replacement then "a".
        const std::string_view piece = length == 0 ? replacement : text.substr(at, length);
        // out never grows past maxBytes, so the subtraction cannot wrap. Example: "é" (C3 A9) with
        // maxBytes 1 gives "".
        if (piece.size() > maxBytes - out.size())
            break;
        out += piece;
        at += length == 0 ? 1 : length;
    }
    return out;
}
