/*
 * Walks a folder's entries with FindFirstFileW and FindNextFileW, handing each to a callback until
 * it asks to stop; FindHandle closes the search on every return path.
 */
#include "platform/windows/find_files.h"

#include <cwchar>

#include "platform/windows/utf16.h"

namespace {

// Ends the search on every path.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE) ::FindClose(handle_);
    }
    // Not copyable, so only one object ever closes the search.
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

bool forEachFolderEntry(const std::string& folder, const std::function<bool(const WIN32_FIND_DATAW&)>& visit)
{
    const std::optional<std::wstring> name = utf16FromUtf8(folder);
    if (!name || name->empty()) return false;
    std::wstring pattern = *name;
    // C:\data becomes C:\data\*; a trailing separator is not doubled.
    if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';

    WIN32_FIND_DATAW entry{};
    const FindHandle search(::FindFirstFileW(pattern.c_str(), &entry));
    if (search.get() == INVALID_HANDLE_VALUE) {
        // An empty folder on some file systems: the folder is there, with nothing in it.
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    do {
        if (std::wcscmp(entry.cFileName, L".") == 0 || std::wcscmp(entry.cFileName, L"..") == 0) continue;
        if (!visit(entry)) break;
    } while (::FindNextFileW(search.get(), &entry));
    // True once the search opened, however the walk ended.
    return true;
}
