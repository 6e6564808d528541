/*
 * Converts between UTF-8 and UTF-16 with the Win32 code-page calls in two passes each: a call
 * without a buffer returns the output length, and a second call fills a string of exactly that
 * size. Invalid UTF-8 yields nothing, while the reverse direction yields an empty string on any
 * failure.
 */
#include "platform/windows/utf16.h"

#include <windows.h>

#include <climits>

std::optional<std::wstring> utf16FromUtf8(std::string_view text)
{
    if (text.empty()) return std::wstring();
    // The Win32 calls take an int length, so longer input is refused.
    if (text.size() > INT_MAX) return std::nullopt;
    const int size = static_cast<int>(text.size());
    const int needed = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (needed <= 0) return std::nullopt;
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), needed) != needed)
        return std::nullopt;
    return wide;
}

std::string utf8FromUtf16(std::wstring_view text)
{
    // One UTF-16 unit becomes at most three UTF-8 bytes, so this bound keeps the output length
    // within an int.
    if (text.empty() || text.size() > INT_MAX / 3) return std::string();
    const int size = static_cast<int>(text.size());
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return std::string();
    std::string narrow(static_cast<size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}
