/*
 * Sets a file's access and last-write times the way POSIX utimensat does, for the Windows build of
 * the window tests. The UTF-8 path is widened, the file is opened only to write its attributes,
 * and each timespec is converted to a FILETIME. The folder and flags arguments are ignored.
 */
#include "posix_shim.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace {

// 100 ns units from 1601 to 1970.
constexpr int64_t kUnixEpochIn1601Units = 116444736000000000;

// Seconds and nanoseconds become 100 ns units shifted to the 1601 epoch, then split into low and
// high 32-bit halves. For example, tv_sec 1 and tv_nsec 500 give 10000000 + 5 + the epoch offset.
FILETIME fileTime(const timespec& time)
{
    const int64_t units = static_cast<int64_t>(time.tv_sec) * 10000000 + time.tv_nsec / 100 + kUnixEpochIn1601Units;
    return FILETIME{static_cast<DWORD>(units & 0xFFFFFFFF), static_cast<DWORD>(units >> 32)};
}

}  // namespace

int utimensat(int, const char* path, const timespec times[2], int)
{
    // The first call only measures the path. Its count includes the terminator because the length
    // is passed as -1. A path that is not valid UTF-8 gives 0, which is reported as -1.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
    if (length <= 0)
        return -1;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, path, -1, wide.data(), length);
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open folders as well as files. The share flags
    // let the times be set while others have the file open.
    HANDLE file = ::CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    const FILETIME access = fileTime(times[0]);
    const FILETIME write = fileTime(times[1]);
    // A null creation time leaves the file's creation time unchanged.
    const bool set = ::SetFileTime(file, nullptr, &access, &write) != 0;
    ::CloseHandle(file);
    return set ? 0 : -1;
}
