/*
 * Writes a download under a hidden temporary name in the target folder and renames it onto the
 * final name only in commit, so that name never holds a partial file. open, a failed commit and
 * the destructor all go through discard, which closes the descriptor and deletes the temporary
 * file.
 */
#include "platform/download_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <atomic>

#include "platform/files.h"
#include "platform/windows/utf16.h"

DownloadFile::~DownloadFile()
{
    discard();
}

bool DownloadFile::open(const std::string& folder, const std::string& name)
{
    // Any earlier unfinished download is dropped first.
    discard();
    if (folder.empty() || name.empty()) return false;
    final_path_ = folder + "\\" + name;
    // A name no other download uses: the process id and a counter; created only if new.
    static std::atomic<unsigned> counter{0};
    const std::string temporary = folder + "\\." + name + ".part-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                  std::to_string(counter.fetch_add(1));
    const std::optional<std::wstring> wide = utf16FromUtf8(temporary);
    if (!wide) return false;
    // _O_EXCL fails instead of reusing an existing file; the file sits in the target folder so the
    // rename stays on one volume.
    fd_ = ::_wopen(wide->c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd_ < 0) return false;
    temporary_path_ = temporary;
    return true;
}

bool DownloadFile::write(std::span<const uint8_t> bytes)
{
    if (fd_ < 0) return false;
    return platformWriteAll(fd_, bytes.data(), bytes.size());
}

bool DownloadFile::commit()
{
    if (fd_ < 0) return false;
    const bool flushed = ::_commit(fd_) == 0;
    const bool closed = ::_close(fd_) == 0;
    fd_ = -1;
    const auto from = utf16FromUtf8(temporary_path_);
    const auto to = utf16FromUtf8(final_path_);
    if (!flushed || !closed || !from || !to ||
        !::MoveFileExW(from->c_str(), to->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        discard();
        return false;
    }
    // Cleared so a later discard has nothing to delete.
    temporary_path_.clear();
    return true;
}

void DownloadFile::discard()
{
    if (fd_ >= 0) ::_close(fd_);
    fd_ = -1;
    if (!temporary_path_.empty()) {
        if (const auto wide = utf16FromUtf8(temporary_path_)) ::DeleteFileW(wide->c_str());
    }
    temporary_path_.clear();
}
