/*
 * Writes a download to a hidden temporary file beside its target and renames it into place on
 * commit. open sets both paths and creates the file; write appends to it; commit flushes, closes
 * and renames it. discard, also run by open and by the destructor, closes and removes any
 * temporary file left.
 */
#include "platform/download_file.h"

#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr char kTemporaryPattern[] = ".part-XXXXXX";

}  // namespace

DownloadFile::~DownloadFile()
{
    discard();
}

bool DownloadFile::open(const std::string& folder, const std::string& name)
{
    discard();
    if (folder.empty() || name.empty()) return false;
    final_path_ = folder + "/" + name;
    // A dot in front keeps the unfinished file out of the user's sight.
    std::string pattern = folder + "/." + name + kTemporaryPattern;
    // mkostemp replaces the six X's in place, so pattern becomes the real temporary name kept
    // below.
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);  // mode 0600
    if (fd_ < 0) return false;
    temporary_path_ = pattern;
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
    const bool flushed = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!flushed || !closed || ::rename(temporary_path_.c_str(), final_path_.c_str()) != 0) {
        discard();
        return false;
    }
    // Cleared so that a later discard or the destructor leaves the committed file alone.
    temporary_path_.clear();
    return true;
}

void DownloadFile::discard()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_path_.empty()) ::unlink(temporary_path_.c_str());
    temporary_path_.clear();
}
