/*
 * Hands a file to the desktop's default program for its type through ShellExecuteW.
 */
#include "platform/opener.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>

#include "platform/windows/utf16.h"

bool platformOpenWithDesktop(const std::string& path)
{
    // All C output streams are flushed first, so earlier text is out before the file opens.
    std::fflush(nullptr);
    const std::optional<std::wstring> file = utf16FromUtf8(path);
    if (!file || file->empty()) return false;
    // Above 32 is success; smaller values are error codes.
    const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", file->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<intptr_t>(result) > 32;
}
