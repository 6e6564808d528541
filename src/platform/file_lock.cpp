/*
 * Takes an exclusive flock on a file opened, or created, for the purpose; the returned FileLock
 * owns the descriptor.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

void FileLock::release()
{
    if (native_ != kNone)
        ::close(static_cast<int>(native_));  // closing lets the lock go
    native_ = kNone;
}

FileLock platformLockFile(const std::string& path, WhenLocked whenLocked, bool* busy)
{
    if (busy)
        *busy = false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return FileLock();
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | (whenLocked == WhenLocked::Wait ? 0 : LOCK_NB));
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Only EWOULDBLOCK, another holder under GiveUp, counts as busy.
        if (busy)
            *busy = errno == EWOULDBLOCK;
        ::close(fd);
        return FileLock();
    }
    return FileLock(fd);
}
