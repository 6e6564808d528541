/*
 * Opens a C stream on a UTF-8 path through _wfopen, converting the mode too; an empty StdioFile on
 * a failed conversion or empty path.
 */
#include "platform/stdio_file.h"

#include <stdio.h>

#include "platform/windows/utf16.h"

StdioFile platformOpenStdioFile(const std::string& path, const char* mode)
{
    const std::optional<std::wstring> name = utf16FromUtf8(path);
    const std::optional<std::wstring> wideMode = utf16FromUtf8(mode);
    if (!name || name->empty() || !wideMode) return StdioFile();
    return StdioFile(::_wfopen(name->c_str(), wideMode->c_str()));
}
