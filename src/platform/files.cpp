/*
 * Whole-file reading and writing on POSIX descriptors. Reading fills a vector in 64 KiB chunks up
 * to a byte limit. Writing builds the new content in a temporary file beside the target, then
 * renames it over the target only after every earlier step succeeded. FileDescriptor closes the
 * descriptor on each early return, and TemporaryName unlinks the temporary file unless release()
 * runs after a successful rename. The order write, fsync, close, rename means a failure at any
 * step leaves the target as it was.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

// Owns one file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports whether the close succeeded (it can report a late write error).
    bool close()
    {
        // Already closed or never opened: nothing to report, so the destructor's close after an
        // explicit one succeeds.
        if (fd_ < 0) return true;
        const int result = ::close(fd_);
        // Marked closed even when ::close failed, so the destructor never closes the same number
        // again.
        fd_ = -1;
        return result == 0;
    }

private:
    int fd_;
};

// Removes the temporary file unless it was renamed into place.
class TemporaryName {
public:
    explicit TemporaryName(std::string name) : name_(std::move(name)) {}
    ~TemporaryName()
    {
        if (!name_.empty()) ::unlink(name_.c_str());
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;

    const std::string& name() const { return name_; }
    void release() { name_.clear(); }

private:
    std::string name_;
};

// mkostemp replaces the six X's with a unique name; being beside the target keeps the later rename
// within one file system.
constexpr char kTemporarySuffix[] = ".tmp-XXXXXX";


mode_t modeForNewFile()
{
    // umask can only be read by setting it; the program has one thread.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // For example, umask 022 gives 0644.
    return 0666 & ~mask;
}

}  // namespace

std::optional<std::vector<uint8_t>> platformReadFile(const std::string& path, size_t max_bytes)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return std::nullopt;

    std::vector<uint8_t> data;
    constexpr size_t kChunk = 64 * 1024;
    while (data.size() < max_bytes) {
        // Each read asks for at most one chunk and never past the limit: with max_bytes 100000 the
        // reads ask for 65536, then 34464 bytes.
        const size_t want = std::min(kChunk, max_bytes - data.size());
        const size_t have = data.size();
        // Grown before the read so the bytes land straight in the vector; trimmed below to what
        // actually arrived.
        data.resize(have + want);
        const ssize_t got = ::read(file.get(), data.data() + have, want);
        if (got < 0) {
            data.resize(have);
            // The buffer is already trimmed back, so after a signal interruption the same read is
            // simply tried again.
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        data.resize(have + static_cast<size_t>(got));
        // Zero bytes is end of file. A shorter file ends here; a file of max_bytes or more ends at
        // the loop condition.
        if (got == 0) break;
    }
    return data;
}

bool platformWriteFile(const std::string& path, std::span<const uint8_t> bytes)
{
    if (path.empty()) return false;

    std::string pattern = path + kTemporarySuffix;
    FileDescriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!file.valid()) return false;
    // Named only after mkostemp created the file, so a failed creation leaves nothing to unlink.
    TemporaryName temporary(pattern);

    struct stat existing{};
    // The target's permission bits, including setuid, setgid and sticky, carry over. When stat
    // fails, as for a target that does not exist yet, the umask-derived mode is used.
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : modeForNewFile();
    // Set on the descriptor, replacing the owner-only mode the temporary file was created with.
    if (::fchmod(file.get(), mode) != 0) return false;

    if (!platformWriteAll(file.get(), bytes.data(), bytes.size())) return false;
    // Flushed before the rename so the renamed file cannot show up with content still unwritten.
    if (::fsync(file.get()) != 0) return false;
    // The close result is checked because it can report a deferred write error that would
    // otherwise go unseen.
    if (!file.close()) return false;
    if (::rename(temporary.name().c_str(), path.c_str()) != 0) return false;
    // The temporary name is now the target itself and must not be unlinked by the destructor.
    temporary.release();
    return true;
}

bool platformWriteFile(const std::string& path, std::string_view bytes)
{
    // Views the text's characters as bytes without copying them.
    return platformWriteFile(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool platformIsFolder(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool platformWriteAll(int fd, const uint8_t* data, size_t size)
{
    // write may accept fewer bytes than asked; the loop advances past what was written until
    // nothing is left, retrying after EINTR.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool platformIsPathSeparator(char c) { return c == '/'; }
