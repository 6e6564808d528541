/*
 * Whole-file reads and writes, folder checks and descriptor writes for the platform layer, taking
 * UTF-8 paths and turning them into UTF-16 for the wide Win32 calls. platformWriteFile replaces a
 * file only through a temporary file and a rename, so readers see either the old or the new
 * contents.
 */
#include "platform/files.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/windows/handle.h"
#include "platform/windows/utf16.h"

std::optional<std::vector<uint8_t>> platformReadFile(const std::string& path, size_t max_bytes)
{
    const std::optional<std::wstring> name = utf16FromUtf8(path);
    if (!name || name->empty()) return std::nullopt;
    const Handle file(::CreateFileW(name->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;

    std::vector<uint8_t> data;
    constexpr size_t kChunk = 64 * 1024;
    // Reads at most max_bytes, 64 KiB at a time: with max_bytes 100000 the requests are 65536 then
    // 34464; a longer file is cut there, and max_bytes 0 gives an empty vector.
    while (data.size() < max_bytes) {
        const size_t want = std::min(kChunk, max_bytes - data.size());
        const size_t have = data.size();
        data.resize(have + want);
        DWORD got = 0;
        if (!::ReadFile(file.get(), data.data() + have, static_cast<DWORD>(want), &got, nullptr)) return std::nullopt;
        // Shrinks back to what was actually read; zero bytes read means end of file.
        data.resize(have + got);
        if (got == 0) break;
    }
    return data;
}

bool platformWriteFile(const std::string& path, std::span<const uint8_t> bytes)
{
    const std::optional<std::wstring> target = utf16FromUtf8(path);
    if (!target || target->empty()) return false;

    // A name no other writer in this folder uses: the process id and a counter.
    static std::atomic<unsigned> counter{0};
    const std::wstring temporary = *target + L".tmp-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(counter.fetch_add(1));
    // CREATE_NEW fails rather than overwrite a leftover file of the same name.
    Handle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
    if (!file.valid()) return false;

    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        // WriteFile takes a DWORD count, so at most 1 GiB goes per call.
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        ok = ::WriteFile(file.get(), bytes.data() + done, want, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && ::FlushFileBuffers(file.get());
    // Closed before the rename, and closed even after an earlier failure.
    ok = file.close() && ok;
    ok = ok && ::MoveFileExW(temporary.c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) ::DeleteFileW(temporary.c_str());
    return ok;
}

bool platformWriteFile(const std::string& path, std::string_view bytes)
{
    return platformWriteFile(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool platformIsFolder(const std::string& path)
{
    const std::optional<std::wstring> name = utf16FromUtf8(path);
    if (!name || name->empty()) return false;
    const DWORD attributes = ::GetFileAttributesW(name->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The descriptors here are the C library's (OutputFile, DownloadFile).
bool platformWriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        // _write takes an unsigned count and returns an int, so each call is held to INT_MAX
        // bytes.
        const unsigned want = static_cast<unsigned>(std::min<size_t>(size, INT_MAX));
        const int written = ::_write(fd, data, want);
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool platformIsPathSeparator(char c) { return c == '/' || c == '\\'; }
