// A file written from start to end as it grows (the log file): created anew,
// kept open, closed when the holder goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class OutputFile {
public:
    // Creates the file (an existing one is truncated), open for writing only by
    // this holder. None when it cannot be created.
    static std::optional<OutputFile> create(const std::string& path);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Appends all the bytes at once (no buffering in between). False when a
    // write failed.
    bool write(std::string_view bytes);

private:
    explicit OutputFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};
