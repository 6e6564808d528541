/*
 * OutputFile owns a POSIX descriptor that only create() opens; a move hands the descriptor over
 * and leaves the source at -1, so exactly one holder closes it.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

std::optional<OutputFile> OutputFile::create(const std::string& path)
{
    // Mode 0666 is reduced by the umask; O_TRUNC empties an existing file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::nullopt;
    return OutputFile(fd);
}

OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept
{
    // A self-move keeps the descriptor; otherwise the held one is closed before the other's is
    // taken.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool OutputFile::write(std::string_view bytes)
{
    const char* data = bytes.data();
    size_t size = bytes.size();
    // write may accept fewer bytes than given, so the loop continues from where it stopped; EINTR
    // retries the same call.
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
