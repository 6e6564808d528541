/*
 * Owns one C library descriptor opened for writing; create truncates or creates the file, and
 * moves pass the descriptor along so exactly one object closes it.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <utility>

#include "platform/files.h"
#include "platform/windows/utf16.h"

std::optional<OutputFile> OutputFile::create(const std::string& path)
{
    const std::optional<std::wstring> name = utf16FromUtf8(path);
    if (!name || name->empty()) return std::nullopt;
    const int fd = ::_wopen(name->c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd < 0) return std::nullopt;
    return OutputFile(fd);
}

// The moved-from object keeps -1, so its destructor closes nothing and its write returns false.
OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept
{
    if (this != &other) {
        // The descriptor already held is closed before taking the other's.
        if (fd_ >= 0) ::_close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0) ::_close(fd_);
}

bool OutputFile::write(std::string_view bytes)
{
    return fd_ >= 0 && platformWriteAll(fd_, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
