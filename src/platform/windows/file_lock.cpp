#include "platform/file_lock.h"

#include <windows.h>

#include "platform/windows/utf16.h"

namespace {

// A byte no file of ours reaches: writes to the file through other handles
// never meet the lock, which Windows enforces on its range.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

}  // namespace

void FileLock::release()
{
    if (native_ != kNone)
        ::CloseHandle(reinterpret_cast<HANDLE>(native_));  // closing lets the lock go
    native_ = kNone;
}

FileLock platformLockFile(const std::string& path, WhenLocked whenLocked, bool* busy)
{
    if (busy)
        *busy = false;
    const std::optional<std::wstring> name = utf16FromUtf8(path);
    if (!name || name->empty())
        return FileLock();
    const HANDLE file = ::CreateFileW(name->c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FileLock();
    OVERLAPPED where{};
    where.OffsetHigh = kLockOffsetHigh;
    const DWORD flags =
        LOCKFILE_EXCLUSIVE_LOCK | (whenLocked == WhenLocked::Wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (!::LockFileEx(file, flags, 0, 1, 0, &where)) {
        if (busy)
            *busy = ::GetLastError() == ERROR_LOCK_VIOLATION;
        ::CloseHandle(file);
        return FileLock();
    }
    return FileLock(reinterpret_cast<intptr_t>(file));
}
