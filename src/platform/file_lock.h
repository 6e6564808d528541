// An advisory lock on a file between processes: several kvprog-cli runs at one
// station agree through it on who talks to a unit and who appends to a log.
#pragma once

#include <cstdint>
#include <string>

// What taking a lock does while another process holds it.
enum class WhenLocked {
    Wait,    // until the holder lets go
    GiveUp,  // at once, not held
};

// Holds the lock until it goes (or the process ends, whichever is first).
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(FileLock&& other) noexcept : native_(other.native_) { other.native_ = kNone; }
    FileLock& operator=(FileLock&& other) noexcept
    {
        if (this != &other) {
            release();
            native_ = other.native_;
            other.native_ = kNone;
        }
        return *this;
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return native_ != kNone; }

private:
    static constexpr intptr_t kNone = -1;
    explicit FileLock(intptr_t native) : native_(native) {}
    void release();  // the one part each system does its own way
    intptr_t native_ = kNone;  // a descriptor, or a Windows handle

    friend FileLock platformLockFile(const std::string& path, WhenLocked whenLocked, bool* busy);
};

// Locks the file named by a UTF-8 path, created when missing; its contents are
// neither read nor changed (on Windows a byte far past any end is locked, so
// the file itself stays writable). Given up, it is not held when another
// process holds it (then *busy is set, when given). Not held, and not busy,
// when the file cannot be made.
FileLock platformLockFile(const std::string& path, WhenLocked whenLocked, bool* busy = nullptr);
